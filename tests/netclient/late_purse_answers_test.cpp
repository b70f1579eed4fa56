// Money and gift tickets are the player's: an answer that comes after the re-enter that forgot its
// request changes nothing on the machine, but the lobby takes the money or gift tickets it carries
// when it is whole, and asks the player's data again when it is cut short, so that its labels
// never stay behind the server. A lobby deck hosts the real Morvane game for machine 42; answers
// come as bodies through the program's protocol client.
#include <gtest/gtest.h>

#include <string>

#include "CDXLabel.h"
#include "CWndGameInfo.h"
#include "morvane_stepped_test.h"

using net_test::Hex;
using namespace netclient_test;

namespace {

// Answer 24 for machine 42: accepted, the player's money, the machine's credit.
Bytes CoinInAnswer(uint32_t money, uint32_t credit)
{
    Bytes b = Hex("1800 00");
    U32(b, money);
    b.insert(b.end(), {0x02, 0x2a, 0x00});
    U32(b, credit);
    return b;
}

// Answer 27 for machine 42: credit, score, paid, the player's gift tickets.
Bytes TicketOutAnswer(uint32_t credit, uint32_t score, uint32_t tickets)
{
    Bytes b = Hex("1b00 02 2a00");
    U32(b, credit);
    U32(b, score);
    U8(b, 1);
    U32(b, tickets);
    return b;
}

class LatePurseAnswersTest : public MorvaneSteppedTest {
protected:
    void SetUp() override
    {
        MorvaneSteppedTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        g_MachineTable.m_nMoney = 50000;
        m_lobby->RefreshMoney();
        HoldGiftTickets(9);
    }
    std::string MoneyLabel() const { return m_lobby->GetInfo()->GetMoneyLabel()->GetText(); }
    std::string TicketLabel() const { return m_lobby->GetInfo()->GetTicketLabel()->GetText(); }
    // What the machine holds and shows: the game's meters and its row.
    std::string Machine() const
    {
        const CMachineState& row = g_MachineTable.m_aRows[kDeck];
        return std::to_string(Main().m_nCredit) + "/" + std::to_string(Main().m_nScore) + " row " +
               std::to_string(row.m_nCredit) + "/" + std::to_string(row.m_nScore);
    }

    // Entered with credit 0: a coin-in goes unanswered for 15 s and the machine is entered again,
    // its answer showing the coin went in (credit 10000).
    void CoinInForgotten()
    {
        Client().Deliver(MorvaneEnterAnswer(0, 0));
        ASSERT_EQ(Game()->m_bFlag, 1);
        m_lobby->RequestDeckCoinIn(kDeck);
        ASSERT_EQ(Count(MorvaneRequest::CoinIn), 1);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
        Client().Deliver(MorvaneEnterAnswer(10000, 0));
        ASSERT_EQ(Main().m_nCredit, 10000);
        ASSERT_EQ(MoneyLabel(), "50,000");
    }

    net_test::RawPeer m_peer;
};

// The late 24 carries money 40000: the label shows it (not the 50,000 that would count the coin
// twice); the machine keeps what its enter answer gave it, and no box opens.
TEST_F(LatePurseAnswersTest, ALateCoinInsMoneyIsTheLobbys)
{
    ASSERT_NO_FATAL_FAILURE(CoinInForgotten());
    const std::string machine = Machine();
    const size_t sent = m_sender.m_Sent.size();
    Client().Deliver(CoinInAnswer(40000, 10000));
    EXPECT_EQ(g_MachineTable.m_nMoney, 40000);
    EXPECT_EQ(MoneyLabel(), "40,000");
    EXPECT_EQ(Machine(), machine);
    EXPECT_FALSE(Box()->IsVisible());
    EXPECT_EQ(m_sender.m_Sent.size(), sent);
}

// Score 5000 with no credit goes out as a ticket; its 27 comes after the re-enter, carrying 10
// gift tickets: the label shows 10, the machine keeps its enter answer's meters.
TEST_F(LatePurseAnswersTest, ALateTicketOutsGiftTicketsAreTheLobbys)
{
    Client().Deliver(MorvaneEnterAnswer(0, 5000));
    ASSERT_EQ(Game()->m_bFlag, 1);
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::TicketOut, 1, 5000));
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
    Client().Deliver(MorvaneEnterAnswer(0, 0));
    Box()->Show(false);
    const std::string machine = Machine();
    Client().Deliver(TicketOutAnswer(0, 0, 10));
    EXPECT_EQ(g_MachineTable.m_nGiftTickets, 10);
    EXPECT_EQ(TicketLabel(), "10");
    EXPECT_EQ(Machine(), machine);
    EXPECT_FALSE(Box()->IsVisible());
}

// The late 24 is cut short in its money: the lobby asks the player's data again (8), and its
// answer sets the money and gift tickets alone: the rows it carries are the machines', kept by
// their own answers.
TEST_F(LatePurseAnswersTest, ALateAnswerCutShortHasThePurseAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), m_peer));
    Client().Process();  // the connected event
    ASSERT_NO_FATAL_FAILURE(CoinInForgotten());
    const std::string machine = Machine();
    Client().Deliver(Hex("1800 00 409c"));
    EXPECT_EQ(MoneyLabel(), "50,000") << "a cut answer tells nothing";
    const auto asked = m_peer.ReadFrameBody();
    ASSERT_TRUE(asked.has_value()) << "the player's data is not asked again";
    EXPECT_EQ(*asked, Hex("0800"));

    // Player data: nickname "x", money 40000, 10 gift tickets, machine 42 in deck 1 with other
    // meters.
    Bytes data = Hex("0900 00 0200 7800");
    U32(data, 40000);
    U32(data, 10);
    data.insert(data.end(), {0x00, 0x02, 0x2a, 0x00});
    U32(data, 777);
    U32(data, 888);
    data.insert(data.end(), {0x00, 0x00});
    Client().Deliver(data);
    EXPECT_EQ(MoneyLabel(), "40,000");
    EXPECT_EQ(TicketLabel(), "10");
    EXPECT_EQ(Machine(), machine);
    EXPECT_FALSE(Box()->IsVisible());

    // The lobby's own answers that carry the purse, cut short, have it asked again too.
    for (const char* cut : {"6600 409c", "6700 0a00", "6b00 00 409c", "6e00 00 01 409c0000"}) {
        SCOPED_TRACE(cut);
        Client().Deliver(Hex(cut));
        const auto again = m_peer.ReadFrameBody();
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, Hex("0800"));
        Client().Deliver(data);
        EXPECT_EQ(MoneyLabel(), "40,000");
    }
}

}  // namespace
