// The games' request book: answers taken only for outstanding requests, the pace and the limit of
// asking again after refusals, the 15 s answer wait on a wrapping clock, and the re-enter road
// that ends either in a fresh cycle or in a lost machine.
#include <gtest/gtest.h>

#include <cstdint>

#include "CGameRequests.h"

namespace {

constexpr uint16_t kSpin = 38;
constexpr uint16_t kFin = 43;

TEST(GameRequestsTest, TakesAnAnswerOnlyWhileItsRequestIsOutstanding)
{
    CGameRequests requests("Test");
    requests.SetMachine(4, 7);
    EXPECT_FALSE(requests.Take(kSpin)) << "an answer before its request";
    requests.Sent(kSpin, 100);
    EXPECT_TRUE(requests.Outstanding(kSpin));
    EXPECT_FALSE(requests.Take(kFin)) << "another request's answer";
    EXPECT_TRUE(requests.AnyOutstanding());
    EXPECT_TRUE(requests.Take(kSpin));
    EXPECT_FALSE(requests.Take(kSpin)) << "the same answer twice";
    EXPECT_FALSE(requests.AnyOutstanding());
}

TEST(GameRequestsTest, AsksAgainAfterARefusalAtMostOnceASecondAndThreeTimesInARow)
{
    CGameRequests requests("Test");
    uint32_t now = 0xFFFFFC00u;  // the pace holds across the clock's wrap
    for (int refusal = 1; refusal <= 2; ++refusal) {
        ASSERT_TRUE(requests.MayAsk(kSpin, now)) << "refusal " << refusal;
        requests.Sent(kSpin, now);
        EXPECT_FALSE(requests.MayAsk(kSpin, now)) << "outstanding";
        ASSERT_TRUE(requests.Take(kSpin));
        EXPECT_TRUE(requests.Refused(kSpin, now)) << "refusal " << refusal;
        EXPECT_FALSE(requests.MayAsk(kSpin, now + CGameRequests::kRetryDelayMs - 1));
        now += CGameRequests::kRetryDelayMs;
    }
    requests.Sent(kSpin, now);
    ASSERT_TRUE(requests.Take(kSpin));
    EXPECT_FALSE(requests.Refused(kSpin, now)) << "the third refusal in a row gives up";
    EXPECT_TRUE(requests.GivenUp());
    EXPECT_FALSE(requests.MayAsk(kSpin, now + 60000));
    EXPECT_TRUE(requests.MayAsk(kFin, now)) << "other requests are not held";

    requests.PlayerPressed();
    EXPECT_FALSE(requests.GivenUp());
    EXPECT_TRUE(requests.MayAsk(kSpin, now));

    // An accepted answer ends the run: two more refusals are not a give-up.
    requests.Sent(kSpin, now);
    ASSERT_TRUE(requests.Take(kSpin));
    requests.Refused(kSpin, now);
    requests.Accepted(kSpin);
    for (int refusal = 0; refusal < 2; ++refusal)
        EXPECT_TRUE(requests.Refused(kSpin, now));
    EXPECT_FALSE(requests.GivenUp());
}

TEST(GameRequestsTest, ARequestIsOverdueAfterFifteenSecondsOfGameTime)
{
    struct Case {
        uint32_t sent;
        uint32_t now;
        bool overdue;
        // Another request of the id went out this long after the first (none when 0), while the
        // first still waited: the wait runs from the first, unless the clock was set back since.
        int32_t sentAgainAfter;
    };
    const Case cases[] = {
        {1000, 1000 + CGameRequests::kAnswerWaitMs - 1, false, 0},
        {1000, 1000 + CGameRequests::kAnswerWaitMs, true, 0},
        {1000, 1000 + CGameRequests::kAnswerWaitMs, true, 7000},
        {1000, 1000 + CGameRequests::kAnswerWaitMs - 1, false, 7000},
        {0xFFFFF000u, 0xFFFFF000u + CGameRequests::kAnswerWaitMs, true, 0},  // across the wrap
        {0xFFFFF000u, 0xFFFFF000u + CGameRequests::kAnswerWaitMs, true, 7000},
        {0xFFFFF000u, 0x1000u, false, 0},
        {50000, 20000, false, 0},  // a clock set back is no wait of fifty days
        {50000, 20000 + CGameRequests::kAnswerWaitMs, true, -30000},  // and sent again after it
    };
    for (const Case& c : cases) {
        CGameRequests requests("Test");
        requests.Sent(kSpin, c.sent);
        if (c.sentAgainAfter != 0)
            requests.Sent(kSpin, c.sent + uint32_t(c.sentAgainAfter));
        EXPECT_EQ(requests.Overdue(c.now), c.overdue)
            << c.sent << " -> " << c.now << ", sent again after " << c.sentAgainAfter;
        ASSERT_TRUE(requests.Take(kSpin));
        EXPECT_FALSE(requests.Overdue(c.now)) << "answered";
    }
}

// Several requests of one id under way at once, answered one by one: each answer ends the oldest,
// the id awaits answers while any remain, and the oldest unanswered one's wait is the one that
// runs. Past the send times kept, the newest wait from the newest time kept; another id's
// requests keep their own.
TEST(GameRequestsTest, SeveralRequestsOfAnIdAreAnsweredOldestFirst)
{
    constexpr uint32_t kWait = CGameRequests::kAnswerWaitMs;
    constexpr int kKept = int(CGameRequests::kMaxTimedSends - CGameRequests::kMaxIds);
    struct Case {
        const char* name;
        int sends;  // sent at first + i * gap
        uint32_t first;
        int32_t gap;
        int answered;        // before the looks below
        uint32_t overdueAt;  // the first moment Overdue (unused once all are answered)
    };
    const Case cases[] = {
        {"three sent, none answered", 3, 0, 5000, 0, kWait},
        {"three sent, one answered", 3, 0, 5000, 1, 5000 + kWait},
        {"three sent, two answered", 3, 0, 5000, 2, 10000 + kWait},
        {"three sent, all answered", 3, 0, 5000, 3, 0},
        {"across the wrap", 2, 0xFFFFF000u, 0x2000, 1, 0x1000u + kWait},
        // The second went out after the clock was set back: the first waits from then too.
        {"the clock set back between", 2, 50000, -30000, 0, 20000 + kWait},
        {"more than the times kept", kKept + 2, 0, 1000, kKept - 1, (kKept - 1) * 1000 + kWait},
        {"more than the times kept, kept ones answered", kKept + 2, 0, 1000, kKept + 1,
         (kKept - 1) * 1000 + kWait},
        {"more than the times kept, all answered", kKept + 2, 0, 1000, kKept + 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameRequests requests("Test");
        for (int i = 0; i < c.sends; ++i)
            requests.SentAnother(kSpin, c.first + uint32_t(i * c.gap));
        EXPECT_EQ(requests.Underway(kSpin), c.sends);
        for (int i = 0; i < c.answered; ++i)
            ASSERT_TRUE(requests.Take(kSpin)) << "answer " << i;
        const int left = c.sends - c.answered;
        EXPECT_EQ(requests.Underway(kSpin), left);
        EXPECT_EQ(requests.Outstanding(kSpin), left > 0);
        EXPECT_FALSE(requests.Take(kFin)) << "another id's answer";
        if (left == 0) {
            EXPECT_FALSE(requests.Take(kSpin)) << "one answer more than the requests";
            EXPECT_FALSE(requests.Overdue(c.first + 10 * kWait));
            continue;
        }
        EXPECT_FALSE(requests.Overdue(c.overdueAt - 1));
        EXPECT_TRUE(requests.Overdue(c.overdueAt));
        // Asked again, the id's requests are not one more.
        requests.Sent(kSpin, c.overdueAt);
        EXPECT_EQ(requests.Underway(kSpin), left);
        ASSERT_TRUE(requests.BeginReenter(true, c.overdueAt));
        EXPECT_FALSE(requests.Outstanding(kSpin)) << "a re-enter forgets them all";
        EXPECT_FALSE(requests.Take(kSpin));
    }

    // One id past its times kept leaves another's its own.
    CGameRequests requests("Test");
    for (int i = 0; i < kKept + 5; ++i)
        requests.SentAnother(kSpin, 0);
    requests.Sent(kFin, 100000);
    for (int i = 0; i < kKept + 5; ++i)
        ASSERT_TRUE(requests.Take(kSpin));
    EXPECT_FALSE(requests.Overdue(100000 + kWait - 1));
    EXPECT_TRUE(requests.Overdue(100000 + kWait));
    ASSERT_TRUE(requests.Take(kFin));
    EXPECT_FALSE(requests.AnyOutstanding());
}

TEST(GameRequestsTest, ReenterStartsAfreshOrLosesTheMachine)
{
    enum class End { Complete, Short, Silence, Unsent };
    struct Case {
        End end;
        bool lost;
    };
    const Case cases[] = {
        {End::Complete, false}, {End::Short, true}, {End::Silence, true}, {End::Unsent, true}};
    for (const Case& c : cases) {
        CGameRequests requests("Test");
        EXPECT_FALSE(requests.TakeReenter(true)) << "an enter answer no re-enter waits for";
        requests.Sent(kSpin, 0);
        requests.Sent(kFin, 0);
        const bool begun = requests.BeginReenter(c.end != End::Unsent, 20000);
        EXPECT_EQ(begun, c.end != End::Unsent);
        EXPECT_FALSE(requests.AnyOutstanding()) << "the answers waited for are forgotten";
        EXPECT_TRUE(requests.Halted());
        switch (c.end) {
        case End::Complete:
            EXPECT_TRUE(requests.TakeReenter(true));
            break;
        case End::Short:
            EXPECT_TRUE(requests.TakeReenter(false));
            break;
        case End::Silence:
            EXPECT_FALSE(requests.ReenterExpired(20000 + CGameRequests::kAnswerWaitMs - 1));
            EXPECT_TRUE(requests.ReenterExpired(20000 + CGameRequests::kAnswerWaitMs));
            EXPECT_FALSE(requests.ReenterExpired(20000 + 2 * CGameRequests::kAnswerWaitMs))
                << "expires once";
            EXPECT_FALSE(requests.TakeReenter(true)) << "a late enter answer";
            break;
        case End::Unsent:
            break;
        }
        EXPECT_EQ(requests.Lost(), c.lost) << int(c.end);
        EXPECT_EQ(requests.Halted(), c.lost) << int(c.end);
        requests.Reset();
        EXPECT_FALSE(requests.Halted());
    }
}

// Re-enters that succeed start the machine afresh; only a cycle that finishes, or a press of the
// player's, counts them anew. Other answers taken between them do not, so a server that grants
// spins but never lets their cycle finish never holds the player in a loop of re-enters.
TEST(GameRequestsTest, ReentersWithNoCycleFinishedLoseTheMachine)
{
    enum class Between { Nothing, Answer, CycleFinished, PlayerPressed };
    struct Case {
        const char* name;
        Between between;  // after each re-enter
        int reenters;     // re-enters that succeed
        bool lost;        // after the next overdue answer
    };
    const Case cases[] = {
        {"two re-enters", Between::Nothing, 2, false},
        {"three re-enters", Between::Nothing, CGameRequests::kMaxReenters, true},
        {"three re-enters, each followed by a spin granted", Between::Answer,
         CGameRequests::kMaxReenters, true},
        {"many re-enters, each followed by a finished cycle", Between::CycleFinished, 8, false},
        {"many re-enters, each followed by a press", Between::PlayerPressed, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameRequests requests("Test");
        uint32_t now = 0;
        for (int i = 0; i < c.reenters; ++i) {
            EXPECT_FALSE(requests.ReentersSpent());
            requests.Sent(kSpin, now);
            now += CGameRequests::kAnswerWaitMs;
            ASSERT_TRUE(requests.Overdue(now));
            ASSERT_TRUE(requests.BeginReenter(true, now));
            ASSERT_TRUE(requests.TakeReenter(true));
            switch (c.between) {
            case Between::Nothing:
                break;
            case Between::Answer:
                requests.Sent(kSpin, now);
                ASSERT_TRUE(requests.Take(kSpin));
                requests.Accepted(kSpin);
                break;
            case Between::CycleFinished:
                requests.Sent(kFin, now);
                ASSERT_TRUE(requests.Take(kFin));
                requests.CycleFinished();
                break;
            case Between::PlayerPressed:
                requests.PlayerPressed();
                break;
            }
        }
        EXPECT_EQ(requests.ReentersSpent(), c.lost) << "the game need not send the enter request";
        requests.Sent(kSpin, now);
        now += CGameRequests::kAnswerWaitMs;
        EXPECT_EQ(requests.BeginReenter(true, now), !c.lost);
        EXPECT_EQ(requests.Lost(), c.lost);
    }
}

// A re-enter that succeeds forgets the refusals before it: the machine's requests start afresh.
TEST(GameRequestsTest, ASucceededReenterStartsTheRequestsAfresh)
{
    CGameRequests requests("Test");
    for (int i = 0; i < CGameRequests::kMaxRefusals; ++i) {
        requests.Sent(kSpin, 0);
        ASSERT_TRUE(requests.Take(kSpin));
        requests.Refused(kSpin, 0);
    }
    ASSERT_TRUE(requests.GivenUp());
    requests.Sent(kFin, 0);
    ASSERT_TRUE(requests.BeginReenter(true, CGameRequests::kAnswerWaitMs));
    ASSERT_TRUE(requests.TakeReenter(true));
    EXPECT_FALSE(requests.GivenUp());
    EXPECT_FALSE(requests.AnyOutstanding());
    EXPECT_TRUE(requests.MayAsk(kSpin, CGameRequests::kAnswerWaitMs));
}

}  // namespace
