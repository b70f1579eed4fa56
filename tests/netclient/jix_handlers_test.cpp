// The protocol client's Jix handlers over the real application object: each answer reaches the
// Jix game of its machine in the lobby (the enter answer on any screen), as the game screen's
// answers for type 1 say.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "CDemo.h"
#include "CDemoLink.h"
#include "CJix.h"
#include "CJixHost.h"
#include "CJixSpinData.h"
#include "CNetClient.h"
#include "CWndLogin.h"
#include "GameFactory.h"
#include "cxlib/error_log_capture.h"
#include "jix_lobby_fixture.h"

using net_test::Bytes;
using net_test::Hex;
using namespace netclient_test;

namespace {

// The game's request is outstanding, as when it went out.
void Ask(CDemoLink& link, JixRequest request)
{
    link.Requests().Sent(uint16_t(request), link.m_pOwner->GetHost()->JixNow());
}

// A zero spin-data block.
std::string ZeroBlock()
{
    return std::string(360, '0');
}

using JixHandlersTest = JixLobbyTest;

TEST_F(JixHandlersTest, AnswersReachTheJixGameOfTheirMachine)
{
    SetRow(1, 1, 42, 1000);
    ASSERT_NE(EnterLobby(), nullptr);
    CJix* jix = dynamic_cast<CJix*>(Game(1));
    ASSERT_NE(jix, nullptr);
    CDemo& demo = *jix->GetEngine();
    CDemoLink& link = *demo.GetLink();
    EXPECT_FALSE(jix->IsStarted());

    // 14: credit 1000, two spins, score 0, a zero block.
    Client().Deliver(Hex("0e00 01 2a00 e8030000 02000000 00000000 " + ZeroBlock()));
    EXPECT_TRUE(jix->IsStarted());
    EXPECT_EQ(demo.m_nCredit, 1000);
    EXPECT_EQ(demo.m_nSpinsLeft, 2);

    // 15: coin-in accepted, credit 11000.
    Ask(link, JixRequest::CoinIn);
    Client().Deliver(Hex("0f00 00 10270000 01 2a00 f82a0000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::CoinIn));
    EXPECT_EQ(demo.m_nCredit, 11000);
    EXPECT_EQ(jix->m_nCreditIn, 10000);

    // 16: play start granted; the coin flies.
    Ask(link, JixRequest::PlayStart);
    Client().Deliver(Hex("1000 01 2a00 01 00000000 942a0000 03000000 00000000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::PlayStart));
    EXPECT_EQ(demo.m_bFlying, 1);
    EXPECT_EQ(demo.m_nCredit, 10900);

    // 17: bonus granted with 100 points, not playing: the score is shown.
    Ask(link, JixRequest::Bonus);
    Client().Deliver(Hex("1100 01 2a00 942a0000 03000000 64000000 01 64000000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::Bonus));
    EXPECT_EQ(demo.m_nScoreShown, 100);

    // 18: a granted block.
    Ask(link, JixRequest::SpinData);
    Client().Deliver(Hex("1200 01 2a00 942a0000 02000000 64000000 01 " + ZeroBlock()));
    EXPECT_FALSE(link.Outstanding(JixRequest::SpinData));
    EXPECT_EQ(link.m_bSpinDataHeld, 1);
    EXPECT_EQ(link.m_bPlaying, 1);
    EXPECT_EQ(jix->m_nCreditPlayed, 100);

    // 19: spin end confirmed.
    link.m_bSpinEnded = 0;
    Ask(link, JixRequest::SpinEnd);
    demo.m_nWinSum = 600;
    Client().Deliver(Hex("1300 01 2a00 01 942a0000 02000000 64000000"));
    EXPECT_EQ(link.m_bSpinEnded, 1);
    EXPECT_EQ(jix->m_nTotalGift, 600);

    // 20: a valid ticket.
    Ask(link, JixRequest::TicketOut);
    Client().Deliver(Hex("1400 01 2a00 942a0000 02000000 64000000 01 04000000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::TicketOut));
    EXPECT_EQ(jix->m_nTotalTicket, 1);

    // 22: game fin: the next spin may start.
    Ask(link, JixRequest::GameFin);
    demo.m_nSpinPhase = 40;
    Client().Deliver(Hex("1600 01 2a00 01 942a0000 02000000 64000000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::GameFin));
    EXPECT_EQ(link.m_bPlaying, 0);
    EXPECT_EQ(demo.m_nSpinPhase, 0);
}

// A refused game fin reaches the game: its meters are not taken, the round stays at its end and
// the error log says why the machine waits.
TEST_F(JixHandlersTest, RefusedGameFinIsLoggedAndKeepsTheRound)
{
    SetRow(1, 1, 42, 1000);
    ASSERT_NE(EnterLobby(), nullptr);
    CJix* jix = dynamic_cast<CJix*>(Game(1));
    ASSERT_NE(jix, nullptr);
    Client().Deliver(Hex("0e00 01 2a00 e8030000 02000000 00000000 " + ZeroBlock()));
    ASSERT_TRUE(jix->IsStarted());
    CDemo& demo = *jix->GetEngine();
    CDemoLink& link = *demo.GetLink();

    ErrorLogCapture log;
    Ask(link, JixRequest::GameFin);
    demo.m_nSpinPhase = 40;
    Client().Deliver(Hex("1600 01 2a00 00 01000000 01000000 01000000"));
    EXPECT_FALSE(link.Outstanding(JixRequest::GameFin));
    EXPECT_EQ(demo.m_nSpinPhase, 40);
    EXPECT_EQ(demo.m_nCredit, 1000);
    EXPECT_EQ(log.Count("game fin refused"), 1) << log.Text();
}

TEST_F(JixHandlersTest, LobbyAnswersNeedTheLobbyAndTheirMachinesJixGame)
{
    SetRow(1, 1, 42, 1000);
    ASSERT_NE(EnterLobby(), nullptr);
    CJix* jix = dynamic_cast<CJix*>(Game(1));
    ASSERT_NE(jix, nullptr);
    CDemoLink& link = *jix->GetEngine()->GetLink();

    // Another machine's answer does not reach this game.
    Ask(link, JixRequest::SpinData);
    Client().Deliver(Hex("1200 01 2b00 942a0000 02000000 64000000 01 " + ZeroBlock()));
    EXPECT_TRUE(link.Outstanding(JixRequest::SpinData));

    // Away from the lobby the game's answers are dropped.
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    ASSERT_NE(dynamic_cast<CWndLogin*>(g_pWndMain->GetCurrentScreen()), nullptr);
    Ask(link, JixRequest::PlayStart);
    Client().Deliver(Hex("1000 01 2a00 01 00000000 942a0000 03000000 00000000"));
    EXPECT_TRUE(link.Outstanding(JixRequest::PlayStart));
}

// Extreme amounts from the server: every sum, product and count-up of them is clamped to the int32
// range, never overflowed.

constexpr uint32_t U(int32_t v)
{
    return static_cast<uint32_t>(v);
}

Bytes Block(const CJixSpinData& data)
{
    Bytes block(CJixSpinData::kSize);
    data.Write(block.data());
    return block;
}

Bytes Append(Bytes head, std::initializer_list<uint32_t> values, const Bytes& tail = {})
{
    for (uint32_t v : values)
        U32(head, v);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Answer 14 for machine 42: credit, spins left, score, then the block.
Bytes Enter(int32_t credit, int32_t spins, int32_t score, const CJixSpinData& data = {})
{
    return Append(Hex("0e00 01 2a00"), {U(credit), U(spins), U(score)}, Block(data));
}

// Answer 18 for machine 42: credit, spins left, score, granted, a zero block.
Bytes GrantedSpinData(int32_t credit, int32_t spins, int32_t score)
{
    return Append(Hex("1200 01 2a00"), {U(credit), U(spins), U(score)},
                  Append(Hex("01"), {}, Block({})));
}

// The handlers' fixture with machine 42 seated in the lobby.
class JixAmountsTest : public JixHandlersTest {
protected:
    void SetUp() override
    {
        JixHandlersTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        SetRow(1, 1, 42, 1000);
        ASSERT_NE(EnterLobby(), nullptr);
        m_pJix = dynamic_cast<CJix*>(Game(1));
        ASSERT_NE(m_pJix, nullptr);
    }
    CDemo& Demo() { return *m_pJix->GetEngine(); }
    // An enter answer the game asked for (each sets the machine's state afresh).
    void DeliverEnter(const Bytes& body)
    {
        Ask(Link(), JixRequest::Enter);
        Client().Deliver(body);
    }
    CDemoLink& Link() { return *Demo().GetLink(); }

    CJix* m_pJix = nullptr;
};

TEST_F(JixAmountsTest, TicketOutCashesSpinsLeftTimesHundredClamped)
{
    struct Case {
        int32_t spins;
        int32_t once;   // overflow score after one ticket-out
        int32_t twice;  // after a second one
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX},     {INT_MIN, INT_MIN, INT_MIN}, {0, 0, 0}, {-1, -100, -200},
        {21474836, 2147483600, INT_MAX},
    };
    for (const Case& c : cases) {
        Demo().m_nScoreOverflow = 0;
        // A full score wants a ticket-out; its first tick cashes the spins left.
        DeliverEnter(Enter(0, c.spins, 20000));
        ASSERT_EQ(Demo().m_bTicketWanted, 1) << c.spins;
        Demo().StepTicketOut(false);
        EXPECT_EQ(Demo().m_nScoreOverflow, c.once) << c.spins;
        EXPECT_EQ(Demo().m_nSpinsLeft, 0) << c.spins;

        // The score falls below one ticket and the ticket-out ends; the next one cashes again.
        DeliverEnter(Enter(0, 0, 0));
        for (int i = 0; i < 60 && Demo().m_bTicketWanted; ++i)
            Demo().StepTicketOut(false);
        ASSERT_EQ(Demo().m_bTicketWanted, 0) << c.spins;
        DeliverEnter(Enter(0, c.spins, 20000));
        Demo().StepTicketOut(false);
        EXPECT_EQ(Demo().m_nScoreOverflow, c.twice) << c.spins;
        DeliverEnter(Enter(0, 0, 0));
        for (int i = 0; i < 60 && Demo().m_bTicketWanted; ++i)
            Demo().StepTicketOut(false);
    }
}

// While a spin plays, a granted play start or bonus shows the score its answer carries (what the
// play took or the bonus gave is in it), whatever its value: capped on the display, with the
// score's own digits, a negative one as 0.
TEST_F(JixAmountsTest, PlayStartAndBonusShowTheScoreTheyCarryWhateverTheirValue)
{
    struct Case {
        int32_t score;  // from the server, shown capped at 20000
        int32_t value;  // play-start cost or bonus amount
        bool bonus;
    };
    const Case cases[] = {
        {INT_MIN, 1, false},  {INT_MIN, INT_MAX, false}, {0, INT_MAX, false},
        {-1, INT_MAX, false}, {INT_MAX, INT_MAX, true},  {INT_MAX, 1, true},
        {-1, INT_MAX, true},  {INT_MIN, INT_MAX, true},  {12345, 100, false},
        {12345, 100, true},
    };
    for (const Case& c : cases) {
        DeliverEnter(Enter(0, 0, 3000));
        // A granted spin-data answer: the coin of a spin is in play.
        Ask(Link(), JixRequest::SpinData);
        Client().Deliver(GrantedSpinData(0, 0, 3000));
        ASSERT_EQ(Link().m_bPlaying, 1);
        if (c.bonus) {
            Ask(Link(), JixRequest::Bonus);
            Client().Deliver(
                Append(Hex("1100 01 2a00"), {0, 0, U(c.score)}, Append(Hex("01"), {U(c.value)})));
        } else {
            Ask(Link(), JixRequest::PlayStart);
            Client().Deliver(Append(Hex("1000 01 2a00 01"), {U(c.value), 0, 0, U(c.score)}));
        }
        EXPECT_EQ(Demo().m_nScoreShown, std::min(c.score, 20000)) << c.score << " " << c.value;
        EXPECT_EQ(Demo().m_anScoreQuot[0], std::max(c.score, 0)) << c.score << " " << c.value;
        Link().m_bPlaying = 0;
        Link().m_bSpinDataHeld = 0;
    }
}

TEST_F(JixAmountsTest, EachAcceptedSpinEndAddsTheWinSumToTheTotalClamped)
{
    struct Case {
        int32_t win;
        int32_t expected;  // after two accepted spin ends
    };
    for (const Case& c :
         {Case{INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN}, Case{0, 0}, Case{-1, -2}}) {
        m_pJix->m_nTotalGift = 0;
        CJixSpinData data;
        data.WinSum = c.win;
        DeliverEnter(Enter(0, 0, 0, data));
        ASSERT_EQ(Demo().m_nWinSum, c.win);
        for (int i = 0; i < 2; ++i) {
            Ask(Link(), JixRequest::SpinEnd);
            Client().Deliver(Hex("1300 01 2a00 01 00000000 00000000 00000000"));
        }
        EXPECT_EQ(m_pJix->m_nTotalGift, c.expected) << c.win;
    }
}

TEST_F(JixAmountsTest, CoinInAndGrantedSpinsAddToTheRunningTotalsClamped)
{
    m_pJix->m_nCreditIn = INT_MAX - 15000;
    m_pJix->m_nCreditPlayed = INT_MAX - 150;
    for (int32_t credit : {10000, 20000}) {
        Ask(Link(), JixRequest::CoinIn);
        Client().Deliver(Append(Hex("0f00 00"), {0}, Append(Hex("01 2a00"), {U(credit)})));
        Ask(Link(), JixRequest::SpinData);
        Client().Deliver(GrantedSpinData(credit, 0, 0));
    }
    EXPECT_EQ(m_pJix->m_nCreditIn, INT_MAX);
    EXPECT_EQ(m_pJix->m_nCreditPlayed, INT_MAX);
}

TEST_F(JixAmountsTest, WinCountUpIntoTheSavedScoreClamped)
{
    struct Case {
        int32_t saved;
        int32_t expected;  // after one step of 100, capped at 20000
    };
    for (const Case& c :
         {Case{INT_MAX, 20000}, Case{INT_MIN, INT_MIN + 100}, Case{0, 100}, Case{-1, 99}}) {
        CJixSpinData data;
        data.SavedScore = c.saved;
        data.PendingWin = 1000;
        DeliverEnter(Enter(0, 0, 0, data));
        Demo().m_nStopTick = 400;
        Demo().CountUpScore();
        EXPECT_EQ(Demo().m_nSavedScore, c.expected) << c.saved;
        EXPECT_EQ(Demo().m_nPendingWin, 900) << c.saved;
    }
}

TEST_F(JixAmountsTest, SpinsLeftCountDownAtTheSpinStartClamped)
{
    struct Case {
        int32_t spins;
        int32_t shown;
    };
    for (const Case& c :
         {Case{INT_MIN, INT_MIN}, Case{INT_MAX, INT_MAX - 1}, Case{0, -1}, Case{-1, -2}}) {
        DeliverEnter(Enter(0, c.spins, 0));
        Ask(Link(), JixRequest::SpinData);
        Client().Deliver(GrantedSpinData(0, c.spins, 0));
        Link().m_bSpinEnded = 1;
        Demo().m_bTicketWanted = 0;
        Demo().m_nSpinPhase = 0;
        Demo().m_bRequestMade = 0;
        Demo().TickSpin();
        EXPECT_EQ(Demo().m_nSpinsShown, c.shown) << c.spins;
    }
}

// Runs the stop ticks of a spin (phase 30) until the spin leaves it or the tick limit passes;
// returns the stop tick it ended on.
int32_t RunStopTicks(CDemo& demo, int32_t limit)
{
    demo.m_nSpinPhase = 30;
    demo.m_nStopTick = 0;
    while (demo.m_nSpinPhase == 30 && demo.m_nStopTick < limit)
        demo.TickSpin();
    return demo.m_nStopTick;
}

// A server's length is bounded by two minutes of ticks (7200): however long it asks for, the
// presentation ends, and after the game-fin answer the next spin may start.
TEST_F(JixAmountsTest, WinPresentationLastsTheServersLengthPlusExtraTicksBounded)
{
    struct Case {
        int32_t length;
        int32_t win;
        int32_t lastTick;  // the presentation ends after this stop tick
    };
    for (const Case& c : {Case{300, 600, 400}, Case{7200, 600, 7300}, Case{INT_MAX, 600, 7300},
                          Case{INT_MAX - 100, 10000, 7500}, Case{INT_MIN, 600, 0}}) {
        CJixSpinData data;
        data.WinSum = c.win;
        data.PresentationLength = c.length;
        DeliverEnter(Enter(0, 0, 0, data));
        Demo().m_nSpinPhase = 30;
        Demo().m_nStopTick = 0;
        int32_t lastTick = 0;
        while (Demo().m_nSpinPhase == 30 && Demo().m_nStopTick < 10000) {
            lastTick = Demo().m_nStopTick;
            Demo().TickSpin();
        }
        EXPECT_EQ(Demo().m_nSpinPhase, 40) << c.length;
        EXPECT_EQ(lastTick, c.lastTick) << c.length;
        EXPECT_EQ(Demo().m_nStopTick, 0) << "the end cleared the stop tick";
        Ask(Link(), JixRequest::GameFin);
        Client().Deliver(Hex("1600 01 2a00 01 942a0000 02000000 64000000"));
        EXPECT_EQ(Demo().m_nSpinPhase, 0) << "the next spin may start " << c.length;
    }
}

TEST_F(JixAmountsTest, PreviewEventSpinIsHintThreePlusTwentyClamped)
{
    struct Case {
        int32_t current;  // hint 1
        int32_t event;    // hint 3
        bool reached;     // hint 1 = hint 3 + 20
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX - 20, true}, {5, INT_MAX, false}, {-20, -40, true},
        {INT_MIN, INT_MIN, false},     {19, 0, false},
    };
    for (const Case& c : cases) {
        // A preview of the main character's jackpot: before the event spin, the tick's preview
        // rules start its action.
        CJixSpinData data;
        data.Hint[0] = 5;
        data.Hint[1] = c.current;
        data.Hint[2] = 9;
        data.Hint[3] = c.event;
        data.Series[4] = 165;
        data.ActionJix = 0;
        DeliverEnter(Enter(0, 0, 0, data));
        Demo().m_nEventKind = 0;
        Demo().TickGame();
        EXPECT_EQ(Demo().m_nEventKind, c.reached ? 0 : 9) << c.current << " " << c.event;

        // A spin without win ending on the event spin shows the closing image 7.
        Demo().m_nClosingImage = 0;
        RunStopTicks(Demo(), 300);
        EXPECT_EQ(Demo().m_nSpinPhase, 40);
        EXPECT_EQ(Demo().m_nClosingImage, c.reached ? 7 : 0) << c.current << " " << c.event;
        Demo().m_nSpinPhase = 0;
    }
}

}  // namespace
