// The spin cycle of one machine against a recording sender, driven tick by tick the way the
// game's per-tick process drives it (auto-play copied in before every step).
#include <gtest/gtest.h>

#include "CMorvaneMain.h"
#include "MachineTable.h"
#include "morvane_fakes.h"

using namespace morvane_test;

namespace {

// Both values go into row 0 of the table and into the fake owner; OneSpinDataRequestInFlight
// checks that the sent request carries them back as kind and machine number.
constexpr int kKind = 2;
constexpr int kMachine = 7;

// g_MachineTable is global state shared by every test, so it is reset both before row 0 is written
// and after each test, and no row carries over.
class MorvaneSpinCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_MachineTable.Reset();
        // A credit of 10000 against the 100 given to m_Main, which WholeSpinInOrder sees charged
        // as the bet, keeps the machine playable for the cycle tests.
        SetMachine(10000, 0);
        // Every request the link makes is recorded in m_Sender.m_Sent, which the tests compare
        // with expected sequences and counts.
        m_Main.GetLink().SetSender(&m_Sender);
    }
    void TearDown() override { g_MachineTable.Reset(); }

    // Only row 0 is written. RefreshMachine then has the link pick up the new credit and score.
    // Tests that write m_aRows directly instead depend on a later answer handler to read the row.
    void SetMachine(int32_t credit, int32_t score)
    {
        CMachineState& row = g_MachineTable.m_aRows[0];
        row.m_nIndex = 0;
        row.m_nGameType = kKind;
        row.m_nMachineNo = kMachine;
        row.m_nCredit = credit;
        row.m_nScore = score;
        m_Main.GetLink().RefreshMachine();
    }

    // Auto-play is set before every Process call, the same way the game's per-tick process does
    // it. Passing false runs ticks with auto-play off, as in NoSpinWithoutAutoPlay.
    void Tick(int n = 1, bool autoPlay = true)
    {
        for (int i = 0; i < n; ++i) {
            m_Main.m_byAutoPlay = autoPlay ? 1 : 0;
            m_Main.Process();
        }
    }

    // A refusal passes a null pointer but still the full record size, so the handler gets the same
    // length either way.
    void AnswerSpinData(bool granted, const CMorvaneSpinData& record)
    {
        uint8_t bytes[CMorvaneSpinData::kSize];
        WriteMorvaneSpinData(record, bytes);
        m_Main.GetLink().OnAnsSpinData(granted, granted ? bytes : nullptr, sizeof bytes);
    }

    // Ticks until the game has ended (its spin counted, its 26 sent; the 33 waits for the 26's
    // answer), bounded.
    int TickToGameEnd()
    {
        // A rise in the spin count marks the end of the game. The 400-tick bound is well above the
        // 251 ticks WholeSpinInOrder needs, and -1 reports that the count never rose.
        const int32_t spins = m_Main.m_nSpinCount;
        for (int tick = 1; tick <= 400; ++tick) {
            Tick();
            if (m_Main.m_nSpinCount > spins)
                return tick;
        }
        return -1;
    }

    // These members are declared before m_Main, so they are built before m_Main takes their
    // addresses and destroyed after it.
    FakeOwner m_Owner{kKind, kMachine};
    RecordingIO m_IO;
    RecordingSender m_Sender;
    CMorvaneMain m_Main{&m_Owner, 100, &m_IO};
};

}  // namespace

TEST_F(MorvaneSpinCycleTest, NoSpinWithoutAutoPlay)
{
    Tick(200, false);
    EXPECT_TRUE(m_Sender.m_Sent.empty());
    EXPECT_EQ(m_Main.m_byArmed, 0);
}

TEST_F(MorvaneSpinCycleTest, OneSpinDataRequestInFlight)
{
    Tick();
    // ASSERT stops the test if anything else went out, because the later counts assume exactly one
    // request.
    ASSERT_EQ(m_Sender.m_Sent, std::vector<MorvaneRequest>{MorvaneRequest::SpinData});
    EXPECT_EQ(m_Sender.m_nKind, kKind);
    EXPECT_EQ(m_Sender.m_nMachineNo, kMachine);
    // Fifty ticks with no answer: the request stays in flight and the spin step stays at 0.
    Tick(50);
    EXPECT_EQ(m_Sender.m_Sent.size(), 1u) << "a second tick before the record sends no second 25";
    EXPECT_EQ(m_Main.SpinStep, 0) << "the reels wait for the record";
}

TEST_F(MorvaneSpinCycleTest, RefusedSpinDataIsAskedAgainASecondLater)
{
    Tick();
    AnswerSpinData(false, {});
    // The fake IO clock is moved by hand. At 999 ms after the refusal the link is still inside its
    // one-second wait, so 30 ticks send nothing. One more millisecond reaches 1000 ms, and the
    // next tick asks again.
    m_IO.m_dwNow += 999;
    Tick(30);
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 1) << "not within the second";
    m_IO.m_dwNow += 1;
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 2);
}

TEST_F(MorvaneSpinCycleTest, RecordOutOfRangeIsRefused)
{
    Tick();
    CMorvaneSpinData bad;
    // Stop 23 is one past the accepted 0..22. The whole record is refused: nothing is received,
    // nothing plays and no bet is charged to the owner.
    bad.Array[2] = 23;
    AnswerSpinData(true, bad);
    EXPECT_FALSE(m_Main.GetLink().SpinDataReceived());
    EXPECT_FALSE(m_Main.GetLink().Playing());
    EXPECT_EQ(m_Owner.m_nBetTotal, 0);
    m_IO.m_dwNow += 1000;
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 2) << "asked again";
    // Second case: the stops are valid again but the reel set is 3, outside 0..2, and the record
    // is again refused.
    bad.Array[2] = 0;
    bad.nReelSet = 3;
    AnswerSpinData(true, bad);
    EXPECT_FALSE(m_Main.GetLink().SpinDataReceived());
}

TEST_F(MorvaneSpinCycleTest, SendThatFailsIsRetried)
{
    // The sender refuses the send. The test expects nothing to be awaited, so the next tick sends
    // again without the one-second wait.
    m_Sender.m_bAccept = false;
    Tick();
    EXPECT_FALSE(m_Main.GetLink().SpinDataRequested()) << "nothing went out, so nothing is awaited";
    m_Sender.m_bAccept = true;
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 2);
    EXPECT_TRUE(m_Main.GetLink().SpinDataRequested());
}

TEST_F(MorvaneSpinCycleTest, WholeSpinInOrder)
{
    Tick();
    CMorvaneSpinData record;
    record.Array[0] = 5;
    record.Array[1] = 6;
    record.Array[2] = 7;
    record.Array[3] = 8;
    record.nWinAmount = 300;
    // The bet and win totals are charged to the owner as soon as the answer arrives, before any
    // reel moves.
    AnswerSpinData(true, record);
    EXPECT_EQ(m_Owner.m_nBetTotal, 100);
    EXPECT_EQ(m_Owner.m_nWinTotal, 300);

    // The record is taken over on the pattern's tick 30, with the spin-done message.
    Tick(29);
    // After 29 ticks the record in use is still the default one, and no spin-done message has been
    // sent.
    EXPECT_EQ(m_Main.m_Rec.Array[0], 0);
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinDone), 0);
    Tick();
    EXPECT_EQ(m_Main.m_Rec.Array[0], 5);
    EXPECT_EQ(m_Main.m_nWinAmount, 300);
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinDone), 1);

    const int end = TickToGameEnd();
    // TickToGameEnd starts counting after the 30 ticks already run, so the end lands 281 - 30 =
    // 251 ticks later.
    EXPECT_EQ(end, 281 - 30) << "pattern 0 ends once SpinStep passes 280";
    std::vector<MorvaneRequest> expected = {MorvaneRequest::SpinData, MorvaneRequest::SpinDone,
                                            MorvaneRequest::SpinEnd};
    EXPECT_EQ(m_Sender.m_Sent, expected);

    // The game finish follows the spin end's acceptance; nothing starts until both answers are in.
    Tick(20);
    EXPECT_EQ(m_Sender.m_Sent, expected) << "no game finish before the spin end is accepted";
    // Once the spin end is accepted, the game finish goes out within 5 ticks. The next spin waits
    // for the finish's answer as well.
    m_Main.GetLink().OnAnsSpinEnd(true);
    Tick(5);
    expected.push_back(MorvaneRequest::GameFin);
    EXPECT_EQ(m_Sender.m_Sent, expected) << "the game finish is not answered yet";
    m_Main.GetLink().OnAnsGameFin(true);
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 2) << "the next spin";
    EXPECT_EQ(m_Main.m_nSpinCount, 1);
}

// A refused spin end holds the next spin and is asked again a second later, three times in a row
// at most; then the game stops asking and tells the player, until a press asks again.
TEST_F(MorvaneSpinCycleTest, RefusedSpinEndIsAskedAgainAtItsPaceThenGivenUp)
{
    Tick();
    AnswerSpinData(true, {});
    ASSERT_GT(TickToGameEnd(), 0);
    // Each refusal holds for the rest of its second, so 100 ticks send nothing. After 1000 ms one
    // tick resends, except after the third refusal, when the count stays at 3.
    for (int refusal = 1; refusal <= 3; ++refusal) {
        m_Main.GetLink().OnAnsSpinEnd(false);
        Tick(100);
        EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinEnd), refusal) << "not in the second";
        m_IO.m_dwNow += 1000;
        Tick();
        EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinEnd), refusal == 3 ? 3 : refusal + 1);
    }
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 1) << "no spin meanwhile";
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::GameFin), 0) << "nor a game finish";
    // Giving up tells the player exactly once, and the link reports Stopped.
    ASSERT_EQ(m_Owner.m_Told.size(), 1u);
    EXPECT_TRUE(m_Main.GetLink().Stopped());

    // Even a minute later, with auto-play off, nothing is sent, so the give-up does not run out
    // with time; only PlayerPressed asks again.
    m_IO.m_dwNow += 60000;
    Tick(100, false);
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinEnd), 3) << "given up";
    m_Main.GetLink().PlayerPressed();
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinEnd), 4) << "the press asks again";
    m_Main.GetLink().OnAnsSpinEnd(true);
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::GameFin), 1) << "the finish once accepted";
    m_Main.GetLink().OnAnsGameFin(true);
    Tick();
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::SpinData), 2) << "the next spin";
}

TEST_F(MorvaneSpinCycleTest, TicketRule)
{
    struct Case {
        int32_t credit, score;
        bool ticket;
        bool canPlay;
    };
    // With a bet of 100: 5000 leaves remainder 0 < 100, so a ticket is due and no spin; 5099
    // leaves 99, still below the bet; 5100 leaves 100, enough for a spin; from 20000 a ticket is
    // due whatever the remainder; a credit of 500 pays spins even with a ticket due.
    const Case cases[] = {
        {0, 4999, false, true},                           // below one unit; the score pays spins
        {0, 5000, true, false},                           // 5000 mod 5000 = 0 < bet
        {0, 5099, true, false},  {0, 5100, false, true},  // remainder pays a spin
        {0, 19999, false, true},                          // remainder 4999 >= bet
        {0, 20000, true, false},                          // at 20000 whatever the remainder
        {0, 24900, true, false}, {500, 5000, true, true},
    };
    for (const Case& c : cases) {
        // The flag is cleared before each case so that a previous case's ticket is not read as
        // this one's.
        m_Main.TicketFlag = 0;
        SetMachine(c.credit, c.score);
        m_Main.CheckTicketOut(true);
        EXPECT_EQ(m_Main.TicketFlag == 1, c.ticket) << c.credit << "/" << c.score;
        EXPECT_EQ(m_Main.CanPlay(), c.canPlay) << c.credit << "/" << c.score;
    }
}

TEST_F(MorvaneSpinCycleTest, TicketOutRepeatsWhileTheScoreHolds)
{
    // A score of 15000 holds three 5000 units, so three tickets are paid in turn.
    SetMachine(0, 15000);
    m_Main.CheckTicketOut(true);
    ASSERT_EQ(m_Main.TicketFlag, 1);
    // The checking call counts the first tick.
    Tick(58);
    EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::TicketOut), 0);
    Tick();
    EXPECT_EQ(m_Sender.m_Sent, std::vector<MorvaneRequest>{MorvaneRequest::TicketOut});
    Tick(100);
    EXPECT_EQ(m_Sender.m_Sent.size(), 1u) << "one request while the answer is out";

    int paid = 0;
    // Each accepted answer comes after row 0's score is lowered, and counts one paid ticket. The
    // next request goes out on the 61st tick, together with the ticket sound, and only while the
    // score still holds 5000. At 0 the flag drops.
    for (int32_t scoreAfter : {10000, 5000, 0}) {
        g_MachineTable.m_aRows[0].m_nScore = scoreAfter;
        m_Main.GetLink().OnAnsTicketOut(true);
        ++paid;
        EXPECT_EQ(m_Main.m_nTicketsPaid, paid);
        Tick(60);
        EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::TicketOut), paid)
            << "score " << scoreAfter;
        Tick();
        EXPECT_EQ(Count(m_IO.m_Played, 21), paid) << "the ticket sound once per ticket";
        EXPECT_EQ(Count(m_Sender.m_Sent, MorvaneRequest::TicketOut),
                  scoreAfter >= 5000 ? paid + 1 : paid)
            << "score " << scoreAfter;
    }
    EXPECT_EQ(m_Main.TicketFlag, 0);
}

// A refused ticket shows its picture for 100 steps; then a machine the credit plays on drops the
// ticket and plays, and one it cannot play on is due its ticket again.
TEST_F(MorvaneSpinCycleTest, RefusedTicketShowsItsPictureThenPlaysOnOrAsksAgain)
{
    // Credit 0 with score 5000 cannot play (remainder 0), so the ticket falls due again. Credit
    // 1000 can play, so the ticket is dropped.
    for (int32_t credit : {0, 1000}) {
        SetMachine(credit, 5000);
        m_Main.CheckTicketOut(true);
        Tick(60);
        ASSERT_TRUE(m_Main.GetLink().TicketOutRequested()) << credit;
        m_Main.GetLink().OnAnsTicketOut(false);
        // State 2 marks the refused-ticket picture. It lasts exactly 100 ticks: after 99 the flag
        // still holds, and on the 100th the state returns to 0.
        EXPECT_EQ(m_Main.m_nTicketState, 2) << credit;
        Tick(99);
        EXPECT_EQ(m_Main.TicketFlag, 1) << credit;
        Tick();
        EXPECT_EQ(m_Main.TicketFlag, credit == 0 ? 1 : 0) << credit;
        EXPECT_EQ(m_Main.m_nTicketState, 0) << credit;
        m_Main.TicketFlag = 0;
        m_IO.m_dwNow += 1000;  // the next case's request keeps the refusals' pace
    }
}

TEST_F(MorvaneSpinCycleTest, EnterAnswerAppliesTheRecordAndChecksTheTicket)
{
    g_MachineTable.m_aRows[0].m_nScore = 5000;
    g_MachineTable.m_aRows[0].m_nCredit = 0;
    CMorvaneSpinData record;
    record.Array[1] = 9;
    // FeverSpin 12 is split into digits units first, [0]=2 and [1]=1. The enter answer also reads
    // score 5000 and credit 0 from row 0, and that combination sets the ticket flag.
    record.FeverSpin = 12;
    uint8_t bytes[200];
    WriteMorvaneSpinData(record, bytes);
    m_Main.GetLink().OnAnsEnter(bytes, sizeof bytes);
    EXPECT_TRUE(m_Owner.m_bActive);
    EXPECT_EQ(m_Main.m_Rec.Array[1], 9);
    EXPECT_EQ(m_Main.m_abyFeverDigit[0], 2);
    EXPECT_EQ(m_Main.m_abyFeverDigit[1], 1);
    EXPECT_EQ(m_Main.m_nScore, 5000);
    EXPECT_EQ(m_Main.TicketFlag, 1);
}

TEST_F(MorvaneSpinCycleTest, CoinInAnswerTakesTheCredit)
{
    // A second request without force is refused while one is pending; passing true is accepted
    // anyway.
    EXPECT_TRUE(m_Main.GetLink().ReqCoinIn(false));
    EXPECT_FALSE(m_Main.GetLink().ReqCoinIn(false)) << "one request while pending";
    EXPECT_TRUE(m_Main.GetLink().ReqCoinIn(true));
    g_MachineTable.m_aRows[0].m_nCredit = 20000;
    m_Main.GetLink().OnAnsCoinIn(true);
    // The credit is read from row 0: digit [4] of 20000 is 2 (digits are stored units first). The
    // 10000 inserted is the 20000 minus the 10000 SetUp gave.
    EXPECT_EQ(m_Main.m_nCredit, 20000);
    EXPECT_EQ(m_Main.m_abyCreditDigit[4], 2);
    EXPECT_EQ(m_Owner.m_nInserted, 10000);
    EXPECT_FALSE(m_Main.GetLink().CoinInPending());
    // A refused coin-in clears the pending flag but puts no money in.
    EXPECT_TRUE(m_Main.GetLink().ReqCoinIn(false));
    m_Main.GetLink().OnAnsCoinIn(false);
    EXPECT_FALSE(m_Main.GetLink().CoinInPending());
    EXPECT_EQ(m_Owner.m_nInserted, 10000);
}

TEST(MorvaneStandaloneTest, SpinsWithoutRequestsAndSettlesFromTheScript)
{
    FakeOwner owner{2, 0, true};
    RecordingIO io;
    RecordingSender sender;
    CMorvaneMain main{&owner, 100, &io};
    // With networking off, spins come from the built-in script. No request is sent, which the
    // empty sender list confirms at the end.
    main.m_byNetworked = 0;
    main.GetLink().SetSender(&sender);
    main.m_nCredit = 1000;
    int32_t highestState = 0;
    // Each tick keeps the highest m_nWinState seen. At most 5000 ticks run, and the lambda returns
    // whether the condition was met.
    auto runUntil = [&](auto done) {
        for (int tick = 0; tick < 5000 && !done(); ++tick) {
            main.m_byAutoPlay = 1;
            main.Process();
            highestState = std::max(highestState, main.m_nWinState);
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return main.ResultTaken == 1; }));
    // The first scripted spin: the middle row wins 2000, the largest row and at least 2000.
    EXPECT_EQ(main.m_Rec.Array[3], 15);
    EXPECT_EQ(main.m_nWinAmount, 2000);
    EXPECT_EQ(main.m_Rec.WinMark, 2);
    ASSERT_TRUE(runUntil([&] { return main.m_nSpinCount == 1; }));
    EXPECT_EQ(highestState, 50) << "the win was presented and counted before the game ended";
    EXPECT_TRUE(sender.m_Sent.empty());
}

TEST(MorvaneCountUpTest, NeverOvershoots)
{
    FakeOwner owner;
    RecordingIO io;
    CMorvaneMain main{&owner, 100, &io};
    // Wins from 0 to 2000000, including values that are not round, must each be counted to the
    // exact total with nothing left pending. The ASSERT bounds the loop so that a count-up that
    // never ends fails instead of hanging.
    for (int32_t win : {0, 5, 10, 999, 1000, 1005, 99999, 100000, 123457, 2000000}) {
        main.m_nWinState = 10;
        main.m_nPendingWin = win;
        main.m_Rec.CountedWin = 0;
        int steps = 0;
        while (main.CountUpWin())
            ASSERT_LT(++steps, 100000);
        EXPECT_EQ(main.m_nPendingWin, 0) << win;
        EXPECT_EQ(main.m_Rec.CountedWin, win) << win;
    }
    // With the win state at 0, CountUpWin counts nothing and leaves the pending win untouched.
    main.m_nWinState = 0;
    main.m_nPendingWin = 500;
    EXPECT_FALSE(main.CountUpWin()) << "nothing counts outside the presentation";
    EXPECT_EQ(main.m_nPendingWin, 500);
}

// A server's win may be any size: the count-up ends within two minutes of steps however large
// it is, and wins the bands count in that time keep their steps.
TEST(MorvaneCountUpTest, EndsWithinTwoMinutesOfSteps)
{
    FakeOwner owner;
    RecordingIO io;
    CMorvaneMain main{&owner, 100, &io};
    struct Case {
        int32_t win;
        int32_t firstStep;
    };
    // Wins of 2000000 and 7992000 take the same first step of 1110. Larger wins take larger first
    // steps, so the count still ends within kMaxCountUpSteps calls.
    for (const Case& c : {Case{2000000, 1110}, Case{7992000, 1110}, Case{100000000, 13889},
                          Case{INT32_MAX, 298262}}) {
        main.m_nWinState = 50;
        main.m_nWinAmount = c.win;
        main.m_nPendingWin = c.win;
        main.m_Rec.CountedWin = 0;
        // steps starts at 1 for the call below. The loop is capped at ten times the bound so a
        // runaway count fails the EXPECT instead of hanging.
        int steps = 1;
        main.CountUpWin();
        EXPECT_EQ(c.win - main.m_nPendingWin, c.firstStep) << c.win;
        while (main.CountUpWin() && steps < 10 * CMorvaneMain::kMaxCountUpSteps)
            ++steps;
        EXPECT_LE(steps + 1, CMorvaneMain::kMaxCountUpSteps) << c.win;
        EXPECT_EQ(main.m_nPendingWin, 0) << c.win;
        EXPECT_EQ(main.m_Rec.CountedWin, c.win) << c.win;
    }
}

TEST(MorvaneDigitsTest, TenDigitsUnitsFirst)
{
    FakeOwner owner;
    RecordingIO io;
    CMorvaneMain main{&owner, 100, &io};
    main.SetCredit(2147483647, false);
    // 2147483647 read units first gives 7,4,6,3,8,4,7,4,1,2: all ten digits of the largest int32.
    const uint8_t expected[10] = {7, 4, 6, 3, 8, 4, 7, 4, 1, 2};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), main.m_abyCreditDigit));
    main.SetScore(-50, false);
    for (uint8_t digit : main.m_abyScoreDigit)
        EXPECT_EQ(digit, 0) << "a negative value shows 0";
}
