// Morvane machines against a server's unusual answers, driven through the protocol client's
// dispatch: fever records with a win, fever flags the reels do not know, spin grants nobody asked
// for, refused spin ends and game finishes, spins played from the score, double-up cards, and
// what the player sees and hears of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCaptions.h"
#include "cxlib/error_log_capture.h"
#include "morvane_player.h"

using namespace morvane_test;

namespace {

constexpr uint8_t kKinds[] = {2, 4};

int32_t BetOf(uint8_t kind)
{
    return kind == 4 ? 200 : 100;
}

CMorvaneSpinData WithFlags(int32_t win, int32_t feverTime, int32_t feverStop)
{
    CMorvaneSpinData r = Plain(win);
    r.FeverTime = feverTime;
    r.FeverStop = feverStop;
    return r;
}

// A granted spin-data answer (25) with its record, as the server sends one.
Body Grant(const Player& p, const CMorvaneSpinData& record)
{
    Body b = p.Head(25);
    U32(b, uint32_t(p.credit));
    U32(b, uint32_t(p.score));
    b.push_back(1);
    Append(b, record);
    return b;
}

// The pending win's large digits as DrawWinEffect lays them out (10 stands for the comma).
std::vector<int32_t> LargeDigits(int32_t value)
{
    const std::string text = std::to_string(value);
    std::vector<int32_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i] - '0');
        const size_t left = text.size() - 1 - i;
        if (left == 6 || left == 3)
            out.push_back(10);
    }
    return out;
}

std::vector<int32_t> DrawnLargeDigits(const Player& p)
{
    std::vector<int32_t> out;
    for (const DrawCall& d : p.Drawn(S::SmallDigits))
        out.push_back(d.slot - Slot(S::SmallDigits));
    return out;
}

}  // namespace

// A server answering the first spin of a machine with a fever end or start that also wins, with
// fever flags of 2, or with a spin grant nobody asked for (between a 33 and the next 25, or while
// the reels run): on both decks the win is presented, the spin ends with one 26 and one 33, and
// the machine goes on to its next spins; the stray grant adds no bet or win and is logged.
TEST(MorvaneServerAnswersTest, EveryMachineGoesOnAfterFeverRecordsAndStrayGrants)
{
    enum class Stray { None, AfterFinish, WhileReelsRun };
    struct Case {
        const char* name;
        CMorvaneSpinData record;
        Stray stray;
        bool fever;          // the stones stand over the reels once the win is counted
        const char* logged;  // a piece of the error log's line, or null
    };
    const Case cases[] = {
        {"fever end with a win", WithFlags(1000, 0, 1), Stray::None, true, nullptr},
        {"fever start with a win", WithFlags(1000, 1, 0), Stray::None, true, nullptr},
        {"fever start and end with a win", WithFlags(1000, 1, 1), Stray::None, true, nullptr},
        {"fever flags of 2 with a win", WithFlags(1000, 2, 2), Stray::None, false,
         "fever flag other than 0 or 1 read as 0"},
        {"grant between 33 and 25", Plain(1000), Stray::AfterFinish, false,
         "answer 25 for machine"},
        {"grant while the reels run", Plain(1000), Stray::WhileReelsRun, false,
         "answer 25 for machine"},
    };
    for (uint8_t kind : kKinds) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + ", kind " + std::to_string(kind);
            ErrorLogCapture log;
            Player p({c.record, Plain(), Plain()}, kind);
            const CMorvaneSpinData stray = WithFlags(5000, 1, 1);
            bool strayDelivered = false;
            int frame = 0, countedOut = -1, firstStones = -1;
            bool counting = false;
            ASSERT_TRUE(p.RunUntil(
                [&] {
                    ++frame;
                    if (p.main.m_nWinState == 50 && p.main.m_nPendingWin > 0)
                        counting = true;
                    if (counting && countedOut < 0 && p.main.m_nPendingWin == 0)
                        countedOut = frame;
                    if (firstStones < 0 && !p.Drawn(S::Stones).empty())
                        firstStones = frame;
                    if (c.stray == Stray::WhileReelsRun && !strayDelivered &&
                        p.main.ResultTaken == 1) {
                        p.Deliver(Grant(p, stray));
                        strayDelivered = true;
                    }
                    return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1;
                },
                20000))
                << what << ": stuck at spin step " << p.main.SpinStep << ", state "
                << p.main.m_nWinState;
            EXPECT_TRUE(counting) << what << ": the win is counted up";
            EXPECT_GT(countedOut, 0) << what;
            if (c.fever) {
                EXPECT_GT(firstStones, countedOut) << what << ": the fever follows the win";
            } else {
                EXPECT_LT(firstStones, 0) << what;
            }
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinEnd), 1) << what;
            EXPECT_EQ(p.main.m_Rec.FeverTime, 0) << what;
            EXPECT_EQ(p.main.m_Rec.FeverStop, 0) << what;
            if (c.stray == Stray::AfterFinish) {
                ASSERT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData), 1) << what;
                p.Deliver(Grant(p, stray));
            }

            // The machine goes on: two more spins, each asked for, ended and finished once.
            ASSERT_TRUE(p.RunUntil(
                [&] { return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 3; }, 20000))
                << what << ": the next spins";
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData), 3) << what;
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinDone), 3) << what;
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinEnd), 3) << what;
            EXPECT_EQ(p.owner.m_nBetTotal, 3 * BetOf(kind)) << what;
            EXPECT_EQ(p.owner.m_nWinTotal, 1000) << what;
            if (c.logged) {
                EXPECT_EQ(log.Count(c.logged), 1) << what;
            } else {
                EXPECT_EQ(log.Text(), "") << what;
            }
        }
    }
}

// A fever start or end whose record carries a win amount that no row shows (nothing to present
// and count out): the fever sequence runs once the reels rest and the machine goes on.
TEST(MorvaneServerAnswersTest, FeverRecordWithAWinOnNoRowRunsItsSequence)
{
    struct Case {
        int32_t feverTime, feverStop, amount;
    };
    const Case cases[] = {{1, 0, 1000}, {0, 1, 1000}, {1, 0, -5}, {0, 1, -5}};
    for (uint8_t kind : kKinds) {
        for (const Case& c : cases) {
            const std::string what = "fever " + std::to_string(c.feverTime) + "/" +
                                     std::to_string(c.feverStop) + ", amount " +
                                     std::to_string(c.amount) + ", kind " + std::to_string(kind);
            CMorvaneSpinData record = WithFlags(0, c.feverTime, c.feverStop);
            record.nWinAmount = c.amount;
            Player p({record, Plain(), Plain()}, kind);
            bool stones = false;
            ASSERT_TRUE(p.RunUntil(
                [&] {
                    stones |= !p.Drawn(S::Stones).empty();
                    return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 3;
                },
                20000))
                << what << ": stuck at spin step " << p.main.SpinStep;
            EXPECT_TRUE(stones) << what;
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData), 3) << what;
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinEnd), 3) << what;
        }
    }
}

// Answers the game did not ask for, at each point of a cycle: a spin grant (25), a double-up card
// or its refusal (30), a game finish (33), a paid ticket (27). Each is logged and changes nothing:
// the score stays the server's, no ticket counts as paid, and the machine plays its three cycles
// with each request sent once per cycle.
TEST(MorvaneServerAnswersTest, AnswersNobodyAskedForAreLoggedAndIgnored)
{
    enum class At { BeforeFirstSpin, ReelsRun, FeverReelsRest, CountUp, DoubleUp, AfterFinish };
    enum class Answer { Grant, Card, RefusedCard, Finish, Ticket };
    struct Stray {
        Answer answer;
        const char* logged;
    };
    const Stray strays[] = {
        {Answer::Grant, "answer 25 for machine"},       {Answer::Card, "answer 30 for machine"},
        {Answer::RefusedCard, "answer 30 for machine"}, {Answer::Finish, "answer 33 for machine"},
        {Answer::Ticket, "answer 27 for machine"},
    };
    const At moments[] = {At::BeforeFirstSpin, At::ReelsRun, At::FeverReelsRest,
                          At::CountUp,         At::DoubleUp, At::AfterFinish};
    for (const At at : moments) {
        for (const Stray& stray : strays) {
            const std::string what = "moment " + std::to_string(int(at)) + ", answer " +
                                     std::to_string(int(stray.answer));
            CMorvaneSpinData first = Plain();
            if (at == At::FeverReelsRest)
                first = WithFlags(0, 1, 0);
            if (at == At::CountUp)
                first = Plain(4000);
            if (at == At::DoubleUp) {
                first = Plain(300);
                first.PerformanceCue = 300;
            }
            ErrorLogCapture log;
            Player p({first, Plain(), Plain()});
            p.cards = {true};
            auto deliver = [&] {
                Body b = p.Head(stray.answer == Answer::Grant    ? 25
                                : stray.answer == Answer::Finish ? 33
                                : stray.answer == Answer::Ticket ? 27
                                                                 : 30);
                if (stray.answer == Answer::Grant) {
                    U32(b, uint32_t(p.credit));
                    U32(b, uint32_t(p.score));
                    b.push_back(1);
                    Append(b, WithFlags(5000, 1, 1));
                } else if (stray.answer == Answer::Finish) {
                    b.push_back(1);
                    U32(b, uint32_t(p.credit));
                    U32(b, uint32_t(p.score));
                } else if (stray.answer == Answer::Ticket) {
                    U32(b, uint32_t(p.credit));
                    U32(b, uint32_t(p.score));
                    b.push_back(1);
                    U32(b, 3);
                } else if (stray.answer == Answer::Card) {
                    b.push_back(1);
                    U32(b, 0);
                    U32(b, 7);
                    b.push_back(1);
                    U32(b, 5000);
                } else {
                    b.push_back(0);
                }
                const int32_t score = p.main.m_nScore, win = p.main.m_nWinAmount;
                const int32_t tickets = p.main.m_nTicketsPaid;
                p.Deliver(b);
                EXPECT_EQ(p.main.m_nScore, score) << what;
                EXPECT_EQ(p.main.m_nWinAmount, win) << what;
                EXPECT_EQ(p.main.m_nTicketsPaid, tickets) << what;
            };
            bool delivered = false;
            if (at == At::BeforeFirstSpin) {
                deliver();
                delivered = true;
            }
            ASSERT_TRUE(p.RunUntil(
                [&] {
                    const CMorvaneMain& m = p.main;
                    const bool now =
                        (at == At::ReelsRun && m.ResultTaken == 1) ||
                        (at == At::FeverReelsRest && m.ReelSettle[3] > m.m_nSettleWait + 20) ||
                        (at == At::CountUp && m.m_nWinState == 50 && m.m_nPendingWin > 0) ||
                        (at == At::DoubleUp && m.m_byDoubleDue && m.m_nDoubleSteps > 40) ||
                        (at == At::AfterFinish &&
                         Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1);
                    if (!delivered && now) {
                        deliver();
                        delivered = true;
                    }
                    // The player takes the offer, bets one card and keeps its win.
                    if (at == At::DoubleUp) {
                        if (m.m_byDoubleUpOffer == 1 && !m.m_byDoubleDue)
                            p.main.DeckKeyRequest = 1;
                        if (delivered && m.m_byDoubleDue && m.m_nValueState == 0)
                            p.main.DeckKeyRequest = 1;
                        if (m.m_byDoubleDue && m.m_nStageSteps >= 150)
                            p.main.DeckQuickEnd = 1;
                    }
                    return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 3;
                },
                20000))
                << what << ": stuck at spin step " << p.main.SpinStep;
            EXPECT_TRUE(delivered) << what;
            for (MorvaneRequest r :
                 {MorvaneRequest::SpinData, MorvaneRequest::SpinDone, MorvaneRequest::SpinEnd})
                EXPECT_EQ(Count(p.sender.m_Sent, r), 3) << what << ", request " << int(r);
            EXPECT_EQ(p.owner.m_nBetTotal, 300) << what;
            EXPECT_EQ(p.owner.m_nWinTotal, first.nWinAmount) << what;
            EXPECT_EQ(log.Count(stray.logged), 1) << what << "\n" << log.Text();
        }
    }
}

// A spin end (26) or game finish (33) the server always refuses: each refusal is logged, and after
// the third the game gives the request up (logged too); no further spin is asked for. A refused
// spin end is never followed by its game finish, which goes out only once the spin end is
// accepted.
TEST(MorvaneServerAnswersTest, RefusedSpinEndOrGameFinishIsLogged)
{
    struct Case {
        bool spinEnd, gameFin;
        MorvaneRequest refused;
        const char* logged;
    };
    const Case cases[] = {{false, true, MorvaneRequest::SpinEnd, "spin end refused"},
                          {true, false, MorvaneRequest::GameFin, "game fin refused"}};
    for (const Case& c : cases) {
        ErrorLogCapture log;
        Player p({Plain(), Plain()});
        p.m_bGrantSpinEnd = c.spinEnd;
        p.m_bGrantGameFin = c.gameFin;
        ASSERT_TRUE(p.RunUntil([&] { return Count(p.sender.m_Sent, c.refused) == 1; })) << c.logged;
        EXPECT_FALSE(
            p.RunUntil([&] { return Count(p.sender.m_Sent, MorvaneRequest::SpinData) > 1; }, 1000))
            << c.logged;
        EXPECT_EQ(Count(p.sender.m_Sent, c.refused), 3) << c.logged;
        EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::GameFin), c.spinEnd ? 3 : 0) << c.logged;
        EXPECT_EQ(log.Count(c.logged), 3) << log.Text();
        EXPECT_EQ(log.Count("given up"), 1) << log.Text();
    }
}

// Played from the score with no credit: the spin whose win leaves the score unable to pay another
// bet is presented all the same (win sound, row bar, count-up), though the game's end kept the
// previous spin's presentation state.
TEST(MorvaneServerAnswersTest, SpinPlayedFromTheScoreIsPresented)
{
    for (uint8_t kind : kKinds) {
        const int32_t bet = BetOf(kind);
        const int32_t start = 3000;
        // The second win brings the score to 5000: nothing left to play but a ticket.
        const int32_t second = 5000 - (start - bet + 300) + bet;
        Player p({Plain(300), Plain(second)}, kind, 0, start);
        ASSERT_TRUE(p.RunUntil([&] {
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1;
        })) << int(kind);
        int winSounds = 0, rowBars = 0;
        bool counting = false;
        ASSERT_TRUE(p.RunUntil([&] {
            winSounds += Count(p.io.m_Played, 0) + Count(p.io.m_Played, 3);
            for (const DrawCall& d : p.Drawn(S::Panels))
                rowBars += d.slot == Slot(S::Panels, 0) && d.y == 304;
            counting |= p.main.m_nWinState == 50 && p.main.m_nPendingWin > 0;
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 2;
        })) << int(kind);
        EXPECT_EQ(p.main.m_nScore, 5000) << int(kind);
        EXPECT_EQ(winSounds, 1) << int(kind);
        EXPECT_GT(rowBars, 0) << int(kind);
        EXPECT_TRUE(counting) << int(kind);
        EXPECT_EQ(p.main.m_nDispScore, 5000) << int(kind);
    }
}

// The horse and the crossing figure loop their sounds while their spin record shows them; the
// next spin without the effect stops them as it takes its record over (the figure's is the carpet
// sound of row 27).
TEST(MorvaneServerAnswersTest, EffectSoundsStopWithTheirEffect)
{
    struct Case {
        int32_t smoke;
        std::vector<int32_t> rows;  // the effect's sounds
        int32_t looped;             // the one that loops
    };
    const Case cases[] = {{2, {24, 25, 26}, 24}, {3, {27}, 27}};
    for (const Case& c : cases) {
        CMorvaneSpinData record = Plain();
        record.SmokeCount = c.smoke;
        Player p({record, Plain(), Plain()});
        ASSERT_TRUE(p.RunUntil([&] { return p.io.m_Looping.count(c.looped) > 0; }))
            << "effect " << c.smoke;
        ASSERT_TRUE(p.RunUntil([&] {
            return Count(p.sender.m_Sent, MorvaneRequest::SpinDone) == 2;
        })) << "effect "
            << c.smoke;
        // From the second spin's record on, none of the effect's sounds plays or loops.
        int played = 0;
        ASSERT_TRUE(p.RunUntil([&] {
            for (int32_t row : c.rows)
                played += Count(p.io.m_Played, row) + int(p.io.m_Looping.count(row));
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 3;
        })) << "effect "
            << c.smoke;
        EXPECT_EQ(played, 0) << "effect " << c.smoke;
    }
}

// State 50 shows the pending win in large digits through its first 20 steps and on every step of
// the count-up, the digits of what is still to count.
TEST(MorvaneServerAnswersTest, PendingWinDigitsShowThroughTheCountUp)
{
    Player p({Plain(4560)});
    ASSERT_TRUE(p.RunUntil([&] { return p.main.m_nWinState == 50; }, 20000));
    int countSteps = 0;
    ASSERT_TRUE(p.RunUntil([&] {
        const int32_t pending = p.main.m_nPendingWin;
        if (pending > 0) {
            EXPECT_EQ(DrawnLargeDigits(p), LargeDigits(pending))
                << "end step " << p.main.m_nEndCount;
            countSteps += p.main.m_nEndCount > 20;
        }
        return pending == 0;
    }));
    EXPECT_GT(countSteps, 100);
    p.Frame();
    EXPECT_TRUE(DrawnLargeDigits(p).empty()) << "nothing once counted out";
}

// A spin record whose caption cue names a row of a fever chance (with ten pending fever spins and
// no big win) shows that row's chance caption where a win caption stands, blinking, with the row's
// bar; a chance of the bar and colour sets does the same.
TEST(MorvaneServerAnswersTest, ChanceCaptionsShowOverTheTicker)
{
    struct Case {
        int32_t cue, moSum, free0;
        const char* caption;
    };
    const Case cases[] = {
        {1, 0, 0, MorvaneFeverChanceCaption(1)},
        {2, 0, 0, MorvaneFeverChanceCaption(2)},
        {3, 0, 0, MorvaneFeverChanceCaption(3)},
        {0, 30, 30, MorvaneChanceCaption({30, 0, 0})},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.caption, nullptr);
        CMorvaneSpinData record = Plain(300);
        record.CaptionCue = c.cue;
        record.ImsiFeverSpin = 10;
        record.MoSumState = c.moSum;
        record.Free[0] = c.free0;
        Player p({record});
        // The ticker until the record is taken over.
        ASSERT_TRUE(p.RunUntil([&] { return p.main.ResultTaken == 1; }));
        ASSERT_TRUE(p.RunUntil([&] { return p.main.ReelSettle[3] > 30; }));
        int shown = 0, bars = 0;
        for (int step = 0; step < 60; ++step) {
            p.Frame();
            for (const TextCall& t : p.io.m_Texts)
                shown += t.text == c.caption && t.x == 220 && t.y == 18;
            if (c.cue > 0)
                for (const DrawCall& d : p.Drawn(S::Panels))
                    bars += d.slot == Slot(S::Panels, 0) && d.y == 168 + 136 * (c.cue - 1);
        }
        EXPECT_EQ(shown, 60) << c.caption;
        if (c.cue > 0) {
            EXPECT_EQ(bars, 60) << c.caption;
        }
    }
    EXPECT_STREQ(MorvaneFeverChanceCaption(2), " 센터휘버  '찬스' ");
}

// A double-up card moves the server's score with the win (the stake doubled, or taken back); the
// score shown once the double-up ends holds the win the cards left, on both decks.
TEST(MorvaneServerAnswersTest, ScoreAfterADoubleUpHoldsTheWinTheCardsLeft)
{
    for (uint8_t kind : kKinds) {
        for (bool won : {true, false}) {
            const std::string what =
                std::string(won ? "won" : "lost") + ", kind " + std::to_string(int(kind));
            CMorvaneSpinData small = Plain(300);
            small.PerformanceCue = 300;  // the double-up may start
            Player p({small, Plain()}, kind);
            p.cards = {won};
            ASSERT_TRUE(p.RunUntil([&] { return p.main.m_byDoubleUpOffer == 1; })) << what;
            p.main.DeckKeyRequest = 1;  // the offer taken
            ASSERT_TRUE(p.RunUntil([&] {
                return p.main.m_byDoubleDue == 1 && p.main.m_nDoubleSteps > 20;
            })) << what;
            p.main.DeckKeyRequest = 1;  // a card chosen
            ASSERT_TRUE(p.RunUntil([&] { return p.main.m_nValueState == 2; })) << what;
            EXPECT_EQ(p.main.m_nWinAmount, won ? 600 : 0) << what;
            if (won) {
                ASSERT_TRUE(p.RunUntil([&] { return p.main.m_nStageSteps >= 150; })) << what;
                p.main.DeckQuickEnd = 1;  // the win taken
            }
            ASSERT_TRUE(p.RunUntil([&] { return p.main.m_byDoubleDue == 0; })) << what;
            EXPECT_EQ(p.score, won ? 600 : 0) << what;
            // From the double-up's end to the game's finish the shown score is the server's.
            ASSERT_TRUE(p.RunUntil([&] {
                EXPECT_EQ(p.main.m_nDispScore, p.score) << what;
                return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1;
            })) << what;
            EXPECT_EQ(p.main.m_nDispScore, p.score) << what;
        }
    }
}
