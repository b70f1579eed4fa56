// Answers no request of the machine's game waits for, delivered through the program's protocol
// client to a lobby that hosts a real Jix, Morvane and Pelagorn game: none of them changes a
// machine row or opens a box, and the player's next refused coin-in (or Morvane game finish) shows
// the meters the machine had. The money (coin-ins) and gift tickets (ticket-outs) they carry are
// the player's: the lobby takes them and shows them.
#include <gtest/gtest.h>

#include <string>

#include "../jix/jix_test_support.h"
#include "../morvane/morvane_fakes.h"
#include "CDemo.h"
#include "CJix.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CPelagorn.h"
#include "CPelagornProbClient.h"
#include "CXFileLoad.h"
#include "CXSceneGAME.h"
#include "GameFactory.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn/pelagorn_link_fakes.h"
#include "pelagorn_lobby_game.h"

using net_test::Bytes;
using namespace netclient_test;

namespace {

constexpr uint16_t kMachine = 42;
constexpr int kJixDeck = 0;
constexpr int kMorvaneDeck = 1;
constexpr int kPelagornDeck = 2;

// An answer body, field by field.
struct Body {
    Bytes b;

    explicit Body(uint16_t id) { U16(b, id); }
    Body& Key(uint8_t type)
    {
        U8(b, type);
        U16(b, kMachine);
        return *this;
    }
    Body& B(uint32_t v)
    {
        U8(b, v);
        return *this;
    }
    Body& L(uint32_t v)
    {
        U32(b, v);
        return *this;
    }
    // A record of n bytes with 32-bit values at the given offsets.
    Body& Rec(size_t n, std::initializer_list<std::pair<size_t, uint32_t>> values = {})
    {
        Bytes r(n, 0);
        for (const auto& [at, v] : values)
            for (int k = 0; k < 4; ++k)
                r[at + k] = uint8_t(v >> (8 * k));
        b.insert(b.end(), r.begin(), r.end());
        return *this;
    }
    operator Bytes() const { return b; }
};

// Coin-in answer of id `id`: result, the player's money, key, and for result 0 the credit.
Bytes CoinIn(uint16_t id, uint8_t type, uint8_t result, uint32_t credit)
{
    Body body(id);
    body.B(result).L(90000).Key(type);
    if (result == 0)
        body.L(credit);
    return body;
}

class StrayAnswersTest : public PelagornLobbyTest {
protected:
    void SetUp() override
    {
        PelagornLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        RegisterJixGameType();
        RegisterMorvaneGameType();
        g_pFileLoad->SetRegisterOnly(true);
        SetRow(kJixDeck, 1, kMachine, 1000);
        SetRow(kMorvaneDeck, 2, kMachine, 1000);
        SetRow(kPelagornDeck, 3, kMachine, 1000);
        m_lobby = EnterLobby();
        ASSERT_NE(m_lobby, nullptr);
        m_jix = dynamic_cast<CJix*>(Game(kJixDeck));
        m_morvane = dynamic_cast<CMorvane*>(Game(kMorvaneDeck));
        m_pelagorn = dynamic_cast<CPelagorn*>(Game(kPelagornDeck));
        ASSERT_TRUE(m_jix && m_morvane && m_pelagorn) << "each deck hosts its real game";
        ASSERT_TRUE(m_jix->GetEngine() && m_morvane->GetMain() && m_pelagorn->GetSceneGAME());
        m_jix->SetSender(&m_jixSender);
        m_jix->SetClock(&m_jixClock);
        m_morvane->GetMain()->GetLink().SetSender(&m_morvaneSender);

        // Each machine entered, with credit 1000 and score 0.
        Client().Deliver(Body(14).Key(1).L(1000).L(0).L(0).Rec(180));
        Client().Deliver(Body(23).Key(2).L(1000).L(0).Rec(200));
        Client().Deliver(Body(34).Key(3).Rec(117, {{0, 1000}, {12, 100}, {16, 20000}, {20, 5000}}));
        ASSERT_EQ(m_jix->GetEngine()->m_nCredit, 1000);
        ASSERT_EQ(MorvaneMain().m_nCredit, 1000);
        ASSERT_EQ(m_pelagorn->GetSceneGAME()->m_iCredit, 1000);
        Box()->Show(false);
    }
    CMorvaneMain& MorvaneMain() { return *m_morvane->GetMain(); }
    // What a stray could reach outside the game: the lobby's view and its message box.
    static std::string StrayView()
    {
        return netclient_test::LobbyView() + (Box()->IsVisible() ? " box" : "");
    }

    CWndGame* m_lobby = nullptr;
    CJix* m_jix = nullptr;
    CMorvane* m_morvane = nullptr;
    CPelagorn* m_pelagorn = nullptr;
    jix_test::RecordingSender m_jixSender;
    jix_test::FakeClock m_jixClock{0};
    morvane_test::RecordingSender m_morvaneSender;
};

TEST_F(StrayAnswersTest, AnAnswerNoRequestAwaitsChangesNoRowMoneyLabelOrBox)
{
    // Meters a stray carries: credit 1234, score 777, win (or spins) 5; 9 gift tickets.
    // The purse a stray carries: money 90000 (coin-ins), 9 gift tickets (ticket-outs); -1 none.
    const struct {
        const char* name;
        Bytes body;
        int32_t money = -1;
        int32_t tickets = -1;
    } strays[] = {
        {"Jix enter 14", Body(14).Key(1).L(1234).L(5).L(777).Rec(180)},
        {"Jix accepted coin-in 15", CoinIn(15, 1, 0, 1234), 90000},
        {"Jix refused coin-in 15", CoinIn(15, 1, 7, 0), 90000},
        {"Jix play start 16", Body(16).Key(1).B(1).L(100).L(1234).L(5).L(777)},
        {"Jix bonus 17", Body(17).Key(1).L(1234).L(5).L(777).B(1).L(100)},
        {"Jix spin data 18", Body(18).Key(1).L(1234).L(5).L(777).B(1).Rec(180)},
        {"Jix spin end 19", Body(19).Key(1).B(1).L(1234).L(5).L(777)},
        {"Jix ticket-out 20", Body(20).Key(1).L(1234).L(5).L(777).B(1).L(9), -1, 9},
        {"Jix game finish 22", Body(22).Key(1).B(1).L(1234).L(5).L(777)},
        {"Morvane enter 23", Body(23).Key(2).L(1234).L(777).Rec(200)},
        {"Morvane accepted coin-in 24", CoinIn(24, 2, 0, 1234), 90000},
        {"Morvane refused coin-in 24", CoinIn(24, 2, 7, 0), 90000},
        {"Morvane spin data 25", Body(25).Key(2).L(1234).L(777).B(1).Rec(200)},
        {"Morvane ticket-out 27", Body(27).Key(2).L(1234).L(777).B(1).L(9), -1, 9},
        {"Morvane game finish 33", Body(33).Key(2).B(1).L(1234).L(777)},
        {"Pelagorn enter 34", Body(34).Key(3).Rec(117, {{0, 1234}, {4, 777}, {8, 5}})},
        {"Pelagorn accepted coin-in 35", CoinIn(35, 3, 0, 1234), 90000},
        {"Pelagorn refused coin-in 35", CoinIn(35, 3, 7, 0), 90000},
        {"Pelagorn refused 36", Body(36).Key(3).B(0).Rec(16, {{0, 1234}, {4, 777}})},
        {"Pelagorn accepted 37", Body(37).Key(3).B(1).Rec(42, {{12, 1234}, {16, 777}})},
        {"Pelagorn refused 38", Body(38).Key(3).B(0).Rec(227, {{4, 1234}, {8, 777}, {12, 5}})},
        {"Pelagorn ticket-out 41", Body(41).Key(3).B(1).Rec(28, {{8, 1234}, {12, 777}}).L(9), -1,
         9},
        {"Pelagorn accepted 43", Body(43).Key(3).B(1).Rec(12, {{0, 1234}, {4, 777}, {8, 5}})},
    };
    const CMachineTable table = g_MachineTable;
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.name);
        // The lobby as it was, with the stray's purse taken.
        if (stray.money >= 0)
            g_MachineTable.m_nMoney = stray.money;
        if (stray.tickets >= 0)
            g_MachineTable.m_nGiftTickets = stray.tickets;
        m_lobby->RefreshMoney();
        m_lobby->RefreshGiftTickets();
        const std::string expected = StrayView();
        g_MachineTable = table;
        m_lobby->RefreshMoney();
        m_lobby->RefreshGiftTickets();
        Client().Deliver(stray.body);
        EXPECT_EQ(StrayView(), expected);
        // The next stray meets the same lobby.
        g_MachineTable = table;
        m_lobby->RefreshMoney();
        m_lobby->RefreshGiftTickets();
        Box()->Show(false);
    }

    // Strays once more, then the player's own requests, refused: each game takes its machine's
    // meters from the row, and shows the meters the machine had, not the strays'.
    for (const auto& stray : strays)
        for (const std::string name : {"Jix spin end 19", "Morvane spin data 25",
                                       "Morvane game finish 33", "Pelagorn accepted 43"})
            if (name == stray.name)
                Client().Deliver(stray.body);
    m_lobby->RequestDeckCoinIn(kJixDeck);
    m_lobby->RequestDeckCoinIn(kMorvaneDeck);
    m_lobby->RequestDeckCoinIn(kPelagornDeck);
    ASSERT_TRUE(MorvaneMain().GetLink().ReqGameFin());
    EXPECT_FALSE(Box()->IsVisible());
    Client().Deliver(CoinIn(15, 1, 7, 0));
    EXPECT_TRUE(Box()->IsVisible()) << "the player's own refused coin-in is told";
    Client().Deliver(CoinIn(24, 2, 7, 0));
    Client().Deliver(CoinIn(35, 3, 7, 0));
    Client().Deliver(Body(33).Key(2).B(0));
    EXPECT_EQ(m_jix->GetEngine()->m_nCredit, 1000);
    EXPECT_EQ(MorvaneMain().m_nCredit, 1000);
    EXPECT_EQ(MorvaneMain().m_nScore, 0);
    EXPECT_EQ(m_pelagorn->GetSceneGAME()->m_iCredit, 1000);
    EXPECT_EQ(Box()->GetTitle(), "투입");
}

}  // namespace
