// Morvane requests a server leaves the machine stuck on unless the game asks again or lets go: the
// first enter never answered, a re-enter answered short or out of range, a ticket-out refused on a
// machine whose credit cannot play, spin data refused or cut short. A lobby deck hosts the real
// game; answers come as bodies through the program's protocol client; the game's clock is the only
// stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../morvane/morvane_fakes.h"
#include "CDXRadioButton.h"
#include "CDlgMachineSelect.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "GameFactory.h"
#include "endless_cycle_server.h"
#include "morvane_clocked_game.h"
#include "morvane_stepped_test.h"
#include "netclient_lobby_fixture.h"

using net_test::Hex;
using namespace netclient_test;

namespace {

SteppedClock& s_clock = MorvaneClock();

// Answer 23 for machine 42: credit, score and the record.
Bytes EnterAnswer(uint32_t credit, uint32_t score, const Bytes& record)
{
    Bytes b = Hex("1700 02 2a00");
    U32(b, credit);
    U32(b, score);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

// Answer 27: the machine's credit and score, the result (0 refused) and the gift tickets.
Bytes TicketOutAnswer(uint32_t credit, uint32_t score, uint8_t result)
{
    Bytes b = Hex("1b00 02 2a00");
    U32(b, credit);
    U32(b, score);
    U8(b, result);
    U32(b, 0);
    return b;
}

// Answer 25 for machine 42: credit, score and the flag (0 refused) then, when granted, the record.
Bytes SpinDataAnswer(uint32_t credit, uint32_t score, uint8_t granted, const Bytes& record = {})
{
    Bytes b = Hex("1900 02 2a00");
    U32(b, credit);
    U32(b, score);
    U8(b, granted);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

// A record of four A on the middle row that wins win.
Bytes WinningRecord(uint32_t win)
{
    Bytes record = MorvaneRecord(0, 1, 0, 1);
    for (size_t at : {size_t(20), size_t(44)})
        for (int k = 0; k < 4; ++k)
            record[at + k] = uint8_t(win >> (8 * k));
    return record;
}

class MorvaneRequestsTest : public MorvaneSteppedTest {
protected:
    void PressAutoPlay(bool on)
    {
        m_panel->GetAutoPlayRadio()->SetChecked(on);
        g_pWndMain->DispatchMessage(
            WM_DX_RADIO_SELECT,
            DXPackWidgetIds(m_panel->GetId(), m_panel->GetAutoPlayRadio()->GetId()), 0);
    }

    // The enter of a machine taken back is cut short: the game asks for it once more after the
    // answer wait, and that one is answered (by the caller).
    void TakeBackOnceAskedAgain()
    {
        Client().Deliver(Hex("1700 02 2a00 10270000 581b0000"));  // no record
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100)) << "asked once more";
    }

    // Three refusals of r in a row have been answered: 20 s later r went out no fourth time, no
    // enter was asked (a refusal is no silence), the player is told, auto play is off and the
    // machine may be changed.
    void ExpectGivenUp(MorvaneRequest r)
    {
        Run(20000);
        EXPECT_EQ(Count(r), 3) << "given up, not asked a fourth time";
        EXPECT_EQ(Count(MorvaneRequest::Enter), 0) << "a refusal is no silence";
        EXPECT_TRUE(BoxShows(CMorvaneMain::kGivenUpText));
        EXPECT_EQ(Game()->m_bAutoPlay, 0);
        EXPECT_TRUE(Game()->IsOutOfCredit()) << "the machine may be changed";
    }
};

// The deck's first enter is never answered: 15 s later the game asks for the machine once more,
// and when that is not answered either the player is told and the machine may be changed. An
// enter answer cut short counts as none.
TEST_F(MorvaneRequestsTest, AFirstEnterNeverAnsweredIsAskedOnceMoreThenThePlayerIsTold)
{
    for (const bool shortAnswer : {false, true}) {
        SCOPED_TRACE(shortAnswer ? "a short answer first" : "no answer");
        FreshGame();
        const uint32_t start = s_clock.m_dwNow;
        if (shortAnswer)
            Client().Deliver(Hex("1700 02 2a00 10270000 581b0000"));  // no record
        EXPECT_EQ(Game()->m_bFlag, 0);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
        EXPECT_GE(s_clock.m_dwNow - start, 15000u);
        Run(15100);
        EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText));
        EXPECT_TRUE(Game()->IsOutOfCredit()) << "the machine may be changed";
        Run(30000);
        EXPECT_EQ(Count(MorvaneRequest::Enter), 1) << "asked once more, not in a loop";

        // A whole enter answer arriving after that changes nothing: the machine stays lost.
        Box()->Show(false);
        const size_t sent = m_sender.m_Sent.size();
        Client().Deliver(EnterAnswer(3000, 0, MorvaneRecord(1, 2, 3, 4)));
        EXPECT_EQ(Game()->m_bFlag, 0) << "its time base does not start";
        EXPECT_EQ(Main().m_nCredit, 0) << "no credit shown";
        EXPECT_EQ(g_MachineTable.m_aRows[kDeck].m_nCredit, 0) << "nor written into the row";
        Run(20000);
        EXPECT_EQ(m_sender.m_Sent.size(), sent);
        EXPECT_FALSE(Box()->IsVisible());
        m_lobby->OpenMachineSelect(kDeck);
        EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다.")) << "the machine can still be changed";
        m_lobby->GetMachineSelect()->Show(false);
    }

    // The enter asked once more is answered: the machine starts.
    FreshGame();
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
    Client().Deliver(EnterAnswer(3000, 0, MorvaneRecord(1, 2, 3, 4)));
    EXPECT_EQ(Game()->m_bFlag, 1);
    EXPECT_EQ(Main().m_nCredit, 3000);
    EXPECT_EQ(Main().m_Rec.Array[3], 4);
    EXPECT_FALSE(Box()->IsVisible());
}

// A machine entered with credit 1000 and score 7000 on reels 5, 6, 7, 8 waits in vain for a coin
// and is entered again; the enter answer is cut short or holds a stop out of range. That is no
// state of the machine: the game keeps showing what it had, the player is told and may change
// the machine.
TEST_F(MorvaneRequestsTest, AShortOrMalformedAnswerToAReenterLosesTheMachine)
{
    struct Case {
        const char* name;
        Bytes answer;
    };
    Bytes cut = EnterAnswer(0, 0, MorvaneRecord(0, 0, 0, 0));
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"no record", Hex("1700 02 2a00 00000000 00000000")},
        {"a record one byte short", cut},
        {"a stop out of range", EnterAnswer(0, 0, MorvaneRecord(0, 0, 23, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 7000, MorvaneRecord(5, 6, 7, 8)));
        ASSERT_EQ(Game()->m_bFlag, 1);
        ASSERT_TRUE(Main().GetLink().ReqCoinIn(false));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
        Client().Deliver(c.answer);
        EXPECT_EQ(Main().m_nScore, 7000);
        EXPECT_EQ(Main().m_nCredit, 1000);
        EXPECT_EQ(Main().m_Rec.Array[0], 5);
        EXPECT_EQ(Main().m_Rec.Array[3], 8);
        EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText));
        EXPECT_TRUE(Game()->IsOutOfCredit());
        const size_t sent = m_sender.m_Sent.size();
        Run(20000);
        EXPECT_EQ(m_sender.m_Sent.size(), sent) << "a lost machine asks for nothing";
    }
}

// Auto play pressed on while the machine's enter waits for its answer (the game holds no meters
// yet): its first enter, or the one asked again after a cut answer. The switch stays on and the
// answer decides: meters that can play start a spin; meters that cannot, or the machine lost, turn
// it off.
TEST_F(MorvaneRequestsTest, AutoPlayPressedWhileTheEnterWaitsIsDecidedByItsAnswer)
{
    struct Case {
        const char* name;
        bool askedAgain;  // the first answer cut short: the press while the enter is asked again
        Bytes answer;
        bool plays;
    };
    const Bytes cut = Hex("1700 02 2a00 10270000 581b0000");  // no record
    const Case cases[] = {
        {"first enter, credit to play", false, EnterAnswer(3000, 0, MorvaneRecord(5, 6, 7, 8)),
         true},
        {"asked again, score to play", true, EnterAnswer(0, 300, MorvaneRecord(5, 6, 7, 8)), true},
        {"first enter, nothing to play with", false, EnterAnswer(0, 0, MorvaneRecord(5, 6, 7, 8)),
         false},
        {"asked again, cut short again: lost", true, cut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        PressAutoPlay(false);
        if (c.askedAgain)
            TakeBackOnceAskedAgain();
        PressAutoPlay(true);
        EXPECT_TRUE(m_panel->IsAutoPlayOn()) << "the switch holds while the enter waits";
        Run(1000);
        EXPECT_TRUE(m_panel->IsAutoPlayOn());
        Client().Deliver(c.answer);
        EXPECT_EQ(m_panel->IsAutoPlayOn(), c.plays);
        EXPECT_EQ(Game()->m_bAutoPlay, c.plays ? 1 : 0);
        EXPECT_EQ(RunUntilSent(MorvaneRequest::SpinData, 1, 3000), c.plays);
        EXPECT_EQ(BoxShows(CGameBase::kMachineLostText), c.answer == cut);
        Box()->Show(false);
    }
}

// Credit 0 and score 5000 on a bet-100 machine: the score cannot pay a spin, so it is due a ticket
// (27). The server refuses it three times: each refusal shows its picture and the ticket is asked
// again a second or more later; after the third the game stops, tells the player and lets the
// machine be changed. Switching auto play on asks again.
TEST_F(MorvaneRequestsTest, ARefusedTicketIsAskedAgainAtItsPaceThenThePlayerIsTold)
{
    Client().Deliver(EnterAnswer(0, 5000, MorvaneRecord(5, 6, 7, 8)));
    ASSERT_EQ(Main().TicketFlag, 1);
    PressAutoPlay(true);
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::TicketOut, 1, 4000));
    for (int refusal = 1; refusal <= 3; ++refusal) {
        SCOPED_TRACE(refusal);
        const uint32_t refusedAt = s_clock.m_dwNow;
        Client().Deliver(TicketOutAnswer(0, 5000, 0));
        EXPECT_EQ(Main().m_nTicketState, 2) << "the refusal's picture";
        if (refusal < 3) {
            EXPECT_FALSE(Game()->IsOutOfCredit());
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::TicketOut, refusal + 1, 5000));
            EXPECT_GE(m_sentAt.back() - refusedAt, 1000u);
        }
    }
    ExpectGivenUp(MorvaneRequest::TicketOut);

    // The player's press asks again; the ticket is paid and the machine plays on from its credit.
    Box()->Show(false);
    PressAutoPlay(true);
    EXPECT_FALSE(Game()->IsOutOfCredit());
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::TicketOut, 4, 3000));
    Client().Deliver(TicketOutAnswer(0, 0, 1));
    EXPECT_EQ(Main().giftpaid, 1);
    EXPECT_FALSE(Box()->IsVisible());
}

// Credit 1000 on a bet-100 machine with auto play on asks for spin data (25). The server answers
// it three times with a refusal, with an answer cut before its flag (the byte left of a cut
// meter is no grant), or with a grant whose record is cut: each counts as refused, no spin is
// played, and the data is asked again a second or more later; after the third the game stops
// asking, switches auto play off, tells the player and lets the machine be changed. Only the
// player's press asks again.
TEST_F(MorvaneRequestsTest, ASpinDataRefusedOrCutShortThreeTimesIsGivenUpUntilThePlayerPresses)
{
    struct Case {
        const char* name;
        Bytes answer;
    };
    // Score 300: its first byte, 0x2c, is where a cut answer's flag would be read from.
    const Bytes refused = SpinDataAnswer(1000, 300, 0);
    const Case cases[] = {
        {"refused", refused},
        {"cut inside the score", Bytes(refused.begin(), refused.begin() + 12)},
        {"cut after the credit", Bytes(refused.begin(), refused.begin() + 10)},
        {"granted, its record cut", SpinDataAnswer(1000, 300, 1, Bytes(40, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(5, 6, 7, 8)));
        ASSERT_EQ(Game()->m_bFlag, 1);
        PressAutoPlay(true);
        m_sentAt.clear();
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        for (int refusal = 1; refusal <= 3; ++refusal) {
            SCOPED_TRACE(refusal);
            const uint32_t refusedAt = s_clock.m_dwNow;
            Client().Deliver(c.answer);
            EXPECT_FALSE(Main().GetLink().Playing()) << "no spin was granted";
            EXPECT_FALSE(Main().GetLink().SpinDataReceived());
            if (refusal < 3) {
                ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, refusal + 1, 5000));
                EXPECT_GE(m_sentAt.back() - refusedAt, 1000u);
            }
        }
        ExpectGivenUp(MorvaneRequest::SpinData);

        // The player's press asks again.
        Box()->Show(false);
        PressAutoPlay(true);
        EXPECT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 4, 3000));
    }
}

// A refused spin-data answer (25) carries the machine's meters as the server holds them (a coin
// gone to a play elsewhere, a ticket paid): the deck shows them as the machine row does, and no
// spin starts; a grant then plays from them.
TEST_F(MorvaneRequestsTest, ARefusedSpinDataShowsTheMetersItCarried)
{
    Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(5, 6, 7, 8)));
    ASSERT_EQ(Game()->m_bFlag, 1);
    PressAutoPlay(true);
    ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
    Client().Deliver(SpinDataAnswer(900, 300, 0));
    const CMachineState& row = g_MachineTable.m_aRows[kDeck];
    EXPECT_EQ(row.m_nCredit, 900);
    EXPECT_EQ(row.m_nScore, 300);
    EXPECT_EQ(Main().m_nCredit, 900);
    EXPECT_EQ(Main().m_nDispCredit, 900) << "the deck shows the credit the row holds";
    EXPECT_EQ(Main().m_nScore, 300);
    EXPECT_EQ(Main().m_nDispScore, 300) << "the deck shows the score the row holds";
    EXPECT_FALSE(Main().GetLink().Playing()) << "no spin was granted";
}

// A server that grants every spin (25) and never lets the spin's cycle finish: it refuses the
// spin end (26) or the game finish (33), or leaves the game finish unanswered, for 180 s of game
// time with auto play on. Refused, the request is given up; unanswered, the machine is entered
// again and its state grants the next spin, and the spins and spin ends answered between the
// re-enters do not end their count. Either way the player is told, auto play stops, the machine can
// be changed, and the machine is not held in a loop of spins and re-enters.
TEST_F(MorvaneRequestsTest, AServerThatNeverLetsACycleFinishStopsTheMachine)
{
    const EndlessCycleCase cases[] = {
        {"spin end refused", 26, {0}, CMorvaneMain::kGivenUpText},
        {"game finish refused", 33, {0}, CMorvaneMain::kGivenUpText},
        {"game finish never answered", 33, {}, CGameBase::kMachineLostText},
    };
    for (const EndlessCycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's server is a new one: the machine owes it nothing.
        g_MachineDuties.Reset();
        FreshGame();
        EndlessCycleServer server({kKind, 42, 1000000, 0, 0});
        server.Replace(c.id, c.refusal);
        size_t answered = 0;
        auto answer = [&] {
            while (answered < m_sender.m_Sent.size())
                for (const Bytes& body : server.Answer(uint16_t(m_sender.m_Sent[answered++])))
                    Client().Deliver(body);
        };
        for (const Bytes& body : server.Answer(23))
            Client().Deliver(body);
        ASSERT_EQ(Game()->m_bFlag, 1);
        PressAutoPlay(true);
        ASSERT_EQ(Game()->m_bAutoPlay, 1);
        for (uint32_t t = 0; t < 180000; t += 17) {
            Frame();
            answer();
        }
        EXPECT_GE(Count(MorvaneRequest::SpinData), 1);
        EXPECT_LE(Count(MorvaneRequest::Enter), int(CGameRequests::kMaxReenters))
            << "not a loop of them";
        EXPECT_LE(Count(MorvaneRequest::SpinData), Count(MorvaneRequest::Enter) + 1);
        EXPECT_TRUE(BoxShows(c.told));
        EXPECT_FALSE(m_panel->IsAutoPlayOn()) << "auto play stops";
        EXPECT_EQ(Game()->m_bAutoPlay, 0);
        Box()->Show(false);
        m_lobby->OpenMachineSelect(kDeck);
        EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다.")) << "the machine can be changed";
        m_lobby->GetMachineSelect()->Show(false);
    }
}

// An answer cut short anywhere after its machine key is a refusal of the request it answers: the
// game's credit, score, win and ticket, the machine row, the money, the gift tickets and the
// lobby's labels stay as they were, and the request is asked again (a double-up card counts as
// refused, cut after any of its fields); the whole answer then applies. No missing field reads as
// a value: a ticket paid, a card that takes the stake, a credit or score of 0.
TEST_F(MorvaneRequestsTest, ACutAnswerIsARefusalThatWritesNothing)
{
    auto askedAgain = [this](MorvaneRequest r) {
        return [this, r] { return RunUntilSent(r, 2, 5000); };
    };
    struct Case {
        std::string name;
        uint32_t credit, score;  // the machine's meters
        std::function<void()> ask;
        Bytes cut;
        std::function<bool()> askedAgain;
        Bytes whole;
        std::function<bool()> applied;
    };
    std::vector<Case> cases = {
        {"coin-in 24 accepted, cut before the credit", 1000, 3000,
         [this] { ASSERT_TRUE(Main().GetLink().ReqCoinIn(false)); },
         Hex("1800 00 10270000 02 2a00"), [this] { return Main().GetLink().ReqCoinIn(false); },
         Hex("1800 00 10270000 02 2a00 f82a0000"),
         [this] { return Main().m_nCredit == 11000 && g_MachineTable.m_nMoney == 10000; }},
        {"ticket-out 27 cut after the key", 0, 5000,
         [this] {
             PressAutoPlay(true);
             ASSERT_TRUE(RunUntilSent(MorvaneRequest::TicketOut, 1, 4000));
         },
         Hex("1b00 02 2a00"), askedAgain(MorvaneRequest::TicketOut),
         Hex("1b00 02 2a00 00000000 00000000 01 0a000000"),
         [this] {
             return Main().giftpaid == 1 && g_MachineTable.m_nGiftTickets == 10 &&
                    m_lobby->GetInfo()->GetTicketLabel()->GetText() == "10";
         }},
        {"game finish 33 cut after its flag", 1000, 3000,
         [this] {
             PressAutoPlay(true);
             ASSERT_TRUE(Main().GetLink().ReqGameFin());
         },
         Hex("2100 02 2a00 01"), askedAgain(MorvaneRequest::GameFin),
         Hex("2100 02 2a00 01 84030000 1c0c0000"),
         [] {
             const CMachineState& row = g_MachineTable.m_aRows[kDeck];
             return row.m_nCredit == 900 && row.m_nScore == 3100;
         }},
    };
    // A win of 400 at stake on the double-up card (index 0, card 42, won, amount 800), its answer
    // cut after each of its fields: the flag missing, or the card's fields after it.
    const Bytes card = Hex("1e00 02 2a00 01 00000000 2a000000 01 20030000");
    const std::pair<size_t, const char*> cardCuts[] = {
        {5, "after the key"},   {6, "after its flag"},         {10, "after the index"},
        {14, "after the card"}, {15, "after the card's flag"}, {17, "inside the amount"},
    };
    for (const auto& [length, where] : cardCuts)
        cases.push_back(
            {std::string("double-up card 30 cut ") + where, 1000, 3000,
             [this] {
                 Main().m_nWinAmount = 400;
                 ASSERT_TRUE(Main().GetLink().ReqPerformanceValue(0, 1));
             },
             Bytes(card.begin(), card.begin() + long(length)),
             [this] {
                 return !Main().GetLink().ValueRequested() && Main().m_nValueState == 2 &&
                        Main().GetLink().ReqPerformanceValue(0, 1);
             },
             card, [this] { return Main().m_nScore == 3400 && Main().m_nWinAmount == 800; }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(c.credit, c.score, MorvaneRecord(5, 6, 7, 8)));
        ASSERT_EQ(Game()->m_bFlag, 1);
        HoldGiftTickets(9);
        c.ask();
        const auto game = [this] {
            CMorvaneMain& m = Main();
            // The ticket's picture is the refusal's to show.
            return std::vector<int64_t>{m.m_nCredit,  m.m_nScore,     m.m_nWinAmount,  m.giftpaid,
                                        m.TicketFlag, m.m_nValueFlag, m.m_Rec.Array[0]};
        };
        ExpectCutAnswerRefused(game, c.cut, c.askedAgain, c.whole, c.applied);
    }
}

}  // namespace

namespace {

// A spin winning 3000 over a score of 1000, against a server that books the win with the spin
// data (25) and one that books it at the game finish (33), the spin paid from the credit or from
// the score. Sampled on every step: the win shows only once the fourth reel has stopped, counted
// up from the score before it to the server's score with the win; the score shown never goes
// back.
TEST_F(MorvaneRequestsTest, AWinShowsOnceItsReelsStopAndCountsUpWhicheverAnswerBooksIt)
{
    struct Case {
        const char* name;
        bool bookedWithSpinData;
        bool paidFromScore;
    };
    const Case cases[] = {
        {"books with 25, paid from the credit", true, false},
        {"books at 33, paid from the credit", false, false},
        {"books with 25, paid from the score", true, true},
        {"books at 33, paid from the score", false, true},
    };
    constexpr int32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(uint32_t(kWin));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        const int32_t nCredit = c.paidFromScore ? 0 : 1000;
        Client().Deliver(EnterAnswer(uint32_t(nCredit), 1100, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        const int32_t nCreditAfter = c.paidFromScore ? 0 : 900;
        const int32_t nBefore = c.paidFromScore ? 1000 : 1100;
        Client().Deliver(SpinDataAnswer(
            uint32_t(nCreditAfter), uint32_t(nBefore + (c.bookedWithSpinData ? kWin : 0)), 1, win));
        // From the grant on (a spin paid from the score shows the bet taken first).
        int32_t nLast = Main().m_nDispScore;
        int32_t nMostWhileTurning = nLast;
        bool bStopped = false;
        bool bCountedUp = false;
        std::string wentBack;
        auto runUntilSent = [&](MorvaneRequest r, uint32_t ms) {
            for (uint32_t t = 0; t < ms && Count(r) == 0; t += 17) {
                Frame();
                bStopped = bStopped || Main().m_nPendingWin > 0;
                const int32_t n = Main().m_nDispScore;
                if (!bStopped)
                    nMostWhileTurning = std::max(nMostWhileTurning, n);
                bCountedUp = bCountedUp || (n > nBefore && n < nBefore + kWin);
                if (n < nLast && wentBack.empty())
                    wentBack = std::to_string(nLast) + " -> " + std::to_string(n);
                nLast = n;
            }
            return Count(r) > 0;
        };
        ASSERT_TRUE(runUntilSent(MorvaneRequest::SpinEnd, 30000));
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(runUntilSent(MorvaneRequest::GameFin, 60000));
        EXPECT_EQ(Main().m_nDispScore, nBefore + kWin) << "the win counted up whole";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, uint32_t(nCreditAfter));
        U32(fin, uint32_t(nBefore + kWin));
        Client().Deliver(fin);
        EXPECT_EQ(Main().m_nDispScore, nBefore + kWin);
        EXPECT_EQ(nMostWhileTurning, nBefore) << "no win shown while the reels turn";
        EXPECT_TRUE(bCountedUp) << "the win counted up";
        EXPECT_EQ(wentBack, "") << "the score shown went back";
    }
}

// A server may send any score: an enter brings one below 0, then a grant's score rises past its
// win of 3000, so the win is booked with it, yet the score is below the win. Sampled on every
// step from the grant to the game finish: the score shown is never below 0 (there is no score
// before the win to show), never goes back, and the count-up ends at the server's score.
TEST_F(MorvaneRequestsTest, AWinOverAServersScoreBelowItNeverShowsTheScoreBelowZero)
{
    struct Case {
        const char* name;
        int32_t enterScore;
        int32_t grantScore;
    };
    const Case cases[] = {
        {"far below 0, then 300", -1234523112, 300},
        {"just below 0, then 2999", -1, 2999},
    };
    constexpr int32_t kWin = 3000;  // four A on the middle row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, uint32_t(c.enterScore), MorvaneRecord(3, 7, 12, 19)));
        EXPECT_EQ(Main().m_nDispScore, c.enterScore) << "the server's score, as it sent it";
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, uint32_t(c.grantScore), 1, WinningRecord(kWin)));
        int32_t nLowest = Main().m_nDispScore;
        int32_t nLast = nLowest;
        std::string wentBack;
        auto runUntilSent = [&](MorvaneRequest r, uint32_t ms) {
            for (uint32_t t = 0; t < ms && Count(r) == 0; t += 17) {
                Frame();
                const int32_t n = Main().m_nDispScore;
                nLowest = std::min(nLowest, n);
                if (n < nLast && wentBack.empty())
                    wentBack = std::to_string(nLast) + " -> " + std::to_string(n);
                nLast = n;
            }
            return Count(r) > 0;
        };
        ASSERT_TRUE(runUntilSent(MorvaneRequest::SpinEnd, 30000));
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(runUntilSent(MorvaneRequest::GameFin, 60000));
        EXPECT_EQ(Main().m_nDispScore, c.grantScore) << "the count-up ends at the server's score";
        EXPECT_EQ(nLowest, 0) << "never below 0";
        EXPECT_EQ(wentBack, "") << "the score shown went back";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, uint32_t(c.grantScore));
        Client().Deliver(fin);
        EXPECT_EQ(Main().m_nDispScore, c.grantScore);
    }
}

// A spin's end (26) refused, or its answer cut short: the game finish (33) waits while the spin
// end is asked again, and goes out only once the server accepts it. A losing spin ends its
// presentation at once, so the game is done with the spin while its end is not yet accepted.
TEST_F(MorvaneRequestsTest, AGameFinishGoesOutOnlyOnceItsSpinEndIsAccepted)
{
    struct Case {
        const char* name;
        Bytes answer;  // the answer to the first 26
    };
    const Case cases[] = {
        {"refused", Hex("1a00 02 2a00 00")},
        {"cut before its flag", Hex("1a00 02 2a00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, 0, 1, MorvaneRecord(3, 7, 12, 19)));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        Run(3000);
        ASSERT_EQ(Main().m_bySpinInProgress, 0) << "the game is done with the spin";
        Client().Deliver(c.answer);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 2, 3000)) << "asked again";
        Run(3000);
        EXPECT_EQ(Count(MorvaneRequest::GameFin), 0) << "no finish before its spin end";
        Client().Deliver(Hex("1a00 02 2a00 01"));
        EXPECT_TRUE(RunUntilSent(MorvaneRequest::GameFin, 1, 3000)) << "the finish follows";
        EXPECT_EQ(Count(MorvaneRequest::SpinEnd), 2);
        Client().Deliver(Hex("2100 02 2a00 01 84030000 00000000"));
    }
}

// A spin whose end the server confirmed (26 accepted) when the game enters the machine again: a
// coin-in's answer is late while the win is still presented, or the game finish (33) itself goes
// unanswered. The 33 is owed: it goes out once after the enter answer, and no spin starts before
// its answer. Against a server that books the win at the 33, and one that settled it at the enter
// (and refuses the owed 33, which then ends the cycle with nothing told), the score shown is the
// server's after the enter and after the 33, and the win counts once.
TEST_F(MorvaneRequestsTest, AConfirmedSpinsGameFinishOutlivesAReenterAndItsWinCountsOnce)
{
    struct Case {
        const char* name;
        bool settledAtEnter;
        bool duringPresentation;
    };
    const Case cases[] = {
        {"books at 33, a late coin-in answer during the presentation", false, true},
        {"books at 33, 33 unanswered", false, false},
        {"settled at the enter, a late coin-in answer during the presentation", true, true},
        {"settled at the enter, 33 unanswered", true, false},
    };
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, 0, 1, win));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(Main().GetLink().SpinEnded()) << "the spin's end (26) accepted";
        if (c.duringPresentation) {
            ASSERT_EQ(Count(MorvaneRequest::GameFin), 0) << "the win is still presented";
            ASSERT_TRUE(Game()->RequestCoinIn(false));
            s_clock.m_dwNow += 15000;
        } else {
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, 1, 60000));
        }
        const int fins = Count(MorvaneRequest::GameFin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        Client().Deliver(
            EnterAnswer(900, c.settledAtEnter ? kWin : 0, MorvaneRecord(3, 7, 12, 19)));
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins + 1)
            << "the owed game finish goes out once the machine is back";
        EXPECT_EQ(Main().m_nScore, c.settledAtEnter ? int32_t(kWin) : 0) << "the enter's score";
        Run(3000);
        EXPECT_EQ(Main().m_nScore, c.settledAtEnter ? int32_t(kWin) : 0) << "nothing on top";
        EXPECT_EQ(Count(MorvaneRequest::SpinData), 1) << "no spin before the 33's answer";

        Bytes fin = Hex(c.settledAtEnter ? "2100 02 2a00 00" : "2100 02 2a00 01");
        if (!c.settledAtEnter) {
            U32(fin, 900);
            U32(fin, kWin);
        }
        Client().Deliver(fin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 2, 5000)) << "the machine plays on";
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
        EXPECT_EQ(Main().m_nCredit, 900);
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins + 1) << "sent once";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A granted spin whose end is not confirmed when the game enters the machine again: its spin end
// (26) goes unanswered, or a coin-in's answer is late while its reels still turn. The spin is the
// server's outcome: after the enter answer its cycle goes on (the 26, then the 33 once the 26 is
// accepted), and its win counts once, whether the server booked it with the grant, took the
// forgotten 26 and booked it there, or books it at the 33. A server that voided the spin refuses
// the 26: the enter's meters stand, no win shows, no 33 goes out and the machine plays on.
TEST_F(MorvaneRequestsTest, AGrantedSpinsCycleGoesOnAcrossAReenterAndItsWinCountsOnce)
{
    enum class Books { With25, At26, At33, Voided };
    struct Case {
        const char* name;
        Books books;
        bool reelsTurning;  // the coin-in's answer late while the reels turn; else the 26's
    };
    const Case cases[] = {
        {"books with 25, 26 unanswered", Books::With25, false},
        {"took the forgotten 26 and booked it there", Books::At26, false},
        {"books at 33, 26 unanswered", Books::At33, false},
        {"voided at the enter, 26 unanswered", Books::Voided, false},
        {"books with 25, a late coin-in while the reels turn", Books::With25, true},
        {"books at 33, a late coin-in while the reels turn", Books::At33, true},
        {"voided at the enter, a late coin-in while the reels turn", Books::Voided, true},
    };
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, c.books == Books::With25 ? kWin : 0, 1, win));
        if (c.reelsTurning) {
            Run(300);
            ASSERT_EQ(Count(MorvaneRequest::SpinEnd), 0) << "the reels still turn";
            ASSERT_TRUE(Game()->RequestCoinIn(false));
            s_clock.m_dwNow += 15000;
        } else {
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        }
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        // The round's end may have asked for the finish beside the unanswered spin end.
        const int fins = Count(MorvaneRequest::GameFin);
        const bool booked = c.books == Books::With25 || c.books == Books::At26;
        Client().Deliver(EnterAnswer(900, booked ? kWin : 0, MorvaneRecord(3, 7, 12, 19)));
        EXPECT_EQ(Main().m_nScore, booked ? int32_t(kWin) : 0) << "the enter's score";
        const int ends = Count(MorvaneRequest::SpinEnd);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, ends + 1, 30000))
            << "the spin's cycle goes on";
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins) << "the 33 waits for the 26's answer";

        if (c.books == Books::Voided) {
            Client().Deliver(Hex("1a00 02 2a00 00"));
            EXPECT_EQ(Main().m_nDispScore, 0) << "no win shown";
            EXPECT_EQ(Main().m_nCredit, 900);
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 2, 5000)) << "the machine plays on";
            EXPECT_EQ(Count(MorvaneRequest::GameFin), fins) << "nothing to finish";
            EXPECT_EQ(Main().m_nDispScore, 0);
            EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
            continue;
        }
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, fins + 1, 60000));
        EXPECT_EQ(Main().m_nDispScore, int32_t(kWin)) << "the win counted up once";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, kWin);
        Client().Deliver(fin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 2, 5000)) << "the machine plays on";
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
        EXPECT_EQ(Main().m_nDispScore, int32_t(kWin));
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins + 1) << "sent once after the enter";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A granted spin carried across a re-enter (its spin end unanswered), the carried spin end's
// answer cut short: the game does not know whether the server took it, so it is asked again, never
// read as the server voiding the spin. A server that kept the spin accepts it, and the game finish
// goes out once and the win counts once; one that voided it refuses it, and then no finish goes
// out, the enter's meters stand and the machine plays on.
TEST_F(MorvaneRequestsTest, ACarriedSpinEndCutShortIsAskedAgainNeverReadAsVoided)
{
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const bool voided : {false, true}) {
        SCOPED_TRACE(voided ? "voided at the enter" : "kept across the enter");
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, kWin, 1, win));  // booked with the grant
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        const int fins = Count(MorvaneRequest::GameFin);
        Client().Deliver(EnterAnswer(900, voided ? 0 : kWin, MorvaneRecord(3, 7, 12, 19)));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 2, 30000)) << "the cycle goes on";
        Client().Deliver(Hex("1a00 02 2a00"));  // cut before its flag
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 3, 3000)) << "asked again";
        EXPECT_EQ(Count(MorvaneRequest::SpinData), 1) << "no spin before the cycle ends";
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins) << "the 33 waits for the 26's answer";
        if (voided) {
            Client().Deliver(Hex("1a00 02 2a00 00"));
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 2, 5000)) << "the machine plays on";
            EXPECT_EQ(Count(MorvaneRequest::GameFin), fins) << "nothing to finish";
            EXPECT_EQ(Main().m_nDispScore, 0) << "no win shown";
            EXPECT_EQ(Main().m_nCredit, 900);
            continue;
        }
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, fins + 1, 60000)) << "the finish owed";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, kWin);
        Client().Deliver(fin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 2, 5000)) << "the machine plays on";
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
        EXPECT_EQ(Main().m_nDispScore, int32_t(kWin));
        EXPECT_EQ(Count(MorvaneRequest::GameFin), fins + 1) << "sent once after the enter";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A granted spin carried across an enter whose spin end (26) went out before it with no answer
// taken: the server may have taken that 26 and settled the spin at the enter. Once the carried 26
// is accepted, a refusal of its game finish (33) says so: the cycle ends with nothing told, the
// enter's meters stand and the machine plays on. So too when the machine was lost and taken
// again. A carried spin whose 26 had not gone out (its reels still turned) was not confirmed at
// the enter: its refused 33 is an ordinary refusal, asked again.
TEST_F(MorvaneRequestsTest, ARefusedFinishOfACarriedSpinWhoseEndWentOutBeforeTheEnterWasSettled)
{
    enum class Before { EndUnanswered, EndUnansweredTakenAgain, ReelsTurning };
    struct Case {
        const char* name;
        Before before;
    };
    const Case cases[] = {
        {"26 unanswered, entered again", Before::EndUnanswered},
        {"26 unanswered, the machine lost and taken again", Before::EndUnansweredTakenAgain},
        {"a late coin-in while the reels turn", Before::ReelsTurning},
    };
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, kWin, 1, win));  // booked with the grant
        if (c.before == Before::ReelsTurning) {
            Run(300);
            ASSERT_EQ(Count(MorvaneRequest::SpinEnd), 0) << "the reels still turn";
            ASSERT_TRUE(Game()->RequestCoinIn(false));
            s_clock.m_dwNow += 15000;
        } else {
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        }
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        if (c.before == Before::EndUnansweredTakenAgain) {
            Run(15500);
            ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));
            ASSERT_TRUE(g_pGameDeckList->GetDeck(kDeck)->SetGame(kKind, 43, false))
                << "another machine";
            FreshGame();
        }
        const int ends = Count(MorvaneRequest::SpinEnd);
        const int fins = Count(MorvaneRequest::GameFin);
        const int spins = Count(MorvaneRequest::SpinData);
        Client().Deliver(EnterAnswer(900, kWin, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, ends + 1, 30000))
            << "the spin's cycle goes on";
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, fins + 1, 60000));
        Client().Deliver(Hex("2100 02 2a00 00"));
        if (c.before != Before::ReelsTurning) {
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, spins + 1, 5000))
                << "settled at the enter: the machine plays on";
            EXPECT_EQ(Count(MorvaneRequest::GameFin), fins + 1) << "not asked again";
            EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the enter's score";
            EXPECT_EQ(Main().m_nCredit, 900);
            EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
            continue;
        }
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, fins + 2, 3000))
            << "an ordinary refusal, asked again";
        EXPECT_EQ(Count(MorvaneRequest::SpinData), spins) << "no spin before the 33's answer";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, kWin);
        Client().Deliver(fin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, spins + 1, 5000))
            << "the machine plays on";
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
    }
}

// A win's spin end accepted (26), its game finish (33) and the re-enter after it unanswered: the
// machine is lost. The player takes another machine on the deck, then this one again: the 33 is
// still owed, goes out once the machine is back, and no spin starts before its answer; the win
// counts once. So too when the enter taking it back is cut short and answered once asked again.
TEST_F(MorvaneRequestsTest, AnOwedGameFinishOutlivesTheMachineLeftAndTakenAgain)
{
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const bool askedAgain : {false, true}) {
        SCOPED_TRACE(askedAgain ? "taken back once asked again" : "taken back at once");
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, 0, 1, win));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, 1, 60000));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        Run(15500);
        ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));

        ASSERT_TRUE(g_pGameDeckList->GetDeck(kDeck)->SetGame(kKind, 43, false))
            << "another machine";
        FreshGame();
        if (askedAgain)
            TakeBackOnceAskedAgain();
        Client().Deliver(EnterAnswer(900, 0, MorvaneRecord(3, 7, 12, 19)));
        EXPECT_EQ(Count(MorvaneRequest::GameFin), 1)
            << "the owed game finish goes out once the machine is back";
        PressAutoPlay(true);
        Run(3000);
        EXPECT_EQ(Count(MorvaneRequest::SpinData), 0) << "no spin before the 33's answer";
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, kWin);
        Client().Deliver(fin);
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
        EXPECT_EQ(Count(MorvaneRequest::GameFin), 1) << "sent once";
    }
}

// A granted spin's end (26) and the re-enter after it unanswered: the machine is lost. The player
// takes another machine on the deck, then this one again: the server still expects the spin's end
// and finish. The 26 goes out once the machine is back, the 33 once the 26 is accepted, and no spin
// starts before; the win counts once. A server that voided the spin refuses the 26: the enter's
// meters stand, no 33 goes out and the machine plays on. So too when the enter taking it back is
// cut short and answered once asked again.
TEST_F(MorvaneRequestsTest, AGrantedSpinsCycleOutlivesTheMachineLeftAndTakenAgain)
{
    constexpr uint32_t kWin = 3000;  // four A on the middle row
    const Bytes win = WinningRecord(kWin);
    for (const auto& [voided, askedAgain] : {std::pair{false, false}, std::pair{true, false},
                                             std::pair{false, true}, std::pair{true, true}}) {
        SCOPED_TRACE(std::string(voided ? "voided at the enter" : "kept") +
                     (askedAgain ? ", taken back once asked again" : ""));
        FreshGame();
        Client().Deliver(EnterAnswer(1000, 0, MorvaneRecord(3, 7, 12, 19)));
        PressAutoPlay(true);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 3000));
        Client().Deliver(SpinDataAnswer(900, kWin, 1, win));  // booked with the grant
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinEnd, 1, 30000));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15500)) << "entered again";
        Run(15500);
        ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));

        ASSERT_TRUE(g_pGameDeckList->GetDeck(kDeck)->SetGame(kKind, 43, false))
            << "another machine";
        FreshGame();
        if (askedAgain)
            TakeBackOnceAskedAgain();
        Client().Deliver(EnterAnswer(900, voided ? 0 : kWin, MorvaneRecord(3, 7, 12, 19)));
        EXPECT_EQ(Count(MorvaneRequest::SpinEnd), 1)
            << "the spin's end goes out once the machine is back";
        EXPECT_EQ(Main().m_nDispScore, voided ? 0 : int32_t(kWin)) << "the enter's score";
        PressAutoPlay(true);
        Run(3000);
        EXPECT_EQ(Count(MorvaneRequest::GameFin), 0) << "the 33 waits for the 26's answer";
        EXPECT_EQ(Count(MorvaneRequest::SpinData), 0) << "no spin before the cycle ends";
        if (voided) {
            Client().Deliver(Hex("1a00 02 2a00 00"));
            ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 5000)) << "the machine plays on";
            EXPECT_EQ(Count(MorvaneRequest::GameFin), 0) << "nothing to finish";
            EXPECT_EQ(Main().m_nDispScore, 0) << "no win shown";
            continue;
        }
        Client().Deliver(Hex("1a00 02 2a00 01"));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::GameFin, 1, 3000));
        Bytes fin = Hex("2100 02 2a00 01");
        U32(fin, 900);
        U32(fin, kWin);
        Client().Deliver(fin);
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::SpinData, 1, 5000)) << "the machine plays on";
        EXPECT_EQ(Main().m_nScore, int32_t(kWin)) << "the win counted once";
        EXPECT_EQ(Main().m_nDispScore, int32_t(kWin));
        EXPECT_EQ(Count(MorvaneRequest::GameFin), 1) << "sent once";
    }
}

}  // namespace
