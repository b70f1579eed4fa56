#pragma once
// The lobby fixture with the program's protocol client installed: a client a test can hand bodies
// to as the I/O thread would, little-endian field builders for those bodies, and a bounded wait
// that lets the client process what a real peer sends.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CDXLabel.h"
#include "CMachineDuty.h"
#include "CNetClient.h"
#include "CWndGame.h"
#include "CWndGameInfo.h"
#include "MachineTable.h"
#include "app/lobby_fixture.h"
#include "delivering_net_client.h"
#include "net/net_test_support.h"

namespace netclient_test {

using net_test::Bytes;

// Little-endian field builders.
inline void U8(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
}
inline void U16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void U32(Bytes& b, uint32_t v)
{
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
inline void WStr(Bytes& b, const std::u16string& s)
{
    U16(b, uint32_t(s.size() * 2));
    for (char16_t c : s)
        U16(b, c);
}

// Chat answer 101 from "kim" with its flags (0x01: a whisper to "lee") and text.
inline Bytes ChatAnswer(uint8_t flags, const std::u16string& text)
{
    Bytes b = net_test::Hex("6500 00");
    U8(b, flags);
    WStr(b, u"kim");
    if (flags & 0x01)
        WStr(b, u"lee");
    WStr(b, text);
    return b;
}

// What a game answer may write outside its game, as the lobby shows it: every machine row's
// credit/score/win, the player's money and gift tickets, and the lobby's money and ticket labels.
inline std::string LobbyView()
{
    std::string view;
    for (const CMachineState& row : g_MachineTable.m_aRows)
        view += std::to_string(row.m_nCredit) + "/" + std::to_string(row.m_nScore) + "/" +
                std::to_string(row.m_nWin) + " ";
    view += "money " + std::to_string(g_MachineTable.m_nMoney) + " tickets " +
            std::to_string(g_MachineTable.m_nGiftTickets);
    if (CWndGame* lobby = CNetClient::CurrentScreen<CWndGame>())
        view += " labels " + lobby->GetInfo()->GetMoneyLabel()->GetText() + " " +
                lobby->GetInfo()->GetTicketLabel()->GetText();
    return view;
}

// The player holds n gift tickets, and the lobby's label shows them.
inline void HoldGiftTickets(int32_t n)
{
    g_MachineTable.m_nGiftTickets = n;
    if (CWndGame* lobby = CNetClient::CurrentScreen<CWndGame>())
        lobby->RefreshGiftTickets();
}

// LobbyTest with a DeliveringNetClient as g_NetClient for the test; the previous creator comes
// back afterwards.
class NetClientLobbyTest : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        // The server of each test is a new one: no machine owes it anything.
        g_MachineDuties.Reset();
        m_oldCreator = SetNetClientCreator(&CreateDeliveringNetClient);
        ASSERT_NE(CreateNetClient(), nullptr);
    }
    void TearDown() override
    {
        LobbyTest::TearDown();
        SetNetClientCreator(m_oldCreator);
    }
    static DeliveringNetClient& Client()
    {
        return *static_cast<DeliveringNetClient*>(g_NetClient.Get());
    }
    // An answer cut short, to a request the game has asked: delivered, it changes neither what
    // `game` shows nor the lobby's view, and the request is asked again; the whole answer then
    // applies.
    static void ExpectCutAnswerRefused(const std::function<std::vector<int64_t>()>& game,
                                       const Bytes& cut, const std::function<bool()>& askedAgain,
                                       const Bytes& whole, const std::function<bool()>& applied)
    {
        const std::vector<int64_t> before = game();
        const std::string lobby = LobbyView();
        Client().Deliver(cut);
        EXPECT_EQ(game(), before);
        EXPECT_EQ(LobbyView(), lobby);
        EXPECT_TRUE(askedAgain()) << "a refusal is asked again";
        Client().Deliver(whole);
        EXPECT_TRUE(applied()) << "the whole answer applies";
    }
    // Processes answers until the condition holds (false after the bound).
    static bool ProcessUntil(const std::function<bool()>& done)
    {
        return net_test::WaitUntil([&] {
            Client().Process();
            return done();
        });
    }

private:
    NetClientCreator m_oldCreator = nullptr;
};

}  // namespace netclient_test
