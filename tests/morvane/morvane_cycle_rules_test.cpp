// A Morvane machine's spin cycle against answers that come at awkward moments, driven through the
// protocol client's dispatch: money arriving while a spin runs, small wins the record does or does
// not let the player stake, and the evaluation's time windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morvane_player.h"

using namespace morvane_test;

namespace {

// The coin-in answer (24) as the server sends it for an accepted coin: the player's money left and
// the machine's new credit.
Body CoinInAnswer(const Player& p, int32_t credit)
{
    Body b;
    U16(b, 24);
    b.push_back(0);
    U32(b, 50000);
    b.push_back(p.main.GetOwner()->GetMorvaneKind());
    U16(b, kMachine);
    U32(b, uint32_t(credit));
    return b;
}

// The deck's insert button: the coin-in request, then the server's answer.
void InsertCoin(Player& p)
{
    ASSERT_TRUE(p.main.GetLink().ReqCoinIn(false));
    p.credit += 10000;
    p.Deliver(CoinInAnswer(p, p.credit));
}

// The requests sent so far, for failure messages.
std::string SentText(const Player& p)
{
    std::string text;
    for (MorvaneRequest r : p.sender.m_Sent)
        text += " " + std::to_string(int(r));
    return text;
}

CMorvaneSpinData Cued(int32_t win)
{
    CMorvaneSpinData r = Plain(win);
    r.PerformanceCue = win;
    return r;
}

}  // namespace

// The last spin the credit pays: a coin inserted while its reels turn, while its win counts up, or
// a double-up card won on it, makes the machine playable again in the middle of the spin. The spin
// is started once: its reels are never wound back, its win is never taken back, and the score shown
// at its finish is the server's.
TEST(MorvaneCycleRulesTest, MoneyArrivingInTheLastPaidSpinNeverRestartsIt)
{
    enum class When { ReelsTurn, WinCounts, CardWon };
    struct Case {
        const char* name;
        uint8_t kind;
        When when;
        CMorvaneSpinData last;  // the second spin, which leaves credit and score below the bet
        int32_t shownWin;       // the win shown once the reels rest
    };
    const Case cases[] = {
        {"coin while the reels turn", 2, When::ReelsTurn, Plain(), 0},
        {"coin while the win counts", 4, When::WinCounts, Plain(100), 100},
        {"double-up card won", 4, When::CardWon, Cued(100), 200},
    };
    for (const Case& c : cases) {
        const int32_t bet = c.kind == 4 ? 200 : 100;
        Player p({Plain(), c.last, Plain()}, c.kind, 2 * bet, 0);
        p.cards = {true};
        ASSERT_TRUE(p.RunUntil([&] {
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1;
        })) << c.name;
        bool done = false;
        int starts = 0;  // reels started from rest (the record taken over anew)
        int32_t lastTaken = p.main.ResultTaken;
        int32_t maxWin = 0;
        ASSERT_TRUE(p.RunUntil(
            [&] {
                CMorvaneMain& m = p.main;
                starts += m.ResultTaken == 1 && lastTaken == 0;
                lastTaken = m.ResultTaken;
                if (Count(p.sender.m_Sent, MorvaneRequest::SpinDone) == 2)
                    maxWin = std::max(maxWin, m.m_nWinAmount);
                if (!done && c.when == When::ReelsTurn && m.ResultTaken == 0 &&
                    m.m_bySpinInProgress && m.SpinStep > 10) {
                    InsertCoin(p);
                    done = true;
                }
                if (!done && c.when == When::WinCounts && m.m_nWinState == 50 &&
                    m.m_nPendingWin > 0 && m.m_nEndCount > 25) {
                    InsertCoin(p);
                    done = true;
                }
                if (c.when == When::CardWon) {
                    if (m.m_byDoubleUpOffer == 1 && !m.m_byDoubleDue)
                        m.DeckKeyRequest = 1;
                    if (m.m_byDoubleDue && m.m_nDoubleSteps > 20 && m.m_nValueState == 0)
                        m.DeckKeyRequest = 1;
                    if (m.m_byDoubleDue && m.m_nStageSteps >= 150) {
                        m.DeckQuickEnd = 1;
                        done = true;
                    }
                }
                return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 2;
            },
            20000))
            << c.name << ": stuck at spin step " << p.main.SpinStep;
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(starts, 1) << c.name << ": the spin's reels started more than once";
        EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData), 2) << c.name;
        EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinDone), 2) << c.name;
        EXPECT_EQ(maxWin, c.shownWin) << c.name;
        EXPECT_EQ(p.main.m_nDispScore, p.score) << c.name;
    }
}

// A small win offers the double-up, and lights the deck's button, only where a press can start it;
// otherwise the spin end goes out at once, as for any other win.
TEST(MorvaneCycleRulesTest, DoubleUpIsOfferedOnlyWhereItCanBeTaken)
{
    struct Case {
        const char* name;
        CMorvaneSpinData record;
        bool offered;
    };
    auto with = [](auto change) {
        CMorvaneSpinData r = Cued(300);
        change(r);
        return r;
    };
    const Case cases[] = {
        {"cue 300", Cued(300), true},
        {"cue 500", with([](CMorvaneSpinData& r) { r.PerformanceCue = 500; }), true},
        {"no cue", Plain(300), false},
        {"cue 501", with([](CMorvaneSpinData& r) { r.PerformanceCue = 501; }), false},
        {"chance running", with([](CMorvaneSpinData& r) { r.MoSumState = 1; }), false},
        {"fever start", with([](CMorvaneSpinData& r) { r.FeverTime = 1; }), false},
        {"fever end", with([](CMorvaneSpinData& r) { r.FeverStop = 1; }), false},
        {"blocked", with([](CMorvaneSpinData& r) { r.PerformanceBlock = 1; }), false},
        {"fire", with([](CMorvaneSpinData& r) { r.FireValue = 1; }), false},
    };
    for (const Case& c : cases) {
        Player p({c.record, Plain()});
        bool offered = false;
        bool spinEndBeforeFinish = false;
        ASSERT_TRUE(p.RunUntil(
            [&] {
                offered |= p.main.m_byDoubleUpOffer != 0;
                if (Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 0)
                    spinEndBeforeFinish |= Count(p.sender.m_Sent, MorvaneRequest::SpinEnd) == 1;
                // Whatever is shown, the player presses the double-up button.
                if (p.main.m_byDoubleUpOffer)
                    p.main.DeckKeyRequest = 1;
                if (p.main.m_byDoubleDue && p.main.m_nDoubleSteps > 20 && p.main.m_nValueState == 0)
                    p.main.DeckKeyRequest = 1;
                return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1;
            },
            20000))
            << c.name;
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::DoubleUp), c.offered ? 1 : 0) << c.name;
        if (!c.offered) {
            EXPECT_TRUE(spinEndBeforeFinish) << c.name << ": the spin end goes out at once";
        }
    }
}

// A press that comes in the step where the win finishes counting, the offer's last, is too late:
// the spin end goes out and no double-up follows it, and the press is not kept for the next spin's
// offer, which waits for a press of its own.
TEST(MorvaneCycleRulesTest, APressAsTheOfferEndsStartsNoDoubleUp)
{
    // Where the spin end goes out when nobody presses.
    int endFrame = 0;
    {
        Player p({Cued(300), Plain()});
        ASSERT_TRUE(p.RunUntil([&] {
            ++endFrame;
            return Count(p.sender.m_Sent, MorvaneRequest::SpinEnd) == 1;
        }));
    }
    Player p({Cued(300), Cued(300), Plain()});
    int frame = 0;
    bool offeredAgain = false;
    ASSERT_TRUE(p.RunUntil(
        [&] {
            if (++frame == endFrame - 1) {
                EXPECT_EQ(p.main.m_byDoubleUpOffer, 1) << "the offer still stands";
                p.main.DeckKeyRequest = 1;
            }
            if (Count(p.sender.m_Sent, MorvaneRequest::SpinEnd) == 1)
                offeredAgain |= p.main.m_byDoubleUpOffer != 0;
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 2;
        },
        20000))
        << SentText(p);
    EXPECT_TRUE(offeredAgain) << "the second spin offers the double-up";
    EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::DoubleUp), 0) << SentText(p);
    EXPECT_EQ(p.main.m_nDispScore, p.score);
}

// The evaluation's time windows count the presentation's steps from 0: a middle row A 7 7 7 shows
// three 7 on the fifth evaluation (step 4) and the 7 completed by the A from the sixth (step 5) on.
TEST(MorvaneCycleRulesTest, EvaluationWindowsCountTheStepsFromZero)
{
    CMorvaneSpinData record = Plain(1000);
    const int32_t stops[4] = {0, 8, 6, 5};  // middle row A 7 7 7, nothing on the others
    std::copy(std::begin(stops), std::end(stops), record.Array);
    Player p({record, Plain()});
    std::vector<int32_t> codes;  // by evaluation, the first one at index 0
    ASSERT_TRUE(p.RunUntil([&] {
        const CMorvaneMain& m = p.main;
        if (m.m_nWinState == 0 && m.m_nWinStateStep > int32_t(codes.size()))
            codes.push_back(m.m_nWinCode);
        return codes.size() >= 7;
    }));
    EXPECT_EQ(codes[0], 723);
    EXPECT_EQ(codes[4], 723) << "step 4 is outside the window";
    EXPECT_EQ(codes[5], 725) << "step 5 is inside it";
    EXPECT_EQ(codes[6], 725);
}

namespace {

// The game times (ms) at which the requests of one kind went out, watched frame by frame.
class SendTimes {
public:
    SendTimes(const Player& p, MorvaneRequest request) : m_p(p), m_request(request) {}
    void Look()
    {
        while (int(m_Times.size()) < Count(m_p.sender.m_Sent, m_request))
            m_Times.push_back(m_p.io.m_dwNow);
    }
    // The shortest time between two of them (a day when fewer than two went out).
    uint32_t ShortestGap() const
    {
        uint32_t gap = 86400000;
        for (size_t i = 1; i < m_Times.size(); ++i)
            gap = std::min(gap, m_Times[i] - m_Times[i - 1]);
        return gap;
    }
    size_t Size() const { return m_Times.size(); }
    uint32_t At(size_t i) const { return m_Times.at(i); }

private:
    const Player& m_p;
    MorvaneRequest m_request;
    std::vector<uint32_t> m_Times;
};

}  // namespace

// A refused spin data, spin end or game finish is asked again no sooner than a second later and
// at most three times in a row; then the game stops asking, switches auto play off and tells the
// player, who may change the machine. Switching auto play on asks again, and the machine plays on.
// Two refusals in a row are only asked again.
TEST(MorvaneCycleRulesTest, RefusedRequestsAreAskedAgainAtTheirPaceThenGivenUp)
{
    struct Case {
        MorvaneRequest request;
        int refusals;
    };
    const Case cases[] = {
        {MorvaneRequest::SpinData, 3}, {MorvaneRequest::SpinEnd, 3}, {MorvaneRequest::GameFin, 3},
        {MorvaneRequest::SpinData, 2}, {MorvaneRequest::SpinEnd, 2}, {MorvaneRequest::GameFin, 2},
    };
    for (const Case& c : cases) {
        const std::string what =
            "request " + std::to_string(int(c.request)) + ", " + std::to_string(c.refusals);
        Player p(std::vector<CMorvaneSpinData>(40, Plain()));
        p.refusals[c.request] = c.refusals;
        SendTimes times(p, c.request);
        const bool givenUp = c.refusals == 3;
        ASSERT_TRUE(p.RunUntil([&] {
            times.Look();
            return p.refusals[c.request] == 0 && p.io.m_dwNow > 0;
        })) << what;
        // A minute of game time: the refused request keeps its pace, and a given-up one stays
        // given up.
        for (int i = 0; i < 3600; ++i) {
            p.Frame();
            times.Look();
        }
        EXPECT_GE(times.ShortestGap(), 1000u) << what;
        EXPECT_EQ(p.owner.m_Told.size(), givenUp ? 1u : 0u) << what;
        EXPECT_EQ(p.main.GetLink().Stopped(), givenUp) << what;
        if (givenUp) {
            EXPECT_EQ(times.Size(), 3u) << what << ": no fourth request";
            EXPECT_EQ(p.m_byAutoPlay, 0) << what;
            EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData),
                      c.request == MorvaneRequest::SpinData ? 3 : 1)
                << what;
            p.PressAutoPlay();
        }
        // The machine plays on: every spin ends with its finish.
        ASSERT_TRUE(p.RunUntil([&] {
            times.Look();
            return Count(p.sender.m_Sent, MorvaneRequest::GameFin) >= 2 &&
                   !p.main.GetLink().GameFinRequested();
        })) << what;
        EXPECT_GE(times.ShortestGap(), 1000u) << what;
        EXPECT_FALSE(p.main.GetLink().Stopped()) << what;
    }
}

// A spin data refused over and over stops being asked for as soon as auto play is switched off.
TEST(MorvaneCycleRulesTest, RefusedSpinDataIsNotAskedAgainOnceAutoPlayIsOff)
{
    Player p({Plain()});
    p.refusals[MorvaneRequest::SpinData] = 1000;
    ASSERT_TRUE(p.RunUntil([&] { return Count(p.sender.m_Sent, MorvaneRequest::SpinData) == 1; }));
    p.m_byAutoPlay = 0;
    for (int i = 0; i < 600; ++i)
        p.Frame();
    EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::SpinData), 1);
    EXPECT_EQ(p.main.m_byArmed, 0);
}

// A refused game finish written just before the server's real answer: the refusal answers the
// request and the real answer, which nobody waits for any more, changes nothing; the finish is
// asked again a second later and the machine plays on.
TEST(MorvaneCycleRulesTest, RefusalAheadOfTheRealFinishOnlyDelaysTheMachine)
{
    Player p({Plain(), Plain()}, 4);
    bool refused = false;
    p.beforeServe = [&](MorvaneRequest request) {
        if (request == MorvaneRequest::GameFin && !refused) {
            refused = true;
            Body b = p.Head(33);
            b.push_back(0);
            p.Deliver(b);
        }
    };
    ASSERT_TRUE(p.RunUntil([&] { return Count(p.sender.m_Sent, MorvaneRequest::SpinData) == 2; }));
    EXPECT_EQ(Count(p.sender.m_Sent, MorvaneRequest::GameFin), 2);
    EXPECT_TRUE(p.owner.m_Told.empty());
}

// Answers of the family that no request waits for, at any moment of a spin: an enter answer with
// other stops, an accepted coin-in and an accepted spin end change nothing (no credit, stops or
// record shown, no request sent), and the spin is presented and ended as its own record says.
TEST(MorvaneCycleRulesTest, AnswersNobodyAskedForChangeNothing)
{
    enum class At { ReelsRun, CountUp, AfterFinish };
    enum class Answer { Enter, CoinIn, SpinEnd };
    for (const At at : {At::ReelsRun, At::CountUp, At::AfterFinish}) {
        for (const Answer answer : {Answer::Enter, Answer::CoinIn, Answer::SpinEnd}) {
            const std::string what =
                "moment " + std::to_string(int(at)) + ", answer " + std::to_string(int(answer));
            Player p({Plain(1000), Plain()});
            bool delivered = false;
            int32_t maxWin = 0;
            ASSERT_TRUE(p.RunUntil(
                [&] {
                    CMorvaneMain& m = p.main;
                    const bool now =
                        (at == At::ReelsRun && m.ResultTaken == 1) ||
                        (at == At::CountUp && m.m_nWinState == 50 && m.m_nPendingWin > 0) ||
                        (at == At::AfterFinish &&
                         Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 1);
                    maxWin = std::max(maxWin, m.m_nWinAmount);
                    if (!delivered && now) {
                        delivered = true;
                        Body b;
                        if (answer == Answer::Enter) {
                            b = p.Head(23);
                            U32(b, 77777);
                            U32(b, 8888);
                            CMorvaneSpinData other = Plain(5000);
                            other.Array[0] = 20;
                            Append(b, other);
                        } else if (answer == Answer::CoinIn) {
                            b = CoinInAnswer(p, 99999);
                        } else {
                            b = p.Head(26);
                            b.push_back(1);
                        }
                        CMorvaneSpinData before = m.m_Rec;
                        const int32_t credit = m.m_nCredit, shown = m.m_nDispCredit;
                        const int32_t score = m.m_nScore, win = m.m_nWinAmount;
                        const size_t sent = p.sender.m_Sent.size();
                        const bool ended = m.GetLink().SpinEnded();
                        p.Deliver(b);
                        EXPECT_EQ(m.m_Rec.Array[0], before.Array[0]) << what;
                        EXPECT_EQ(m.m_Rec.nWinAmount, before.nWinAmount) << what;
                        EXPECT_EQ(m.m_nCredit, credit) << what;
                        EXPECT_EQ(m.m_nDispCredit, shown) << what;
                        EXPECT_EQ(m.m_nScore, score) << what;
                        EXPECT_EQ(m.m_nWinAmount, win) << what;
                        EXPECT_EQ(m.GetLink().SpinEnded(), ended) << what;
                        EXPECT_EQ(p.sender.m_Sent.size(), sent) << what;
                    }
                    return Count(p.sender.m_Sent, MorvaneRequest::GameFin) == 2;
                },
                20000))
                << what;
            EXPECT_TRUE(delivered) << what;
            EXPECT_EQ(maxWin, 1000) << what << ": the spin's own win is presented";
            EXPECT_EQ(p.owner.m_nInserted, 0) << what;
            for (MorvaneRequest r :
                 {MorvaneRequest::SpinData, MorvaneRequest::SpinDone, MorvaneRequest::SpinEnd})
                EXPECT_EQ(Count(p.sender.m_Sent, r), 2) << what << ", request " << int(r);
        }
    }
}

// A request the server never answers: 15 s of game time after it went out the game asks once to
// enter the machine again, takes the state the server gives and plays on from it. When the enter
// request goes unanswered too, the machine is lost: the player is told and may change it, and
// nothing more is asked.
TEST(MorvaneCycleRulesTest, UnansweredRequestEntersTheMachineAgainOrLosesIt)
{
    struct Case {
        MorvaneRequest silent;
        bool enterAnswered;
    };
    const Case cases[] = {
        {MorvaneRequest::SpinData, true}, {MorvaneRequest::SpinEnd, true},
        {MorvaneRequest::GameFin, true},  {MorvaneRequest::PerformanceValue, true},
        {MorvaneRequest::CoinIn, true},   {MorvaneRequest::GameFin, false},
    };
    for (const Case& c : cases) {
        const std::string what = "request " + std::to_string(int(c.silent)) +
                                 (c.enterAnswered ? "" : ", enter unanswered");
        std::vector<CMorvaneSpinData> records(20, Plain());
        records[0] = Cued(300);
        Player p(records);
        p.cards = {true, true};
        p.unanswered.insert(c.silent);
        if (!c.enterAnswered)
            p.unanswered.insert(MorvaneRequest::Enter);
        SendTimes silent(p, c.silent);
        SendTimes enter(p, MorvaneRequest::Enter);
        auto play = [&] {
            CMorvaneMain& m = p.main;
            if (c.silent == MorvaneRequest::CoinIn && silent.Size() == 0 && m.ResultTaken == 1)
                m.GetLink().ReqCoinIn(false);
            silent.Look();
            enter.Look();
            if (m.m_byDoubleUpOffer && !m.m_byDoubleDue)
                m.DeckKeyRequest = 1;
            if (m.m_byDoubleDue && m.m_nDoubleSteps > 20 && m.m_nValueState == 0 &&
                !m.GetLink().AwaitsAnswer())
                m.DeckKeyRequest = 1;
            if (m.m_byDoubleDue && m.m_nStageSteps >= 150)
                m.DeckQuickEnd = 1;  // the card's win kept
        };
        ASSERT_TRUE(p.RunUntil([&] {
            play();
            return enter.Size() == 1;
        })) << what;
        // A game finish owed across the re-enter, and a double-up card left unanswered, go out
        // again once the enter answer is in.
        const bool owed =
            (c.silent == MorvaneRequest::GameFin || c.silent == MorvaneRequest::PerformanceValue) &&
            c.enterAnswered;
        ASSERT_EQ(silent.Size(), owed ? 2u : 1u) << what;
        EXPECT_GE(enter.At(0) - silent.At(0), 15000u) << what;
        EXPECT_LE(enter.At(0) - silent.At(0), 15017u) << what;
        if (c.enterAnswered) {
            // The machine plays on from the state the server gave.
            p.unanswered.clear();
            const int finished = Count(p.sender.m_Sent, MorvaneRequest::GameFin);
            ASSERT_TRUE(p.RunUntil([&] {
                play();
                return Count(p.sender.m_Sent, MorvaneRequest::GameFin) > finished &&
                       !p.main.GetLink().GameFinRequested();
            })) << what
                << ":" << SentText(p);
            EXPECT_TRUE(p.owner.m_Told.empty()) << what;
            EXPECT_FALSE(p.main.GetLink().Stopped()) << what;
        } else {
            const size_t sent = p.sender.m_Sent.size();
            for (int i = 0; i < 3600; ++i)
                p.Frame();
            EXPECT_EQ(p.owner.m_Told.size(), 1u) << what;
            EXPECT_TRUE(p.main.GetLink().Stopped()) << what;
            EXPECT_EQ(p.sender.m_Sent.size(), sent) << what << ": nothing more is asked";
        }
    }
}

// A request left unanswered (here a coin-in) makes the game enter the machine again a moment
// after a spin's data went out and was granted: the fresh state asks for the next spin's data no
// sooner than a second after that one.
TEST(MorvaneCycleRulesTest, SpinDataAskedJustBeforeEnteringAgainWaitsItsSecond)
{
    const std::vector<CMorvaneSpinData> records(20, Plain());
    // The same machine played without the coin: when the spins' data go out.
    uint32_t spinAt = 0;
    {
        Player p(records);
        SendTimes spins(p, MorvaneRequest::SpinData);
        const uint32_t start = p.io.m_dwNow;
        ASSERT_TRUE(p.RunUntil([&] {
            spins.Look();
            return spins.Size() > 0 && spins.At(spins.Size() - 1) > start + 16000;
        }));
        spinAt = spins.At(spins.Size() - 1);
    }
    Player p(records);
    SendTimes spins(p, MorvaneRequest::SpinData);
    SendTimes enter(p, MorvaneRequest::Enter);
    ASSERT_TRUE(p.RunUntil([&] { return p.io.m_dwNow >= spinAt + 300 - 15000; }));
    ASSERT_TRUE(p.main.GetLink().ReqCoinIn(false));
    ASSERT_TRUE(p.RunUntil([&] {
        spins.Look();
        enter.Look();
        return enter.Size() == 1 && spins.Size() > 0 && spins.At(spins.Size() - 1) > enter.At(0);
    }));
    const size_t after = spins.Size() - 1;
    EXPECT_EQ(spins.At(after - 1), spinAt) << "the machine played as before up to the coin";
    EXPECT_LT(enter.At(0) - spinAt, 1000u) << "entered again within the second";
    EXPECT_GE(spins.At(after) - spins.At(after - 1), 1000u);
    EXPECT_TRUE(p.owner.m_Told.empty());
}
