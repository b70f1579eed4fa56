// The Jix game's requests and the answers a server may send at any moment, through the program's
// protocol client and lobby: an answer no request waits for changes nothing; a refused request is
// asked again at most once a second and three times in a row, then the player is told and the
// machine may be changed; an unanswered request makes the game enter the machine again, and a
// failed re-enter loses it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../jix/jix_test_support.h"
#include "CDXRadioButton.h"
#include "CDemo.h"
#include "CDemoLink.h"
#include "CDlgMachineSelect.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CJix.h"
#include "CJixSpinData.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "JixClock.h"
#include "MessageIds.h"
#include "endless_cycle_server.h"
#include "jix_lobby_fixture.h"

using net_test::Hex;
using namespace netclient_test;
using namespace netmsg;

namespace {

std::string ZeroBlock()
{
    return std::string(360, '0');
}

// Answers for machine 42 (credit, spins left, score in the meters).
const std::string kMeters = "e8030000 02000000 10270000";  // 1000, 2, 10000
Bytes EnterAnswer(const std::string& meters = kMeters)
{
    return Hex("0e00 01 2a00 " + meters + ZeroBlock());
}

// A spin that wins `win` over the saved score `saved` and presents it for `length`.
CJixSpinData WonSpin(int32_t win, int32_t saved, int32_t length)
{
    CJixSpinData data;
    data.WinSum = data.TotalWin = data.ShownWin = data.PendingWin = win;
    data.SavedScore = saved;
    data.PresentationLength = length;
    return data;
}

// The spin data answer 18 for machine 42: credit 1000, `spins` left, `score`, then `data`.
Bytes SpinDataAnswer(uint32_t spins, uint32_t score, const CJixSpinData& data)
{
    Bytes answer = Hex("1200 01 2a00 e8030000");
    U32(answer, spins);
    U32(answer, score);
    answer.push_back(1);
    answer.resize(answer.size() + CJixSpinData::kSize);
    data.Write(answer.data() + answer.size() - CJixSpinData::kSize);
    return answer;
}

class JixRequestsTest : public JixLobbyTest {
protected:
    void SetUp() override
    {
        JixLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        m_pLobby = EnterLobby();
        ASSERT_NE(m_pLobby, nullptr);
        FreshGame();
    }

    // A new game for machine 42 in deck 1 of a new session with the server: the machine owes
    // nothing (a case before may have left a granted spin's round open).
    void FreshGame()
    {
        g_MachineDuties.Reset();
        TakeMachine();
    }
    // A new game for machine 42 in deck 1, as the deck starts it (its enter goes nowhere: the
    // client is not connected), then the test's seams.
    void TakeMachine()
    {
        SetRow(1, 1, 42, 1000);
        m_sender.sent.clear();
        Box()->Show(false);
        ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(1, 42, false));
        // The deck's first enter was stamped with the platform's time.
        m_clock.Set(CJixPlatformClock().Now());
        m_pJix = dynamic_cast<CJix*>(Game(1));
        ASSERT_NE(m_pJix, nullptr);
        m_pJix->SetSender(&m_sender);
        m_pJix->SetClock(&m_clock);
        m_pJix->SetDrawSink(&m_sink);
        Demo().m_nEngineState = CDemo::kEngineGame;
    }

    CDemo& Demo() { return *m_pJix->GetEngine(); }
    CDemoLink& Link() { return *Demo().GetLink(); }
    int Count(uint16_t id) const { return m_sender.Count(id); }
    // Frames of the deck (17 ms of game time each) for ms of game time.
    void Run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 17) {
            m_clock.Advance(17);
            m_pJix->Frame(0.017f);
        }
    }
    // The score shown, noted on every frame: the first time it went back.
    struct ShownScore {
        int32_t last;
        std::string wentBack;
    };
    // One frame (17 ms of game time), its score shown noted in shown; returns that score.
    int32_t FrameNoting(ShownScore& shown)
    {
        m_clock.Advance(17);
        m_pJix->Frame(0.017f);
        const int32_t n = Demo().m_nScoreShown;
        if (n < shown.last && shown.wentBack.empty())
            shown.wentBack = std::to_string(shown.last) + " -> " + std::to_string(n) +
                             " at stop tick " + std::to_string(Demo().m_nStopTick);
        shown.last = n;
        return n;
    }
    // Runs until the request went out n times in all, or the time passes; true when it did.
    bool RunUntilSent(uint16_t id, int n, uint32_t ms)
    {
        for (uint32_t t = 0; t < ms && Count(id) < n; t += 17) {
            m_clock.Advance(17);
            m_pJix->Frame(0.017f);
        }
        return Count(id) >= n;
    }
    // The enter answer the game waits for since it started (its first enter).
    void Enter(const std::string& meters = kMeters)
    {
        Client().Deliver(EnterAnswer(meters));
        ASSERT_TRUE(m_pJix->IsStarted());
    }
    void PressAutoPlay(bool on)
    {
        CWndDeck* deck = m_pLobby->GetDeckPanel(1);
        deck->GetAutoPlayRadio()->SetChecked(on);
        deck->OnRadioSelect(deck->GetAutoPlayRadio()->GetId());
    }
    // What an answer may change, as the player and the lobby see it.
    std::vector<int64_t> State()
    {
        CDemo& d = Demo();
        CDemoLink& l = Link();
        return {d.m_nCredit,
                d.m_nSpinsLeft,
                d.m_nScore,
                d.m_nCreditShown,
                d.m_nSpinsShown,
                d.m_nScoreShown,
                d.m_nSpinPhase,
                d.m_nWinSum,
                d.m_bTicketWanted,
                d.m_nTicketsPaid,
                d.m_bFlying,
                d.m_anReelStop[0],
                l.m_bPlaying,
                l.m_bSpinDataHeld,
                l.m_bSpinEnded,
                m_pJix->m_nCreditIn,
                m_pJix->m_nCreditPlayed,
                m_pJix->m_nTotalGift,
                m_pJix->m_nTotalTicket};
    }

    CWndGame* m_pLobby = nullptr;
    CJix* m_pJix = nullptr;
    jix_test::RecordingSender m_sender;
    jix_test::FakeClock m_clock{0};
    struct : CJixDrawSink {
        void Draw(CX2DSprite*, const CXSpriteRect*, int, int) override {}
    } m_sink;
};

// Each answer of the game's family, sent when no request of the game waits for it (also the
// second copy of one that did): the game's meters, round, coin and totals stay, nothing is sent.
TEST_F(JixRequestsTest, AnAnswerNobodyAskedForChangesNothingAndSendsNothing)
{
    Enter();
    struct Case {
        const char* name;
        Bytes body;
        std::function<void()> ask;  // sends its request first, for a duplicate
    };
    const std::string meters = "50c30000 09000000 204e0000";  // 50000, 9, 20000
    const Case cases[] = {
        // Its block starts a character action, which would send 21.
        {"enter 14", Hex("0e00 01 2a00 " + meters + std::string(352, '0') + "02000000"), nullptr},
        {"coin-in 15", Hex("0f00 00 10270000 01 2a00 50c30000"), nullptr},
        {"play start 16", Hex("1000 01 2a00 01 00000000 " + meters), nullptr},
        {"bonus 17", Hex("1100 01 2a00 " + meters + " 01 64000000"), nullptr},
        {"spin data 18", Hex("1200 01 2a00 " + meters + " 01 " + ZeroBlock()), nullptr},
        {"spin end 19", Hex("1300 01 2a00 01 " + meters), nullptr},
        {"ticket-out 20", Hex("1400 01 2a00 " + meters + " 01 04000000"), nullptr},
        {"game fin 22", Hex("1600 01 2a00 01 " + meters), nullptr},
        {"a second play start 16", Hex("1000 01 2a00 01 00000000 " + meters),
         [this] { ASSERT_TRUE(Link().ReqPlayStart()); }},
        {"a second spin data 18", Hex("1200 01 2a00 " + meters + " 01 " + ZeroBlock()),
         [this] { ASSERT_TRUE(Link().ReqSpinData()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ask) {
            c.ask();
            Client().Deliver(c.body);
        }
        const std::vector<int64_t> before = State();
        const size_t sent = m_sender.sent.size();
        Client().Deliver(c.body);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(m_sender.sent.size(), sent);
        // The asked-for first copy of a pair wrote the row: each case starts from the same one.
        SetRow(1, 1, 42, 1000);
        g_MachineTable.m_aRows[1].m_nWin = 2;
        g_MachineTable.m_aRows[1].m_nScore = 10000;
    }
}

// Refusals the game used to stop on for good (spin data, a grant whose record is cut, spin end,
// game finish) or asked again without end (play start, ticket-out): asked again no sooner than a
// second after the refusal, at most three times in a row; then auto play stops, the player is told,
// the machine may be changed, and nothing more is asked until the player switches auto play on
// again.
TEST_F(JixRequestsTest, ARefusedRequestIsAskedAgainOnceASecondThreeTimesThenThePlayerIsTold)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::string meters;           // the enter's: credit, spins, score
        std::function<void()> start;  // the game ticks unless it stops them
        Bytes refusal;
        uint32_t cadenceMs;  // the longest the game takes to ask again once it may
    };
    // The spin end and game finish alone: the round's ticks stand still.
    auto stopTicks = [this] { Demo().m_nEngineState = CDemo::kEngineIdle; };
    const std::string m = "e8030000 00000000 00000000";  // credit 1000, no spins, score 0
    const Case cases[] = {
        {"spin data 18", MsgJixSpinData, "e8030000 02000000 00000000", [] {},
         Hex("1200 01 2a00 e8030000 02000000 00000000 00"), 100},
        {"spin data 18 granted, its record cut", MsgJixSpinData, "e8030000 02000000 00000000",
         [] {}, Hex("1200 01 2a00 e8030000 02000000 00000000 01 00000000"), 100},
        {"spin end 19", MsgJixSpinEnd, m,
         [this, stopTicks] {
             stopTicks();
             ASSERT_TRUE(Link().ReqSpinData());
             Client().Deliver(Hex("1200 01 2a00 e8030000 00000000 00000000 01 " + ZeroBlock()));
             ASSERT_TRUE(Link().ReqSpinEnd());
         },
         Hex("1300 01 2a00 00"), 100},
        {"game fin 22", MsgJixGameFin, m,
         [this, stopTicks] {
             stopTicks();
             ASSERT_TRUE(Link().ReqGameFin());
         },
         Hex("1600 01 2a00 00"), 100},
        {"play start 16", MsgJixPlayStart, m, [this] { PressAutoPlay(true); },
         Hex("1000 01 2a00 00 e8030000 00000000 00000000"), 100},
        {"ticket-out 20", MsgJixTicketOut, "00000000 00000000 10270000", [] {},
         Hex("1400 01 2a00 00000000 00000000 10270000 00 00000000"), 2400},
        // The coin's bonus level is asked for again.
        {"bonus 17", MsgJixBonus, m,
         [this, stopTicks] {
             stopTicks();
             Demo().DecideBonus(3);
         },
         Hex("1100 01 2a00 e8030000 00000000 00000000 00"), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter(c.meters);
        c.start();
        ASSERT_TRUE(RunUntilSent(c.id, 1, c.cadenceMs));
        for (int refusal = 1; refusal <= 3; ++refusal) {
            SCOPED_TRACE(refusal);
            Client().Deliver(c.refusal);
            Run(950);
            EXPECT_EQ(Count(c.id), refusal) << "asked again within the second";
            if (refusal < 3) {
                EXPECT_TRUE(RunUntilSent(c.id, refusal + 1, 50 + c.cadenceMs));
            }
        }
        Run(20000);
        EXPECT_EQ(Count(c.id), 3) << "given up";
        EXPECT_EQ(Count(MsgJixEnter), 0) << "a refusal is no silence";
        EXPECT_TRUE(BoxShows(CJix::kGivenUpText));
        EXPECT_EQ(m_pJix->m_bAutoPlay, 0);
        EXPECT_TRUE(m_pJix->IsOutOfCredit()) << "the machine may be changed";

        // The player's press asks again.
        Box()->Show(false);
        PressAutoPlay(true);
        EXPECT_FALSE(m_pJix->IsOutOfCredit());
        EXPECT_TRUE(RunUntilSent(c.id, 4, 50 + c.cadenceMs));
        if (c.id == MsgJixBonus) {
            EXPECT_EQ(m_sender.sent.back().dwValue, 3u) << "the same level";
        }
    }
}

// Auto play pressed off while the play it chose waits: its play-start request (16) on its way, or
// refused and not yet asked again. The refusal ends that play: no play start goes out while auto
// play is off, however long the player waits; pressed on again, the game asks at once.
TEST_F(JixRequestsTest, AutoPlayPressedOffAsksForNoPlayItHadNotTaken)
{
    const Bytes refusal = Hex("1000 01 2a00 00 e8030000 00000000 00000000");
    struct Case {
        const char* name;
        bool offBeforeTheRefusal;
    };
    const Case cases[] = {{"pressed off while the request waits", true},
                          {"pressed off within the refusal's second", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 00000000 00000000");  // credit 1000, no spins, score 0
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MsgJixPlayStart, 1, 100));
        if (c.offBeforeTheRefusal)
            PressAutoPlay(false);
        Client().Deliver(refusal);
        Run(100);
        if (!c.offBeforeTheRefusal)
            PressAutoPlay(false);
        Run(5000);
        EXPECT_EQ(Count(MsgJixPlayStart), 1) << "a play start after the off press";
        EXPECT_EQ(m_pJix->m_bAutoPlay, 0);

        PressAutoPlay(true);
        EXPECT_TRUE(RunUntilSent(MsgJixPlayStart, 2, 100));
    }
}

// An answer between rounds whose meters hold back the play start (the score at its cap, or no
// credit and the score whole tickets) leaves no spin to play: the game asks for the ticket-out
// that they call for, rather than waiting with nothing asked, and tells the player nothing.
TEST_F(JixRequestsTest, MetersThatCallForATicketOutBetweenRoundsStartIt)
{
    struct Case {
        const char* name;
        uint16_t id;         // the request answered
        std::string enter;   // the enter's meters: credit, spins, score
        std::string answer;  // its answer, with the meters that call for a ticket-out
    };
    const Case cases[] = {
        {"spin data refused, the score at its cap", MsgJixSpinData, "e8030000 02000000 00000000",
         "1200 01 2a00 fce90000 00000000 204e0000 00"},
        {"spin data refused, no credit and two tickets", MsgJixSpinData,
         "e8030000 02000000 00000000", "1200 01 2a00 00000000 00000000 10270000 00"},
        {"play start accepted, the score at its cap", MsgJixPlayStart, "e8030000 00000000 00000000",
         "1000 01 2a00 01 00000000 fce90000 00000000 204e0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter(c.enter);
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(c.id, 1, 1000));
        Client().Deliver(Hex(c.answer));
        EXPECT_TRUE(RunUntilSent(MsgJixTicketOut, 1, 5000)) << "nothing asked";
        EXPECT_EQ(Demo().m_bTicketWanted, 1);
        EXPECT_FALSE(Box()->IsVisible());
    }
}

// A request the server never answers: 15 s later the game enters the machine again (14) and
// takes its state afresh; the late answer to the old request changes nothing. Entered again three
// times in a row with no other answer taken, the machine is lost at the next wait (as when a
// re-enter is not answered): the player is told, it may be changed, and the game asks nothing
// more.
TEST_F(JixRequestsTest, AnUnansweredRequestEntersTheMachineAgainThenTheMachineIsLost)
{
    Enter("e8030000 03000000 00000000");  // three spins
    ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
    Run(14800);
    EXPECT_EQ(Count(MsgJixEnter), 0);
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 400));
    Run(5000);
    EXPECT_EQ(Count(MsgJixSpinData), 1) << "nothing else while the machine is entered again";
    EXPECT_FALSE(m_pJix->IsIdle()) << "the coin button waits for the machine";
    EXPECT_FALSE(m_pJix->RequestCoinIn(false));

    // The machine's state comes back (two spins left); the old request's answer is nobody's.
    Client().Deliver(EnterAnswer("e8030000 02000000 00000000"));
    EXPECT_EQ(Demo().m_nSpinsLeft, 2);
    Client().Deliver(Hex("1200 01 2a00 e8030000 02000000 00000000 01 " + ZeroBlock()));
    EXPECT_EQ(Link().m_bSpinDataHeld, 0);
    ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 2, 100)) << "the round starts afresh";

    // Unanswered again: entered again, up to three times in a row; the next wait loses it.
    for (int reenter = 2; reenter <= CGameRequests::kMaxReenters; ++reenter) {
        SCOPED_TRACE(reenter);
        ASSERT_TRUE(RunUntilSent(MsgJixEnter, reenter, 15500));
        EXPECT_FALSE(m_pJix->IsOutOfCredit());
        Client().Deliver(EnterAnswer("e8030000 02000000 00000000"));
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, reenter + 1, 100));
    }
    Run(15500);
    EXPECT_EQ(Count(MsgJixEnter), CGameRequests::kMaxReenters) << "not in a loop";
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText));
    EXPECT_TRUE(m_pJix->IsOutOfCredit());
    const size_t sent = m_sender.sent.size();
    PressAutoPlay(true);
    Run(60000);
    EXPECT_FALSE(m_pJix->RequestCoinIn(false));
    EXPECT_EQ(m_sender.sent.size(), sent) << "a lost machine asks for nothing";
}

// A server that grants every play start (16) and spin (18) and never lets the round finish: it
// refuses the spin end (19) or the game finish (22), or leaves the game finish unanswered, for
// 180 s of game time with auto play on. Refused, the request is given up; unanswered, the machine
// is entered again and plays on, and the play starts, spins and spin ends answered between the
// re-enters do not end their count. Either way the player is told, auto play stops, the machine
// can be changed, and the machine is not held in a loop of rounds and re-enters.
TEST_F(JixRequestsTest, AServerThatNeverLetsARoundFinishStopsTheMachine)
{
    const EndlessCycleCase cases[] = {
        {"spin end refused", MsgJixSpinEnd, {0}, CJix::kGivenUpText},
        {"game finish refused", MsgJixGameFin, {0}, CJix::kGivenUpText},
        {"game finish never answered", MsgJixGameFin, {}, CGameBase::kMachineLostText},
    };
    for (const EndlessCycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's server is a new one: the machine owes it nothing.
        g_MachineDuties.Reset();
        FreshGame();
        EndlessCycleServer server({1, 42, 1000000, 0, 0});
        server.Replace(c.id, c.refusal);
        size_t answered = 0;
        auto answer = [&] {
            while (answered < m_sender.sent.size()) {
                const jix_test::SentRequest r = m_sender.sent[answered++];
                for (const Bytes& body : server.Answer(r.wId, r.wId == MsgJixBonus, r.dwValue))
                    Client().Deliver(body);
            }
        };
        for (const Bytes& body : server.Answer(MsgJixEnter))
            Client().Deliver(body);
        ASSERT_TRUE(m_pJix->IsStarted());
        PressAutoPlay(true);
        ASSERT_EQ(m_pJix->m_bAutoPlay, 1);
        for (uint32_t t = 0; t < 180000; t += 17) {
            m_clock.Advance(17);
            m_pJix->Frame(0.017f);
            answer();
        }
        EXPECT_GE(Count(MsgJixSpinData), 1);
        EXPECT_LE(Count(MsgJixEnter), int(CGameRequests::kMaxReenters)) << "not a loop of them";
        EXPECT_LE(Count(MsgJixSpinData), Count(MsgJixEnter) + 1);
        EXPECT_TRUE(BoxShows(c.told));
        EXPECT_FALSE(m_pLobby->GetDeckPanel(1)->IsAutoPlayOn()) << "auto play stops";
        EXPECT_EQ(m_pJix->m_bAutoPlay, 0);
        Box()->Show(false);
        m_pLobby->OpenMachineSelect(1);
        EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다.")) << "the machine can be changed";
        m_pLobby->GetMachineSelect()->Show(false);
    }
}

TEST_F(JixRequestsTest, AFirstEnterNeverSentIsAskedAgainAndAReenterWithoutAnswerLosesTheMachine)
{
    // The deck's enter went nowhere (the client was not connected): 15 s later it is asked again.
    ASSERT_FALSE(m_pJix->IsStarted());
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15100));
    Client().Deliver(EnterAnswer());
    EXPECT_TRUE(m_pJix->IsStarted());
    EXPECT_EQ(Demo().m_nCredit, 1000);

    // A coin-in never answered held the coin button for good: the machine is entered again,
    // and its state frees the button.
    ASSERT_TRUE(m_pJix->RequestCoinIn(false));
    EXPECT_FALSE(m_pJix->IsIdle());
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 2, 15100));
    Client().Deliver(EnterAnswer());
    EXPECT_TRUE(m_pJix->IsIdle());
    EXPECT_FALSE(m_pJix->IsOutOfCredit());

    // A machine entered normally: its unanswered coin-in makes it ask once more, and an enter
    // answer that never comes loses it; one arriving after that changes nothing.
    FreshGame();
    Enter();
    ASSERT_TRUE(m_pJix->RequestCoinIn(false));
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15100));
    EXPECT_FALSE(m_pJix->IsOutOfCredit()) << "not while it waits for the machine";
    Run(15100);
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText));
    EXPECT_TRUE(m_pJix->IsOutOfCredit());
    Client().Deliver(EnterAnswer());
    EXPECT_TRUE(m_pJix->IsOutOfCredit()) << "an answer after the machine was lost changes nothing";
    EXPECT_EQ(Count(MsgJixEnter), 1);
}

// The machine is entered again after an unanswered coin-in, and the enter answer is cut short or
// holds a stop or strip set out of range: that is no state of the machine. The game keeps what it
// showed (credit 1000, two spins, score 7000), the player is told and may change the machine. An
// enter answer cut short to the first enter counts as none: the game asks once more 15 s later.
TEST_F(JixRequestsTest, AShortOrMalformedEnterAnswerIsNoStateOfTheMachine)
{
    const std::string meters = "e8030000 02000000 581b0000";  // 1000, 2, 7000
    std::string outOfRange = ZeroBlock();
    outOfRange.replace(24 * 2, 8, "17000000");  // reel 0 stops at 23
    std::string badSet = ZeroBlock();
    badSet.replace(164 * 2, 8, "08000000");  // strip set 8
    struct Case {
        const char* name;
        Bytes answer;
    };
    const Case cases[] = {
        {"meters only", Hex("0e00 01 2a00 00000000 00000000 00000000")},
        {"a block one byte short",
         Hex("0e00 01 2a00 00000000 00000000 00000000" + ZeroBlock().substr(2))},
        {"a stop out of range", Hex("0e00 01 2a00 00000000 00000000 00000000" + outOfRange)},
        {"a strip set out of range", Hex("0e00 01 2a00 00000000 00000000 00000000" + badSet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter(meters);
        ASSERT_TRUE(m_pJix->RequestCoinIn(false));
        ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15100));
        Client().Deliver(c.answer);
        EXPECT_EQ(Demo().m_nCredit, 1000);
        EXPECT_EQ(Demo().m_nSpinsLeft, 2);
        EXPECT_EQ(Demo().m_nScore, 7000);
        EXPECT_EQ(Demo().m_nScoreShown, 7000);
        EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText));
        EXPECT_TRUE(m_pJix->IsOutOfCredit());
        const size_t sent = m_sender.sent.size();
        PressAutoPlay(true);
        Run(20000);
        EXPECT_EQ(m_sender.sent.size(), sent) << "a lost machine asks for nothing";
    }

    FreshGame();
    Client().Deliver(Hex("0e00 01 2a00 e8030000 02000000 581b0000"));
    EXPECT_FALSE(m_pJix->IsStarted());
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15100));
    Enter(meters);
    EXPECT_EQ(Demo().m_nScore, 7000);
    EXPECT_FALSE(Box()->IsVisible());
}

}  // namespace

// An answer cut short anywhere after its machine key is a refusal of the request it answers: the
// game's meters, round and tickets, the machine row, the money, the gift tickets and the lobby's
// labels stay as they were, and the request is asked again; the whole answer then applies. No
// field is read from another's bytes (a cut score's byte as the bonus flag), and no missing field
// reads as a value (a paid ticket, a credit of 0).
TEST_F(JixRequestsTest, ACutAnswerIsARefusalThatWritesNothing)
{
    auto stopTicks = [this] { Demo().m_nEngineState = CDemo::kEngineIdle; };
    auto askedAgain = [this](uint16_t id) {
        return [this, id] { return RunUntilSent(id, 2, 3500); };
    };
    auto row = [](int32_t credit, int32_t win, int32_t score) {
        return [=] {
            const CMachineState& r = g_MachineTable.m_aRows[1];
            return r.m_nCredit == credit && r.m_nWin == win && r.m_nScore == score;
        };
    };
    const std::string meters = "e8030000 02000000 b80b0000";  // credit 1000, 2 spins, score 3000
    const std::string noSpins = "e8030000 00000000 b80b0000";
    struct Case {
        const char* name;
        std::string enter;  // the machine's meters
        std::function<void()> ask;
        Bytes cut;
        std::function<bool()> askedAgain;
        Bytes whole;
        std::function<bool()> applied;
    };
    const Case cases[] = {
        {"coin-in 15 accepted, cut before the credit", meters,
         [this] { ASSERT_TRUE(m_pJix->RequestCoinIn(false)); }, Hex("0f00 00 10270000 01 2a00"),
         [this] { return m_pJix->RequestCoinIn(false); }, Hex("0f00 00 10270000 01 2a00 f82a0000"),
         [this] { return Demo().m_nCredit == 11000 && g_MachineTable.m_nMoney == 10000; }},
        {"play start 16 cut after the key", noSpins,
         [this] {
             PressAutoPlay(true);
             ASSERT_TRUE(RunUntilSent(MsgJixPlayStart, 1, 1000));
         },
         Hex("1000 01 2a00"), askedAgain(MsgJixPlayStart),
         Hex("1000 01 2a00 01 00000000 84030000 01000000 b80b0000"), row(900, 1, 3000)},
        {"spin data 18 cut after the key", meters,
         [this] { ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 1000)); }, Hex("1200 01 2a00"),
         askedAgain(MsgJixSpinData), Hex("1200 01 2a00 " + meters + " 01 " + ZeroBlock()),
         [this] { return Link().m_bSpinDataHeld == 1; }},
        {"game finish 22 cut after its flag", meters,
         [this, stopTicks] {
             stopTicks();
             ASSERT_TRUE(Link().ReqGameFin());
         },
         Hex("1600 01 2a00 01"), askedAgain(MsgJixGameFin),
         Hex("1600 01 2a00 01 84030000 01000000 1c0c0000"), row(900, 1, 3100)},
        {"bonus 17 refused, cut inside its score", noSpins,
         [this, stopTicks] {
             stopTicks();
             Demo().DecideBonus(3);
         },
         Hex("1100 01 2a00 e8030000 00000000 b80b"), askedAgain(MsgJixBonus),
         Hex("1100 01 2a00 84030000 00000000 1c0c0000 01 64000000"), row(900, 0, 3100)},
        {"ticket-out 20 cut inside its score", "00000000 00000000 10270000",
         [this] { ASSERT_TRUE(RunUntilSent(MsgJixTicketOut, 1, 2400)); },
         Hex("1400 01 2a00 00000000 00000000 1027"), askedAgain(MsgJixTicketOut),
         Hex("1400 01 2a00 00000000 00000000 88130000 01 0a000000"),
         [this] {
             return g_MachineTable.m_nGiftTickets == 10 &&
                    m_pLobby->GetInfo()->GetTicketLabel()->GetText() == "10";
         }},
    };
    // The game's meters, round and tickets (the digits on their way to the meters are the
    // refusal's to move).
    auto game = [this] {
        const CDemo& d = Demo();
        return std::vector<int64_t>{
            d.m_nCredit,          d.m_nSpinsLeft,        d.m_nScore,        d.m_nWinSum,
            d.m_bTicketWanted,    d.m_nTicketsPaid,      Link().m_bPlaying, Link().m_bSpinDataHeld,
            m_pJix->m_nTotalGift, m_pJix->m_nTotalTicket};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter(c.enter);
        HoldGiftTickets(9);
        c.ask();
        ExpectCutAnswerRefused(game, c.cut, c.askedAgain, c.whole, c.applied);
    }
}

// A deck swap (108) cut right after machine 42's number, then spin data (18) cut after its key: the
// row keeps credit 1000 and 2 spins, the cut 18 is a refusal that shows what the row holds, and
// the spin data is asked again; no credit or spins of 0 that no answer carried stop the machine.
TEST_F(JixRequestsTest, ACutSwapThenACutSpinDataKeepTheMetersAndAskAgain)
{
    Enter();
    ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 1000));
    Client().Deliver(Hex("6c00 00 01 2a00"));
    const CMachineState& row = g_MachineTable.m_aRows[1];
    EXPECT_EQ(row.m_nCredit, 1000);
    EXPECT_EQ(row.m_nWin, 2);
    Client().Deliver(Hex("1200 01 2a00"));
    EXPECT_EQ(Demo().m_nCredit, 1000);
    EXPECT_EQ(Demo().m_nSpinsLeft, 2);
    EXPECT_TRUE(RunUntilSent(MsgJixSpinData, 2, 3500)) << "the refusal is asked again";
}

// A win presentation that ends before the count-up has moved the whole win: while the game-fin
// answer is awaited, the score shows what the spin leads to (the saved score and the pending win,
// capped), never a value between that no answer carried.
TEST_F(JixRequestsTest, ACountUpThePresentationCutsShortShowsTheScoreTheSpinLeadsTo)
{
    struct Case {
        int32_t length;  // the presentation's ticks
        int32_t saved;
        int32_t win;
        int32_t shown;
    };
    for (const Case& c :
         {Case{300, 0, 600, 600}, Case{300, 1200, 900, 2100}, Case{300, 19900, 600, 20000}}) {
        SCOPED_TRACE(c.length);
        FreshGame();
        Enter("e8030000 02000000 00000000");  // two spins
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
        Client().Deliver(SpinDataAnswer(1, uint32_t(c.saved), WonSpin(c.win, c.saved, c.length)));
        ASSERT_EQ(Link().m_bSpinDataHeld, 1);
        ASSERT_TRUE(RunUntilSent(MsgJixGameFin, 1, 60000));
        Run(2000);
        EXPECT_EQ(Demo().m_nScoreShown, c.shown) << c.saved << " + " << c.win;
    }
}

// The server's meters taken while a spin's win waits to count up (a play start refused at the
// score's cap, then the ticket-out it calls for paid, before the spin plays or during its
// presentation): the score shows what the server sent from then on. The win counts up from there
// to the server's score and the part of the win it has not booked (all of it, or none when the
// spin data's score held it), never from the score the spin data carried before them, nor to
// where that count-up would have ended.
TEST_F(JixRequestsTest, MetersTakenBeforeTheCountUpEndItAtTheServersScore)
{
    struct Case {
        const char* name;
        bool duringThePresentation;
        bool bookedWithSpinData;
        int32_t end;  // the score shown once the spin's win is presented
    };
    const Case cases[] = {
        {"before the spin plays, booked with the spin data", false, true, 0},
        {"during the presentation, booked with the spin data", true, true, 0},
        {"before the spin plays, booked later", false, false, 5000},
        {"during the presentation, booked later", true, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 02000000 00000000");  // two spins, score 0
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
        Client().Deliver(
            SpinDataAnswer(1, c.bookedWithSpinData ? 15000 : 10000, WonSpin(5000, 10000, 600)));
        ASSERT_EQ(Link().m_bSpinDataHeld, 1);
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MsgJixPlayStart, 1, 100));
        for (uint32_t t = 0; c.duringThePresentation && t < 3000 && Demo().m_nSpinPhase != 30;
             t += 17)
            Run(17);
        ASSERT_EQ(Demo().m_nSpinPhase == 30, c.duringThePresentation);
        Client().Deliver(Hex("1000 01 2a00 00 e8030000 01000000 204e0000"));
        ASSERT_TRUE(RunUntilSent(MsgJixTicketOut, 1, 5000));
        ASSERT_LT(Demo().m_nStopTick, 600) << "before the count-up";
        Client().Deliver(Hex("1400 01 2a00 e8030000 00000000 00000000 01 02000000"));
        ASSERT_EQ(Demo().m_nScoreShown, 0);
        int32_t nMostShown = 0;
        int32_t nLast = 0;
        bool bWentBack = false;
        for (uint32_t t = 0; t < 60000 && Count(MsgJixGameFin) == 0; t += 17) {
            Run(17);
            nMostShown = std::max(nMostShown, Demo().m_nScoreShown);
            bWentBack = bWentBack || Demo().m_nScoreShown < nLast;
            nLast = Demo().m_nScoreShown;
        }
        ASSERT_EQ(Count(MsgJixGameFin), 1);
        EXPECT_EQ(nMostShown, c.end);
        EXPECT_EQ(Demo().m_nScoreShown, c.end);
        EXPECT_FALSE(bWentBack);
    }
}

// Each whole answer that carries the score, arriving while a spin's win counts up (10000 saved,
// 5000 to count), ends the count-up at the score it carries; an answer cut short changes nothing,
// also when the spin data's score is the one before the win. Sampled on every frame, the score
// shown never goes back, and once the presentation is over it is the server's score.
TEST_F(JixRequestsTest, AnAnswerDuringTheCountUpNeverTakesTheScoreShownBack)
{
    struct Case {
        const char* name;
        uint16_t id;                // the request answered
        int32_t spinScore;          // the spin data's score
        int32_t length;             // the presentation's ticks
        std::function<void()> ask;  // asks mid count-up (none: the spin end held since the reels
                                    // stopped, or the enter it brings 15 s later)
        std::string answer;         // the answer's body after the machine key
        int32_t end;                // the score shown once the presentation is over
    };
    const std::string meters = "e8030000 00000000 ";  // credit 1000, no spins, then the score
    const Case cases[] = {
        {"enter 14, the spin end unanswered for 15 s", MsgJixEnter, 15000, 1500, nullptr,
         "0e00 01 2a00 " + meters + "8c3c0000" + ZeroBlock(), 15500},
        {"play start 16 granted, paid from the score", MsgJixPlayStart, 15000, 600,
         [this] { PressAutoPlay(true); }, "1000 01 2a00 01 64000000 " + meters + "343a0000", 14900},
        {"play start 16 refused", MsgJixPlayStart, 15000, 600, [this] { PressAutoPlay(true); },
         "1000 01 2a00 00 " + meters + "983a0000", 15000},
        {"bonus 17 granted, 500", MsgJixBonus, 15000, 600, [this] { Demo().DecideBonus(4); },
         "1100 01 2a00 " + meters + "8c3c0000 01 f4010000", 15500},
        {"spin end 19", MsgJixSpinEnd, 15000, 600, nullptr,
         "1300 01 2a00 01 " + meters + "8c3c0000", 15500},
        {"ticket-out 20 refused", MsgJixTicketOut, 15000, 600,
         [this] { ASSERT_TRUE(Link().ReqTicketOut()); },
         "1400 01 2a00 " + meters + "8c3c0000 00 00000000", 15500},
        {"game finish 22", MsgJixGameFin, 15000, 600, [this] { ASSERT_TRUE(Link().ReqGameFin()); },
         "1600 01 2a00 01 " + meters + "8c3c0000", 15500},
        {"play start 16 cut, the spin data's score before the win", MsgJixPlayStart, 10000, 600,
         [this] { PressAutoPlay(true); }, "1000 01 2a00", 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 01000000 10270000");  // one spin, score 10000
        ShownScore shown{Demo().m_nScoreShown, ""};
        auto runUntil = [&](const std::function<bool()>& done, uint32_t ms) {
            for (uint32_t t = 0; t < ms && !done(); t += 17)
                FrameNoting(shown);
            return done();
        };
        ASSERT_TRUE(runUntil([this] { return Link().Outstanding(JixRequest::SpinData); }, 100));
        Client().Deliver(SpinDataAnswer(0, uint32_t(c.spinScore), WonSpin(5000, 10000, c.length)));
        ASSERT_TRUE(runUntil([this] { return Demo().m_nScoreShown > 10000; }, 30000))
            << "the count-up runs";
        ASSERT_TRUE(Link().Outstanding(JixRequest::SpinEnd)) << "held since the reels stopped";
        if (c.ask)
            c.ask();
        ASSERT_TRUE(runUntil([&] { return Link().Awaits(c.id); }, 20000));
        ASSERT_GT(Demo().m_nPendingWin, 0) << "the answer comes mid count-up";
        Client().Deliver(Hex(c.answer));
        ASSERT_TRUE(runUntil([this] { return Demo().m_nSpinPhase != 30; }, 20000));
        EXPECT_EQ(Demo().m_nScoreShown, c.end) << "once the presentation is over";

        // The server answers what is still awaited with the same score.
        for (const char* head : {"1300 01 2a00 01 ", "1600 01 2a00 01 "}) {
            Bytes body = Hex(head + meters);
            U32(body, uint32_t(c.end));
            Client().Deliver(body);
        }
        runUntil([] { return false; }, 1000);
        EXPECT_EQ(Demo().m_nScoreShown, c.end);
        EXPECT_EQ(shown.wentBack, "") << "the score shown went back";
    }
}

// A spin winning 5000 over a score of 10000, against a server that books the win with the spin
// data (18), at the spin end (19) or at the game finish (22), and an answer carrying the server's
// score while the reels still turn (a granted bonus of 500: its amount shows at once) or while the
// win counts up (a play start granted from the credit). Sampled on every frame: the win shows
// only once the last reel has stopped, counted up from the score before it to the server's score
// with the win (the bonus counted once); the score shown never goes back.
TEST_F(JixRequestsTest, AWinShowsOnceItsReelsStopWhicheverAnswerBringsTheScore)
{
    enum Books { kWithSpinData, kAtSpinEnd, kAtGameFin };
    struct Case {
        const char* name;
        Books books;
        bool bonusWhileReelsTurn;  // else a play start during the count-up
    };
    const Case cases[] = {
        {"books with 18, a bonus while the reels turn", kWithSpinData, true},
        {"books at 19, a bonus while the reels turn", kAtSpinEnd, true},
        {"books at 22, a bonus while the reels turn", kAtGameFin, true},
        {"books with 18, a play start during the count-up", kWithSpinData, false},
        {"books at 19, a play start during the count-up", kAtSpinEnd, false},
        {"books at 22, a play start during the count-up", kAtGameFin, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 01000000 10270000");  // credit 1000, a spin, score 10000
        const int32_t nBonus = c.bonusWhileReelsTurn ? 500 : 0;
        const int32_t nBefore = 10000 + nBonus;
        const int32_t nAfter = nBefore + 5000;
        // The server's credit and score: the bonus once granted, the win once booked.
        int32_t nCredit = 1000;
        int32_t nServer = 10000;
        auto answer = [&](const std::string& head, const std::string& tail = "") {
            Bytes body = Hex(head);
            U32(body, uint32_t(nCredit));
            U32(body, 0);
            U32(body, uint32_t(nServer));
            const Bytes rest = Hex(tail);
            body.insert(body.end(), rest.begin(), rest.end());
            return body;
        };
        ShownScore shown{Demo().m_nScoreShown, ""};
        int32_t nMostWhileTurning = shown.last;
        bool bCountedUp = false;
        auto runUntil = [&](const std::function<bool()>& done, uint32_t ms) {
            for (uint32_t t = 0; t < ms && !done(); t += 17) {
                const int32_t n = FrameNoting(shown);
                // From the grant until the last reel stops (phase 40 waits for the game finish).
                const int32_t nPhase = Demo().m_nSpinPhase;
                const bool bTurning =
                    (nPhase == 0 && Link().m_bSpinDataHeld) || nPhase == 10 || nPhase == 20 ||
                    (nPhase == 30 && Demo().m_nStopTick <= CDemo::kAllReelsStopped);
                if (bTurning)
                    nMostWhileTurning = std::max(nMostWhileTurning, n);
                bCountedUp = bCountedUp || (n > nBefore && n < nAfter);
            }
            return done();
        };
        ASSERT_TRUE(runUntil([this] { return Link().Outstanding(JixRequest::SpinData); }, 100));
        if (c.books == kWithSpinData)
            nServer += 5000;
        Client().Deliver(SpinDataAnswer(0, uint32_t(nServer), WonSpin(5000, 10000, 600)));
        ASSERT_EQ(Link().m_bSpinDataHeld, 1);
        if (c.bonusWhileReelsTurn) {
            ASSERT_TRUE(runUntil([this] { return Demo().m_nSpinPhase == 20; }, 3000));
            Demo().DecideBonus(4);
            ASSERT_TRUE(Link().Awaits(MsgJixBonus));
            nServer += nBonus;
            Client().Deliver(answer("1100 01 2a00", "01 f4010000"));
            EXPECT_EQ(Demo().m_nScoreShown, nBefore) << "the bonus shows, the win not yet";
        } else {
            ASSERT_TRUE(runUntil([this] { return Demo().m_nScoreShown > 10000; }, 30000))
                << "the count-up runs";
            PressAutoPlay(true);
            ASSERT_TRUE(runUntil([this] { return Link().Awaits(MsgJixPlayStart); }, 2000));
            ASSERT_GT(Demo().m_nPendingWin, 0) << "the answer comes mid count-up";
            nCredit -= 100;
            Client().Deliver(answer("1000 01 2a00 01 00000000"));
        }
        ASSERT_TRUE(runUntil([this] { return Link().Awaits(MsgJixSpinEnd); }, 30000));
        if (c.books == kAtSpinEnd)
            nServer += 5000;
        Client().Deliver(answer("1300 01 2a00 01"));
        ASSERT_TRUE(runUntil([this] { return Link().Awaits(MsgJixGameFin); }, 30000));
        EXPECT_EQ(Demo().m_nScoreShown, nAfter) << "the win counted up whole";
        if (c.books == kAtGameFin)
            nServer += 5000;
        Client().Deliver(answer("1600 01 2a00 01"));
        runUntil([] { return false; }, 1000);
        EXPECT_EQ(Demo().m_nScoreShown, nAfter);
        EXPECT_EQ(nMostWhileTurning, nBefore) << "no win shown while the reels turn";
        EXPECT_TRUE(bCountedUp) << "the win counted up";
        EXPECT_EQ(shown.wentBack, "") << "the score shown went back";
    }
}

// A spin whose end the server confirmed (19 accepted) when the game enters the machine again: an
// answer of another request is late while the win is still presented, or the game finish (22)
// itself goes unanswered. The 22 is owed: it goes out once after the enter answer, and no spin
// starts before its answer. Against a server that books the win at the 22, and one that settled it
// at the enter (and refuses the owed 22, which then ends the round with nothing told), the score
// shown is the server's after the enter and after the 22, and the win counts once.
TEST_F(JixRequestsTest, AConfirmedSpinsGameFinishOutlivesAReenterAndItsWinCountsOnce)
{
    struct Case {
        const char* name;
        bool settledAtEnter;
        bool duringPresentation;
    };
    const Case cases[] = {
        {"books at 22, a late bonus answer during the presentation", false, true},
        {"books at 22, 22 unanswered", false, false},
        {"settled at the enter, a late bonus answer during the presentation", true, true},
        {"settled at the enter, 22 unanswered", true, false},
    };
    const std::string kBefore = "e8030000 01000000 00000000";  // credit 1000, a spin, score 0
    const std::string kAfter = "e8030000 01000000 88130000";   // score 5000: the win booked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 02000000 00000000");
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
        CJixSpinData data = WonSpin(5000, 0, c.duringPresentation ? 3000 : 300);
        data.ScoreAfterWin = 5000;
        Client().Deliver(SpinDataAnswer(1, 0, data));  // the meters of kBefore
        ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, 1, 20000));
        Client().Deliver(Hex("1300 01 2a00 01 " + kBefore));
        ASSERT_EQ(Link().m_bSpinEnded, 1) << "the spin's end (19) accepted";
        if (c.duringPresentation) {
            ASSERT_TRUE(Link().ReqBonus(3));
        } else {
            ASSERT_TRUE(RunUntilSent(MsgJixGameFin, 1, 30000));
        }
        const int fins = Count(MsgJixGameFin);
        ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15500)) << "entered again";
        if (c.duringPresentation) {
            EXPECT_EQ(fins, 0) << "the win was still presented";
        }
        Client().Deliver(EnterAnswer(c.settledAtEnter ? kAfter : kBefore));
        EXPECT_EQ(Count(MsgJixGameFin), fins + 1)
            << "the owed game finish goes out once the machine is back";
        EXPECT_EQ(Demo().m_nScoreShown, c.settledAtEnter ? 5000 : 0) << "the enter's score";
        Run(2000);
        EXPECT_EQ(Demo().m_nScoreShown, c.settledAtEnter ? 5000 : 0) << "nothing on top";
        EXPECT_EQ(Count(MsgJixSpinData), 1) << "no spin before the 22's answer";

        Client().Deliver(c.settledAtEnter ? Hex("1600 01 2a00 00")
                                          : Hex("1600 01 2a00 01 " + kAfter));
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 2, 2000)) << "the machine plays on";
        EXPECT_EQ(Demo().m_nScore, 5000);
        EXPECT_EQ(Demo().m_nScoreShown, 5000) << "the win counted once";
        EXPECT_EQ(Demo().m_nCreditShown, 1000);
        EXPECT_EQ(Count(MsgJixGameFin), fins + 1) << "sent once";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A granted spin whose end is not confirmed when the game enters the machine again: its spin end
// (19) goes unanswered, or the coin's bonus answer is late while its reels still turn. The spin is
// the server's outcome: after the enter answer its round goes on (the 19, then the 22 once the 19
// is accepted), and its win counts once, whether the server booked it with the spin data, took
// the forgotten 19 and booked it there, or books it at the 22. A server that voided the spin
// refuses the 19: the enter's meters stand, no win shows, no 22 goes out and the machine plays on.
TEST_F(JixRequestsTest, AGrantedSpinsRoundGoesOnAcrossAReenterAndItsWinCountsOnce)
{
    enum class Books { With18, At19, At22, Voided };
    struct Case {
        const char* name;
        Books books;
        bool reelsTurning;      // the bonus answer late while the reels turn; else the 19's
        bool cutFirst = false;  // the carried 19's first answer cut short: asked again
    };
    const Case cases[] = {
        {"books with 18, 19 unanswered", Books::With18, false},
        {"took the forgotten 19 and booked it there", Books::At19, false},
        {"books at 22, 19 unanswered", Books::At22, false},
        {"voided at the enter, 19 unanswered", Books::Voided, false},
        {"books with 18, a late bonus while the reels turn", Books::With18, true},
        {"books at 22, a late bonus while the reels turn", Books::At22, true},
        {"voided at the enter, a late bonus while the reels turn", Books::Voided, true},
        {"books at 22, the carried 19's answer cut short", Books::At22, false, true},
    };
    const std::string kBefore = "e8030000 01000000 00000000";  // credit 1000, a spin, score 0
    const std::string kAfter = "e8030000 01000000 88130000";   // score 5000: the win booked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Enter("e8030000 02000000 00000000");
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
        CJixSpinData data = WonSpin(5000, 0, 300);
        data.ScoreAfterWin = 5000;
        Client().Deliver(SpinDataAnswer(1, c.books == Books::With18 ? 5000 : 0, data));
        if (c.reelsTurning) {
            for (uint32_t t = 0; t < 3000 && Demo().m_nSpinPhase != 20; t += 17)
                Run(17);
            ASSERT_EQ(Demo().m_nSpinPhase, 20) << "the reels turn";
            ASSERT_TRUE(Link().ReqBonus(3));
        } else {
            ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, 1, 20000));
        }
        ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15500)) << "entered again";
        // The round's end may have asked for the finish beside the unanswered spin end.
        const int fins = Count(MsgJixGameFin);
        const bool booked = c.books == Books::With18 || c.books == Books::At19;
        Client().Deliver(EnterAnswer(booked ? kAfter : kBefore));
        EXPECT_EQ(Demo().m_nScore, booked ? 5000 : 0) << "the enter's score";
        const int ends = Count(MsgJixSpinEnd);
        ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, ends + 1, 30000)) << "the spin's round goes on";
        EXPECT_EQ(Count(MsgJixGameFin), fins) << "the 22 waits for the 19's answer";
        if (c.cutFirst) {
            Client().Deliver(Hex("1300 01 2a00 01 e8030000"));
            EXPECT_EQ(Link().m_bSpinDataHeld, 1) << "a cut answer voids nothing";
            ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, ends + 2, 3000)) << "asked again";
        }

        if (c.books == Books::Voided) {
            Client().Deliver(Hex("1300 01 2a00 00"));
            EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
            EXPECT_EQ(Demo().m_nScoreShown, 0) << "no win shown";
            ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 2, 2000)) << "the machine plays on";
            EXPECT_EQ(Count(MsgJixGameFin), fins) << "nothing to finish";
            EXPECT_EQ(Demo().m_nScoreShown, 0);
            EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
            continue;
        }
        Client().Deliver(Hex("1300 01 2a00 01 " + (c.books == Books::At22 ? kBefore : kAfter)));
        ASSERT_TRUE(RunUntilSent(MsgJixGameFin, fins + 1, 30000));
        EXPECT_EQ(Demo().m_nScoreShown, 5000) << "the win counted up once";
        Client().Deliver(Hex("1600 01 2a00 01 " + kAfter));
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 2, 2000)) << "the machine plays on";
        EXPECT_EQ(Demo().m_nScore, 5000);
        EXPECT_EQ(Demo().m_nScoreShown, 5000) << "the win counted once";
        EXPECT_EQ(Count(MsgJixGameFin), fins + 1) << "sent once after the enter";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A win's spin end accepted (19), its game finish (22) and the re-enter after it unanswered: the
// machine is lost. The player takes another machine on the deck, then this one again: the 22 is
// still owed, goes out once the machine is back, and no spin starts before its answer; the win
// counts once.
TEST_F(JixRequestsTest, AnOwedGameFinishOutlivesTheMachineLeftAndTakenAgain)
{
    const std::string kBefore = "e8030000 01000000 00000000";  // credit 1000, a spin, score 0
    const std::string kAfter = "e8030000 01000000 88130000";   // score 5000: the win booked
    Enter("e8030000 02000000 00000000");
    ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
    CJixSpinData data = WonSpin(5000, 0, 300);
    data.ScoreAfterWin = 5000;
    Client().Deliver(SpinDataAnswer(1, 0, data));  // the meters of kBefore
    ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, 1, 20000));
    Client().Deliver(Hex("1300 01 2a00 01 " + kBefore));
    ASSERT_TRUE(RunUntilSent(MsgJixGameFin, 1, 30000));
    ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15500)) << "entered again";
    Run(15500);
    ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));

    ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(1, 43, false)) << "another machine";
    TakeMachine();
    Enter(kBefore);
    EXPECT_EQ(Count(MsgJixGameFin), 1) << "the owed game finish goes out once the machine is back";
    Run(2000);
    EXPECT_EQ(Count(MsgJixSpinData), 0) << "no spin before the 22's answer";
    Client().Deliver(Hex("1600 01 2a00 01 " + kAfter));
    EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
    EXPECT_EQ(Demo().m_nScoreShown, 5000) << "the win counted once";
    EXPECT_EQ(Count(MsgJixGameFin), 1) << "sent once";
}

// A granted spin's end (19) and the re-enter after it unanswered: the machine is lost. The player
// takes another machine on the deck, then this one again: the server still expects the spin's end
// and finish. The 19 goes out once the machine is back, the 22 once the 19 is accepted, and no spin
// starts before; the win counts once. A server that voided the spin refuses the 19: the enter's
// meters stand, no 22 goes out and the machine plays on.
TEST_F(JixRequestsTest, AGrantedSpinsRoundOutlivesTheMachineLeftAndTakenAgain)
{
    const std::string kBefore = "e8030000 01000000 00000000";  // credit 1000, a spin, score 0
    const std::string kAfter = "e8030000 01000000 88130000";   // score 5000: the win booked
    for (const bool voided : {false, true}) {
        SCOPED_TRACE(voided ? "voided at the enter" : "kept");
        FreshGame();
        Enter("e8030000 02000000 00000000");
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
        CJixSpinData data = WonSpin(5000, 0, 300);
        data.ScoreAfterWin = 5000;
        Client().Deliver(SpinDataAnswer(1, 5000, data));  // booked with the spin data
        ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, 1, 20000));
        ASSERT_TRUE(RunUntilSent(MsgJixEnter, 1, 15500)) << "entered again";
        Run(15500);
        ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));

        ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(1, 43, false)) << "another machine";
        TakeMachine();
        Enter(voided ? kBefore : kAfter);
        EXPECT_EQ(Demo().m_nScoreShown, voided ? 0 : 5000) << "the enter's score";
        Run(2000);
        EXPECT_EQ(Count(MsgJixSpinEnd), 1) << "the spin's end goes out once the machine is back";
        EXPECT_EQ(Count(MsgJixGameFin), 0) << "the 22 waits for the 19's answer";
        EXPECT_EQ(Count(MsgJixSpinData), 0) << "no spin before the round ends";
        if (voided) {
            Client().Deliver(Hex("1300 01 2a00 00"));
            EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
            ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 2000)) << "the machine plays on";
            EXPECT_EQ(Count(MsgJixGameFin), 0) << "nothing to finish";
            EXPECT_EQ(Demo().m_nScoreShown, 0) << "no win shown";
            continue;
        }
        Client().Deliver(Hex("1300 01 2a00 01 " + kAfter));
        ASSERT_TRUE(RunUntilSent(MsgJixGameFin, 1, 2000));
        Client().Deliver(Hex("1600 01 2a00 01 " + kAfter));
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
        ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 2000)) << "the machine plays on";
        EXPECT_EQ(Demo().m_nScoreShown, 5000) << "the win counted once";
        EXPECT_EQ(Count(MsgJixGameFin), 1) << "sent once";
    }
}

// A spin end (19) refused: the server did not take the spin's end, so its game finish (22) waits
// for a 19 asked again (it may go right behind one awaiting its answer), never after the refused
// one alone, however long the 19 cannot go out again (the connection takes no request meanwhile).
// Once a 19 is accepted the 22 goes out, once.
TEST_F(JixRequestsTest, AGameFinishWaitsForItsSpinEndAccepted)
{
    const std::string kMetersAfter = "e8030000 01000000 88130000";  // score 5000
    Enter("e8030000 02000000 00000000");
    ASSERT_TRUE(RunUntilSent(MsgJixSpinData, 1, 100));
    CJixSpinData data = WonSpin(5000, 0, 300);
    data.ScoreAfterWin = 5000;
    Client().Deliver(SpinDataAnswer(1, 5000, data));
    ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, 1, 20000));
    ASSERT_EQ(Count(MsgJixGameFin), 0);
    Client().Deliver(Hex("1300 01 2a00 00"));
    m_sender.accept = false;
    for (uint32_t t = 0; t < 30000 && Demo().m_nSpinPhase != 40; t += 17)
        Run(17);
    ASSERT_EQ(Demo().m_nSpinPhase, 40) << "the round's end reached";
    Run(2000);
    EXPECT_EQ(Count(MsgJixGameFin), 0) << "a 22 after a refused 19";
    m_sender.accept = true;
    const int ends = Count(MsgJixSpinEnd);
    ASSERT_TRUE(RunUntilSent(MsgJixSpinEnd, ends + 1, 5000)) << "the spin end asked again";
    Client().Deliver(Hex("1300 01 2a00 01 " + kMetersAfter));
    ASSERT_TRUE(RunUntilSent(MsgJixGameFin, 1, 5000)) << "the 22 once the 19 was accepted";
    Client().Deliver(Hex("1600 01 2a00 01 " + kMetersAfter));
    EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the round ended";
    EXPECT_EQ(Count(MsgJixGameFin), 1) << "sent once";
    EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
}
