// The Pelagorn server link against a recording sender and game side: the spin cycle's pending
// and state bytes, refused answers and the resends after a delay, ticket-out pacing.
#include <gtest/gtest.h>

#include "CPelagornProbClient.h"
#include "pelagorn_link_fakes.h"

namespace {

using R = PelagornRequest;

// SetUp gives the link kind 3 and machine number 7, which the sender reports back as lastKind and
// lastMachine. Tests that build a second link share this sender, so sender.Count totals the sends
// of both.
class PelagornLink : public ::testing::Test {
protected:
    void SetUp() override { link.SetKey(3, 7); }

    // Only bytes 4 and 5 are written, little-endian, so only the low 16 bits of credit reach the
    // record. For example, Spin(321) stores 0x41 0x01, and the host later logs "spin 321".
    CPelagornSpinRecord Spin(int32_t credit)
    {
        std::vector<uint8_t> bytes(CPelagornSpinRecord::kSize, 0);
        bytes[4] = static_cast<uint8_t>(credit);
        bytes[5] = static_cast<uint8_t>(credit >> 8);
        CPelagornSpinRecord r;
        r.Read(bytes.data(), bytes.size());
        return r;
    }
    // Only the status byte is set. Status 0 is the accepted case that needs no spin end, and 2 is
    // the failed case.
    CPelagornResultRecord Result(uint8_t status)
    {
        std::vector<uint8_t> bytes(CPelagornResultRecord::kSize, 0);
        bytes[0] = status;
        CPelagornResultRecord r;
        r.Read(bytes.data(), bytes.size());
        return r;
    }
    CPelagornGameFinRecord Fin()
    {
        // Only the first byte is 50 and the other 11 are 0, which the host logs as "fin 50".
        const uint8_t bytes[12] = {50};
        CPelagornGameFinRecord r;
        r.Read(bytes, sizeof bytes);
        return r;
    }
    // Runs one cycle up to the point where the reels ask for results.
    void StartCycle()
    {
        // A failed ASSERT inside this helper returns from StartCycle only, not from the calling
        // test.
        ASSERT_TRUE(link.RequestSpinData());
        link.OnSpinData(true, Spin(100));
    }

    RecordingPelagornSender sender;
    RecordingPelagornHost host;
    CPelagornProbClient link{&host, &sender};
};

}  // namespace

// The expected ids in order are 38 spin data, 42 reels stopped, 39 result, 40 spin end and 43 game
// fin. The 40 appears without any request call for it: the empty accepted result makes the link
// send it itself.
TEST_F(PelagornLink, FullCycleSendsEachRequestInOrder)
{
    StartCycle();
    EXPECT_EQ(sender.lastKind, 3);
    EXPECT_EQ(sender.lastMachine, 7);
    EXPECT_TRUE(link.RequestReelsStopped());
    EXPECT_FALSE(link.RequestReelsStopped()) << "42 once per cycle";
    EXPECT_TRUE(link.RequestResult());
    EXPECT_FALSE(link.RequestResult()) << "no second 39 while one is pending";
    link.OnSpinResult(true, nullptr);  // empty: the spin is over
    EXPECT_FALSE(link.RequestGameFin()) << "43 waits for the accepted 40";
    link.OnSpinEnd(true);
    EXPECT_TRUE(link.RequestGameFin());
    link.OnGameFin(true, Fin());
    EXPECT_EQ(sender.sent, (std::vector<int>{38, 42, 39, 40, 43}));
    EXPECT_EQ(host.calls.back(), "fin 50");
    EXPECT_TRUE(link.RequestSpinData()) << "a new cycle may start";
}

// After accepted spin data the record stays held, and no new 38 goes out until a 43 is accepted. A
// refused 43 keeps that hold, so only one 38 is ever sent.
TEST_F(PelagornLink, NoSecondSpinDataBeforeAnAcceptedGameFin)
{
    ASSERT_TRUE(link.RequestSpinData());
    EXPECT_FALSE(link.RequestSpinData()) << "pending";
    link.OnSpinData(true, Spin(100));
    EXPECT_FALSE(link.RequestSpinData()) << "held";
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    link.OnSpinEnd(true);
    ASSERT_TRUE(link.RequestGameFin());
    link.OnGameFin(false, Fin());
    EXPECT_FALSE(link.RequestSpinData()) << "a refused 43 keeps the spin data held";
    EXPECT_EQ(sender.Count(R::SpinData), 1);
}

TEST_F(PelagornLink, SpinEndOnlyAfterAFailedResultAndOncePerCycle)
{
    // A failed result before any spin data opens a cycle sends no 40.
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    EXPECT_EQ(sender.Count(R::SpinEnd), 0) << "no open cycle";

    StartCycle();
    link.OnSpinEnd(true);
    // This accepted 40 arrives with no 40 sent, so it must not confirm the spin end. Otherwise a
    // 43 could go out too early.
    EXPECT_EQ(link.m_bSpinEndConfirmed, 0) << "an answer 40 nobody asked for is ignored";
    EXPECT_FALSE(link.RequestGameFin());
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    link.OnSpinEnd(true);
    EXPECT_TRUE(link.RequestGameFin());
    link.OnGameFin(true, Fin());
    sender.sent.clear();

    StartCycle();
    const CPelagornResultRecord good = Result(0);
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(true, &good);
    EXPECT_EQ(sender.Count(R::SpinEnd), 0) << "an accepted result with status 0 needs no 40";
    EXPECT_EQ(host.calls.back(), "result 0");

    // A status-2 result followed by a refused 39 sends a 40 once. A second failure in the same
    // cycle does not add another.
    const CPelagornResultRecord failed = Result(2);
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(true, &failed);
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    EXPECT_EQ(sender.Count(R::SpinEnd), 1) << "two failed 39s send one 40";
    EXPECT_EQ(link.m_bResultFailed, 1);
}

TEST_F(PelagornLink, RefusedSpinEndAndGameFinAreSentAgainAfterTheDelay)
{
    StartCycle();
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    link.OnSpinEnd(false);
    // One millisecond short of the delay, Process resends nothing. Exactly kRetryDelayMs after the
    // refusal, it resends.
    host.now += CGameRequests::kRetryDelayMs - 1;
    link.Process();
    EXPECT_EQ(sender.Count(R::SpinEnd), 1);
    host.now += 1;
    link.Process();
    EXPECT_EQ(sender.Count(R::SpinEnd), 2) << "the refused 40 goes out again";

    link.OnSpinEnd(true);
    ASSERT_TRUE(link.RequestGameFin());
    link.OnGameFin(false, Fin());
    EXPECT_FALSE(link.RequestGameFin()) << "not at once after a refusal";
    host.now += CGameRequests::kRetryDelayMs;
    link.Process();
    EXPECT_EQ(sender.Count(R::GameFin), 2);
    // Once the 43 is accepted, ten more delays pass with no further 40 or 43.
    link.OnGameFin(true, Fin());
    host.now += 10 * CGameRequests::kRetryDelayMs;
    link.Process();
    EXPECT_EQ(sender.Count(R::GameFin), 2);
    EXPECT_EQ(sender.Count(R::SpinEnd), 2);
}

TEST_F(PelagornLink, UnsentRequestsSetNoPendingByte)
{
    // With the sender refusing, each Request call fails and leaves no pending mark. That is why
    // the first request after accept is restored goes out at once.
    sender.accept = false;
    EXPECT_FALSE(link.RequestSpinData());
    EXPECT_FALSE(link.RequestCoinDrop());
    EXPECT_FALSE(link.RequestCoinIn(false));
    EXPECT_FALSE(link.IsPending(R::SpinData));
    EXPECT_FALSE(link.IsPending(R::CoinDrop));
    EXPECT_FALSE(link.IsPending(R::CoinIn));
    sender.accept = true;
    EXPECT_TRUE(link.RequestSpinData());

    // A 40 that could not be sent is tried again after the delay.
    link.OnSpinData(true, Spin(1));
    ASSERT_TRUE(link.RequestResult());
    sender.accept = false;
    // The link sends the 40 itself here, but the send fails, so m_bSpinEndSent stays 0. Process
    // retries it after the delay.
    link.OnSpinResult(false, nullptr);
    EXPECT_EQ(link.m_bSpinEndSent, 0);
    sender.accept = true;
    host.now += CGameRequests::kRetryDelayMs;
    link.Process();
    EXPECT_EQ(sender.Count(R::SpinEnd), 1);
    EXPECT_EQ(link.m_bSpinEndSent, 1);

    // This link never had SetKey called, so even a forced coin-in sends nothing.
    CPelagornProbClient keyless(&host, &sender);
    EXPECT_FALSE(keyless.RequestCoinIn(true)) << "no machine key, nothing is sent";
}

TEST_F(PelagornLink, CoinInPendingUnlessForced)
{
    // A second unforced coin-in is blocked while the first is pending, but a forced one goes out
    // anyway. OnCoinIn then clears the pending mark and passes the credit on.
    EXPECT_TRUE(link.RequestCoinIn(false));
    EXPECT_FALSE(link.RequestCoinIn(false));
    EXPECT_TRUE(link.RequestCoinIn(true));
    link.OnCoinIn(1234);
    EXPECT_FALSE(link.IsPending(R::CoinIn));
    EXPECT_EQ(host.calls.back(), "coinin 1234");
    EXPECT_EQ(sender.Count(R::CoinIn), 2);
}

TEST_F(PelagornLink, TicketOutEvery1500MsUntilPaid)
{
    // The stamp at 10000 ms makes the first try possible at 11500. A try at 13000 is blocked while
    // the answer is pending, and that blocked try restarts the interval, so the next send comes at
    // 14500.
    host.now = 10000;
    link.StampTicketOut();
    EXPECT_FALSE(link.RequestTicketOut(5000));
    host.now += 1499;
    EXPECT_FALSE(link.RequestTicketOut(5000));
    host.now += 1;
    EXPECT_TRUE(link.RequestTicketOut(5000));
    host.now += 1500;
    EXPECT_FALSE(link.RequestTicketOut(5000)) << "the answer is not in yet";
    const uint8_t bytes[28] = {};
    CPelagornTicketOutRecord paid;
    paid.Read(bytes, sizeof bytes);
    link.OnTicketOut(true, paid);
    EXPECT_EQ(host.calls.back(), "ticket ok 0");
    host.now += 1499;
    EXPECT_FALSE(link.RequestTicketOut(5000)) << "the pending try restarted the interval";
    host.now += 1;
    EXPECT_TRUE(link.RequestTicketOut(5000));
    EXPECT_FALSE(link.RequestTicketOut(0));
    EXPECT_EQ(sender.Count(R::TicketOut), 2);

    // A stamp later than now (the clock went back) is pulled back to now.
    host.now = 100;
    link.OnTicketOut(true, paid);
    EXPECT_FALSE(link.RequestTicketOut(5000));
    host.now = 1600;
    EXPECT_TRUE(link.RequestTicketOut(5000));
}

TEST_F(PelagornLink, RefusedAnswersWriteMetersOnlyFromWholeRecords)
{
    struct Case {
        const char* name;
        std::size_t length;
        bool expectMeters;
    };
    // Both cases fill 42 bytes, but the short case reads only the first 20. Its credit, gift and
    // spin offsets (12, 16 and 21) are then not all inside the record, and a refusal passes no
    // meters.
    const Case cases[] = {{"whole", 42, true}, {"short", 20, false}};
    for (const Case& c : cases) {
        host.calls.clear();
        std::vector<uint8_t> bytes(42, 0);
        bytes[12] = 9;  // credit
        bytes[16] = 8;  // gift
        bytes[21] = 7;  // spin
        CPelagornItemRecord item;
        item.Read(bytes.data(), c.length);
        ASSERT_TRUE(link.RequestItemHit({}));
        link.OnItemHit(false, item);
        if (c.expectMeters)
            EXPECT_EQ(host.calls, (std::vector<std::string>{"meters 9 8 7", "refresh spin"}))
                << c.name;
        else
            EXPECT_TRUE(host.calls.empty()) << c.name;
    }

    // After an accepted 38 a refused 37 leaves the meters alone.
    StartCycle();
    host.calls.clear();
    std::vector<uint8_t> bytes(42, 1);
    CPelagornItemRecord item;
    item.Read(bytes.data(), bytes.size());
    ASSERT_TRUE(link.RequestItemHit({}));
    link.OnItemHit(false, item);
    EXPECT_TRUE(host.calls.empty());

    // Refused 36 and 38.
    const uint8_t drop[16] = {44, 0, 0, 0, 55};
    CPelagornCoinDropRecord dropRecord;
    dropRecord.Read(drop, sizeof drop);
    ASSERT_TRUE(link.RequestCoinDrop());
    link.OnCoinDrop(false, dropRecord);
    EXPECT_EQ(host.calls.back(), "meters 44 55");
    CPelagornCoinDropRecord shortDrop;
    shortDrop.Read(drop, 7);
    host.calls.clear();
    // The clock moves one delay forward, because a refused coin drop blocks an immediate new
    // request. Before the third request the test calls PlayerPressed instead of moving the clock.
    host.now += CGameRequests::kRetryDelayMs;
    ASSERT_TRUE(link.RequestCoinDrop());
    link.OnCoinDrop(false, shortDrop);
    EXPECT_TRUE(host.calls.empty());
    dropRecord.dwFromCredit = 1;
    link.PlayerPressed();
    ASSERT_TRUE(link.RequestCoinDrop());
    link.OnCoinDrop(true, dropRecord);
    EXPECT_EQ(host.calls.back(), "drop credit");
}

// Accepted spin data sets the held and open flags, clears the spin-end confirmation and keeps a
// copy of the record. The second link reads only 100 bytes, so the accepted answer is treated like
// a refusal: nothing reaches the host, and the next 38 waits one delay.
TEST_F(PelagornLink, AcceptedSpinDataOpensTheCycleAndKeepsTheRecord)
{
    ASSERT_TRUE(link.RequestSpinData());
    link.OnSpinData(true, Spin(321));
    EXPECT_EQ(host.calls.back(), "spin 321");
    EXPECT_EQ(link.m_bSpinDataHeld, 1);
    EXPECT_EQ(link.m_bSpinCycleOpen, 1);
    EXPECT_EQ(link.m_bSpinEndConfirmed, 0);
    EXPECT_EQ(link.m_LastSpinData.iCredit, 321);

    // An accepted answer without its record starts nothing; the next spin asks again.
    CPelagornProbClient other(&host, &sender);
    other.SetKey(3, 8);
    ASSERT_TRUE(other.RequestSpinData());
    std::vector<uint8_t> cut(100, 0);
    CPelagornSpinRecord shortSpin;
    shortSpin.Read(cut.data(), cut.size());
    host.calls.clear();
    other.OnSpinData(true, shortSpin);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(other.m_bSpinDataHeld, 0);
    EXPECT_FALSE(other.RequestSpinData()) << "asked again no sooner than after a refusal";
    host.now += CGameRequests::kRetryDelayMs;
    EXPECT_TRUE(other.RequestSpinData());
}

TEST_F(PelagornLink, SpinEndIsAskedOncePerCycleAndItsResendsAreBounded)
{
    StartCycle();
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    const CPelagornResultRecord good = Result(0);
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(true, &good);
    ASSERT_TRUE(link.RequestResult());
    link.OnSpinResult(false, nullptr);
    EXPECT_EQ(sender.Count(R::SpinEnd), 1) << "a later refused 39 does not ask again";
    // Here the first 40 plus its resends come to kMaxRefusals sends in all, even after
    // kMaxRefusals + 1 refusals. The link then halts and sends one Enter (id 34). While halted, it
    // refuses both 39 and 43.
    for (int refusal = 1; refusal <= CGameRequests::kMaxRefusals + 1; ++refusal) {
        link.OnSpinEnd(false);
        host.now += CGameRequests::kRetryDelayMs;
        link.Process();
    }
    EXPECT_EQ(sender.Count(R::SpinEnd), CGameRequests::kMaxRefusals)
        << "the first 40 and its resends until it is given up";
    EXPECT_TRUE(link.IsHalted());
    EXPECT_EQ(sender.Count(R::Enter), 1) << "then the machine is asked for again";
    host.now += 10 * CGameRequests::kRetryDelayMs;
    link.Process();
    EXPECT_FALSE(link.RequestResult()) << "nothing of the cycle goes out meanwhile";
    EXPECT_EQ(sender.Count(R::SpinEnd), CGameRequests::kMaxRefusals);
    EXPECT_FALSE(link.RequestGameFin());

    // The same bound for a refused 43.
    CPelagornProbClient other(&host, &sender);
    other.SetKey(3, 8);
    ASSERT_TRUE(other.RequestSpinData());
    other.OnSpinData(true, Spin(1));
    ASSERT_TRUE(other.RequestResult());
    other.OnSpinResult(false, nullptr);
    other.OnSpinEnd(true);
    ASSERT_TRUE(other.RequestGameFin());
    sender.sent.clear();
    // The 43 count starts after sent.clear(), so it counts only the resends, which are one fewer
    // than kMaxRefusals.
    for (int refusal = 1; refusal <= CGameRequests::kMaxRefusals + 2; ++refusal) {
        other.OnGameFin(false, Fin());
        host.now += CGameRequests::kRetryDelayMs;
        other.Process();
    }
    EXPECT_EQ(sender.Count(R::GameFin), CGameRequests::kMaxRefusals - 1)
        << "the resends after the first refusal";
    EXPECT_TRUE(other.IsHalted());
    EXPECT_EQ(sender.Count(R::Enter), 1);
    EXPECT_FALSE(other.RequestGameFin());
}

// Item hits go out while earlier ones still wait: each waits from its own send, so the oldest one
// unanswered is overdue first, however many followed it, and the machine is entered again then.
TEST_F(PelagornLink, EachItemHitWaitsFromItsOwnSend)
{
    struct Case {
        int answered;      // of the hits sent at 0, 5000 and 10000 ms, answered at 12000 ms
        uint32_t overdue;  // when the oldest unanswered one has waited 15 s
    };
    // Answers are taken oldest first. With none answered, the hit sent at 0 is overdue at 15000.
    // With one answered, the hit sent at 5000 is overdue at 20000, and with two, the hit sent at
    // 10000 is overdue at 25000.
    const Case cases[] = {{0, 15000}, {1, 20000}, {2, 25000}};
    for (const Case& c : cases) {
        // A fresh sender, host and link for each case keep the send counts and clocks apart.
        RecordingPelagornSender hitSender;
        RecordingPelagornHost hitHost;
        CPelagornProbClient hits{&hitHost, &hitSender};
        hits.SetKey(3, 7);
        for (uint32_t at : {0u, 5000u, 10000u}) {
            hitHost.now = at;
            ASSERT_TRUE(hits.RequestItemHit({})) << at;
        }
        hitHost.now = 12000;
        for (int i = 0; i < c.answered; ++i)
            ASSERT_TRUE(hits.OnItemHit(true, CPelagornItemRecord{}));
        hitHost.now = c.overdue - 1;
        hits.Process();
        EXPECT_EQ(hitSender.sent.back(), 37) << c.answered << " answered: not yet overdue";
        hitHost.now = c.overdue;
        hits.Process();
        EXPECT_EQ(hitSender.sent.back(), 34) << c.answered << " answered: entered again";
    }
}
