// Money, score and ticket rules of the Jix engine, with the link's requests recorded.
#include <gtest/gtest.h>

#include "CDemo.h"
#include "CDemoLink.h"
#include "CJix.h"
#include "MessageIds.h"

using namespace netmsg;
#include "jix_test_support.h"

using jix_test::MachineRow;
using jix_test::RecordingSender;

namespace {

// Builds an online engine for machine 7: the host game, a CDemo bound to it, and a reference to
// the engine's link. Members are initialized in declaration order, so the host exists before the
// engine takes its address, and the link is read only once the engine is built.
struct OnlineEngine {
    CJix host{nullptr, 7, false};
    CDemo demo{&host};
    CDemoLink& link = *demo.GetLink();
};

TEST(JixRules, PlayableOutOfCreditAndTicketTable)
{
    struct Case {
        int32_t credit, score, winSum;
        bool canPlay, outOfCredit, ticket;
    };
    // The rows trace the play, out-of-credit and ticket rules. With credit 0, a score of 5100
    // leaves 100 over a multiple of 5000 and can play, while 5099 leaves 99 and cannot. A score of
    // 10000 asks for a ticket with credit 50 but not with credit 100. A score of 20000 asks for a
    // ticket even with credit 500.
    const Case cases[] = {
        {100, 0, 0, true, false, false},
        {99, 99, 0, false, true, false},
        {99, 99, 5, false, false, false},  // a win pending is not out of credit
        {0, 5100, 0, true, false, false},  // remainder 100
        {0, 5099, 0, false, false, false},
        {0, 10000, 0, false, false, true},  // a positive multiple of 5000 with no credit
        {50, 10000, 0, false, false, true},
        {100, 10000, 0, true, false, false},
        {50, 10050, 0, false, false, false},  // remainder 50, not a multiple
        {0, 19999, 0, true, false, false},    // remainder 4999
        {500, 20000, 0, true, false, true},   // the cap asks for a ticket whatever the credit
        {0, 0, 0, false, true, false},        // zero is no multiple that asks for a ticket
        {0, -5000, 0, false, true, false},
    };
    // A fresh engine for each row keeps the flags set by TicketTest and CheckPlayable from leaking
    // into the next row.
    for (const Case& c : cases) {
        OnlineEngine e;
        e.demo.m_nCredit = c.credit;
        e.demo.m_nScore = c.score;
        e.demo.m_nWinSum = c.winSum;
        const std::string label = "credit " + std::to_string(c.credit) + ", score " +
                                  std::to_string(c.score) + ", win " + std::to_string(c.winSum);
        // The host's CanPlay and IsOutOfCredit answer with these.
        EXPECT_EQ(e.demo.IsPlayable(), c.canPlay) << label;
        EXPECT_EQ(e.demo.IsOutOfCredit(), c.outOfCredit) << label;
        EXPECT_EQ(e.demo.NeedsTicketOut(), c.ticket) << label;
        e.demo.TicketTest();
        EXPECT_EQ(e.demo.m_bTicketWanted != 0, c.ticket) << label;
        EXPECT_EQ(e.demo.CheckPlayable(), c.canPlay) << label;
        // The play flag needs a playable engine and no ticket asked for. The 500/20000 row can
        // play, yet it raises no play flag.
        EXPECT_EQ(e.demo.m_bPlayWanted != 0, c.canPlay && !c.ticket) << label;
    }
}

TEST(JixRules, DigitDisplaysCapTheScoreAndShowNegativesAsZero)
{
    OnlineEngine e;
    // The shown score is capped at 20000, while the digit array, least significant first, still
    // spells 25000.
    e.demo.SetScore(25000);
    EXPECT_EQ(e.demo.m_nScoreShown, 20000);
    const int32_t digits25000[5] = {0, 0, 0, 5, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.demo.m_anScoreDigit[i], digits25000[i]) << i;
    EXPECT_EQ(e.demo.m_anScoreQuot[4], 2);
    EXPECT_EQ(e.demo.m_anScoreQuot[5], 0);

    // A negative credit is kept as it is in the shown value, but every digit and quotient entry is
    // zeroed.
    e.demo.SetCredit(-1234);
    EXPECT_EQ(e.demo.m_nCreditShown, -1234);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(e.demo.m_anCreditDigit[i], 0) << i;
        EXPECT_EQ(e.demo.m_anCreditQuot[i], 0) << i;
    }
    // The six spin digits hold 987654, least significant first.
    e.demo.SetWin(987654);
    const int32_t spins[6] = {4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e.demo.m_anSpinsDigit[i], spins[i]) << i;
}

TEST(JixRules, ChooseWalkActionBands)
{
    struct Case {
        int32_t height, code;
    };
    // The code is chosen from the target, which is the height plus 60. For example, heights 0 to
    // 69 give targets 60 to 129 and code 125. Height 70 gives target 130 and code 135. Height 560
    // gives target 620 and code 625.
    const Case cases[] = {{0, 125},   {69, 125},  {70, 135},  {79, 135},  {80, 150},  {99, 150},
                          {100, 165}, {130, 200}, {149, 200}, {150, 215}, {290, 350}, {530, 600},
                          {549, 600}, {550, 615}, {559, 615}, {560, 625}, {586, 625}};
    for (const Case& c : cases) {
        OnlineEngine e;
        e.demo.m_nLaunchHeight = c.height;
        e.demo.ChooseWalkAction();
        EXPECT_EQ(e.demo.m_nPathCode, c.code) << "height " << c.height;
        EXPECT_EQ(e.demo.m_nLaunchTarget, c.height + 60);
        EXPECT_EQ(e.demo.m_bFlying, 1);
    }
    // A target of 650 or more keeps the code it had.
    OnlineEngine e;
    // Height 590 gives target 650, which is outside the bands, so the code set beforehand (335)
    // survives.
    e.demo.m_nPathCode = 335;
    e.demo.m_nLaunchHeight = 590;
    e.demo.ChooseWalkAction();
    EXPECT_EQ(e.demo.m_nPathCode, 335);
    EXPECT_EQ(e.demo.m_bFlying, 1);
    // Every code owns its band: 41 codes from 125 to 625.
    int codes = 0;
    int32_t last = 0;
    // The scan starts with last at 0, so the first code, 125, counts as a change. Codes must never
    // fall as the target rises.
    for (int32_t t = 0; t < 650; ++t) {
        const int32_t code = CDemo::PathCodeForTarget(t);
        if (code != last)
            ++codes;
        EXPECT_GE(code, last);
        last = code;
    }
    EXPECT_EQ(codes, 41);
}

TEST(JixRules, LaunchMarkerTurnsAtBothEnds)
{
    struct Case {
        int32_t height, direction;
        std::vector<int32_t> drawn;  // heights at the start of successive ticks
    };
    const Case cases[] = {
        {584, 0, {584, 586, 582, 580}},
        {2, 1, {2, 0, -2, 4, 6}},
    };
    for (const Case& c : cases) {
        // A standalone host (true) keeps the tick free of network requests. Each row records the
        // height before each tick. From 584 with direction 0 the marker reaches 586 and then falls
        // to 582. From 2 with direction 1 it reaches -2 and then jumps to 4.
        CJix host(nullptr, 0, true);
        CDemo demo(&host);
        demo.m_nLaunchHeight = c.height;
        demo.m_nLaunchDir = c.direction;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(demo.m_nLaunchHeight, c.drawn[i]) << "from " << c.height << ", tick " << i;
            demo.TickGame();
        }
    }
}

TEST(JixRules, CountUpMovesHundredsThenTensAndNeverPastThePending)
{
    OnlineEngine e;
    e.demo.m_nPresentationLength = 300;
    e.demo.m_nStopTick = 394;
    e.demo.m_nPendingWin = 1250;
    e.demo.CountUpScore();
    // With the stop tick at 394, the pending 1250 is left whole, and only its digits are filled;
    // the thousands entry is 1.
    EXPECT_EQ(e.demo.m_nPendingWin, 1250) << "before stop tick 395 only the digits are split";
    EXPECT_EQ(e.demo.m_anPendingDigit[3], 1);

    e.demo.m_nStopTick = 395;
    std::vector<int32_t> steps;
    while (e.demo.m_nPendingWin > 0) {
        const int32_t before = e.demo.m_nPendingWin;
        e.demo.CountUpScore();
        steps.push_back(before - e.demo.m_nPendingWin);
        ASSERT_LT(steps.size(), 200u);
    }
    // 1250 -> 950 in hundreds, then tens.
    ASSERT_EQ(steps.size(), 3u + 95u);
    EXPECT_EQ(steps[0], 100);
    EXPECT_EQ(steps[2], 100);
    EXPECT_EQ(steps[3], 10);
    EXPECT_EQ(e.demo.m_nSavedScore, 1250);
    EXPECT_EQ(e.demo.m_nScoreShown, 1250);

    // A pending win that is not a multiple of the step ends exactly at 0.
    e.demo.m_nPendingWin = 5;
    // A step larger than the 5 pending is clipped to 5, and the saved score is held at 20000
    // rather than 20003.
    e.demo.m_nSavedScore = 19998;
    e.demo.CountUpScore();
    EXPECT_EQ(e.demo.m_nPendingWin, 0);
    EXPECT_EQ(e.demo.m_nSavedScore, 20000) << "capped";

    // 50000 and above never counts.
    e.demo.m_nPendingWin = 50000;
    e.demo.CountUpScore();
    EXPECT_EQ(e.demo.m_nPendingWin, 50000);
    // Nothing before the presentation length.
    e.demo.m_nPendingWin = 500;
    // The stop tick stays at 395, and raising the presentation length to 400 alone is enough to
    // stop the count.
    e.demo.m_nPresentationLength = 400;
    e.demo.CountUpScore();
    EXPECT_EQ(e.demo.m_nPendingWin, 500);
}

TEST(JixRules, MovedCountUpEndKeepsTheWinHiddenAndNeverTakesTheScoreBackWhileItRises)
{
    struct Case {
        const char* what;
        int32_t shown, pending, end;
        bool cutBefore;
        JixCountUp want;
    };
    // Traced rows: with 10000 shown and 5000 pending, an end of 15500 starts from 15500 - 5000 =
    // 10500, so the bonus shows and the win stays hidden. An end of 10000 against 400 shown leaves
    // 10000 - 400 = 9600 pending. An end of 100 cannot hide 19600, so the count starts at 0 with
    // 100 pending and marks the win as cut.
    const Case cases[] = {
        {"same end: the count-up goes on", 400, 19600, 20000, false, {400, 19600, false}},
        {"a bonus shows at once, the win stays hidden",
         10000,
         5000,
         15500,
         false,
         {10500, 5000, false}},
        {"an end nearer than the part left: counted from the score shown",
         400,
         19600,
         10000,
         false,
         {400, 9600, false}},
        {"a take-back keeps the win's part hidden", 12000, 3000, 11000, false, {8000, 3000, false}},
        {"a take-back that cannot keep it all hidden stops at 0",
         400,
         19600,
         100,
         false,
         {0, 100, true}},
        {"an end below 0 shows as it is", 400, 19600, -50, false, {-50, 0, true}},
        // After a cut take-back the part left is not the win: a rise counts from the score shown.
        {"a rise after a cut take-back", 30, 70, 20000, true, {30, 19970, false}},
        {"a further take-back stays cut", 60, 40, 50, true, {10, 40, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument says whether an earlier take-back already cut the win. Once cut, a
        // rise counts from the score shown: 20000 - 30 = 19970.
        const JixCountUp got = JixMoveCountUpEnd(c.shown, c.pending, c.end, c.cutBefore);
        EXPECT_EQ(got.nFrom, c.want.nFrom);
        EXPECT_EQ(got.nPending, c.want.nPending);
        EXPECT_EQ(got.bWinCut, c.want.bWinCut);
    }
}

TEST(JixRules, SeriesMultiplier)
{
    OnlineEngine e;
    // Levels 0 to 5 map to 1, 2, 3, 5 and 10, and level 5 maps to 1. The check after the loop
    // shows that -1 also gives 1.
    const int32_t expected[] = {1, 2, 3, 5, 10, 1};
    for (int level = 0; level < 6; ++level) {
        e.demo.m_anSeries[0] = level;
        EXPECT_EQ(e.demo.GetSeriesMultiplier(), expected[level]) << level;
    }
    e.demo.m_anSeries[0] = -1;
    EXPECT_EQ(e.demo.GetSeriesMultiplier(), 1);
}

// A granted bonus shows the score its answer carries (the amount is in it), while a spin plays
// too; outside a play it runs the ticket test.
TEST(JixRules, BonusAnswerShowsTheServersScoreAndOutsideAPlayRunsTheTicketTest)
{
    // The recorder stands in for the network, so each request the link makes can be counted
    // without a server.
    RecordingSender sender;
    MachineRow row(7, 0, 0, 10000);
    OnlineEngine e;
    e.host.SetSender(&sender);

    e.demo.DecideBonus(3);
    EXPECT_EQ(sender.Count(MsgJixBonus), 1);
    EXPECT_EQ(sender.sent.back().dwValue, 3u);
    e.demo.DecideBonus(5);
    EXPECT_EQ(sender.Count(MsgJixBonus), 1) << "one bonus request while one is pending";

    e.link.m_bPlaying = 1;
    e.demo.m_nScoreShown = 1200;
    // While a spin plays, a granted answer shows the table's 10000 and runs no ticket test.
    e.link.OnAnsBonus(true);
    EXPECT_FALSE(e.link.Outstanding(JixRequest::Bonus));
    EXPECT_EQ(e.demo.m_nScoreShown, 10000);
    EXPECT_EQ(e.demo.m_bTicketWanted, 0);
    EXPECT_EQ(e.demo.m_nScore, 10000) << "refreshed from the table";

    e.link.m_bPlaying = 0;
    e.demo.m_nScoreShown = 1500;
    // No bonus request is outstanding here, so the answer is ignored.
    e.link.OnAnsBonus(true);
    EXPECT_EQ(e.demo.m_nScoreShown, 1500) << "a second answer nobody asked for changes nothing";
    EXPECT_TRUE(e.link.ReqBonus(2));
    e.link.OnAnsBonus(true);
    EXPECT_EQ(e.demo.m_nScoreShown, 10000);
    EXPECT_EQ(e.demo.m_bTicketWanted, 1);

    e.demo.m_bTicketWanted = 0;
    // The fake clock starts at 5000. After a refusal, a new request is turned down until the clock
    // has moved on by 1000.
    jix_test::FakeClock clock(5000);
    e.host.SetClock(&clock);
    EXPECT_TRUE(e.link.ReqBonus(2));
    e.link.OnAnsBonus(false);
    EXPECT_EQ(e.demo.m_bTicketWanted, 0) << "a refused bonus runs no ticket test";
    EXPECT_FALSE(e.link.ReqBonus(2)) << "a refused bonus is asked again only after its second";
    clock.Advance(1000);
    EXPECT_TRUE(e.link.ReqBonus(2));
    e.link.OnAnsBonus(true);
    EXPECT_EQ(e.demo.m_bTicketWanted, 1);

    // Standalone levels reward on the spot.
    CJix demoHost(nullptr, 0, true);
    // A standalone host sends no request, and the two levels change the spins left and the score
    // directly.
    CDemo standalone(&demoHost);
    standalone.DecideBonus(1);
    standalone.DecideBonus(4);
    EXPECT_EQ(standalone.m_nSpinsLeft, 1);
    EXPECT_EQ(standalone.m_nScore, 100);
}

TEST(JixRules, ActionMessageOnlyWhenTheActionStartsFromNone)
{
    RecordingSender sender;
    OnlineEngine e;
    e.host.SetSender(&sender);
    // A message goes out only when the old code is 0, the new one is above 0, and none was sent
    // this spin. Clearing the link's sent flag allows one more.
    e.demo.SetActionCode(2);
    EXPECT_EQ(sender.Count(MsgJixAction), 1);
    e.demo.SetActionCode(3);
    EXPECT_EQ(sender.Count(MsgJixAction), 1) << "the old action is not 0";
    e.demo.SetActionCode(0);
    e.demo.SetActionCode(1);
    EXPECT_EQ(sender.Count(MsgJixAction), 1) << "already sent for this spin";
    e.link.m_bActionSent = 0;
    e.demo.SetActionCode(0);
    e.demo.SetActionCode(-1);
    EXPECT_EQ(sender.Count(MsgJixAction), 1) << "a new action of 0 or less sends nothing";
    e.demo.SetActionCode(0);
    e.demo.SetActionCode(4);
    EXPECT_EQ(sender.Count(MsgJixAction), 2);

    CJix demoHost(nullptr, 0, true);
    CDemo standalone(&demoHost);
    // The standalone engine still stores the code in its own field, but sends nothing.
    standalone.SetActionCode(1);
    EXPECT_EQ(sender.Count(MsgJixAction), 2) << "standalone sends nothing";
    EXPECT_EQ(standalone.m_nActionJix, 1);
}

}  // namespace

namespace {

TEST(JixRules, DebugOverlayShowsTheLinkAndTheBlock)
{
    OnlineEngine e;
    // Marking SpinData and TicketOut as sent in the link's request table is what the overlay shows
    // as SpinReq: 1 and ticketReq: 1.
    e.link.Requests().Sent(uint16_t(JixRequest::SpinData), 0);
    e.link.Requests().Sent(uint16_t(JixRequest::TicketOut), 0);
    e.demo.m_bTicketWanted = 1;
    e.demo.m_nScore = 5000;
    e.demo.m_nSavedScore = 4100;
    e.demo.m_nScoreAfterWin = 5600;
    e.demo.m_anHint[6] = 3;
    e.demo.m_nActionJix = 4;
    const std::vector<std::string> lines = e.demo.DebugLines();
    // The overlay always has 13 lines. The fourth is empty, and the hint line lists all eight
    // entries as index:value.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Block Spin: 0, SpinEnd: 1, SpinReq: 1");
    EXPECT_EQ(lines[1], "playing: 0, FinReq: 0, , ticketReq: 1, giftflag: 1");
    EXPECT_EQ(lines[2], "save=5000, imsisave=4100, imsidatat=5600");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[8], "hint   : 0:0, 1:0, 2:0, 3:0, 4:0, 5:0, 6:3, 7:0");
    EXPECT_EQ(lines[10], "ActionJix => 4");
}

}  // namespace
