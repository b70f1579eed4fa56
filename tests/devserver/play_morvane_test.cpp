// The dev server's Morvane machines grant a spin whenever the client plays one: from the credit
// while it holds the bet, else from the score while the score holds a bet above its last 5000 and
// is below 20000, else free while the last spin's fever has spins left. A machine the client would
// play on is never refused (on auto play the refusals would stop the machine with a box, where it
// should only stop when nothing is left to play).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ByteBuilder.h"
#include "PlayAnswers.h"
#include "PlayMorvane.h"

namespace {

using devserver::ByteBuilder;
using devserver::Bytes;

struct RecordingSession : devserver::PlaySession {
    void Send(Bytes body) override { out.push_back(std::move(body)); }
    void Log(const std::string&) override {}
    std::vector<Bytes> out;
};

uint32_t U32At(const Bytes& a, size_t at)
{
    return uint32_t(a[at] | a[at + 1] << 8 | a[at + 2] << 16 | uint32_t(a[at + 3]) << 24);
}

// Places in the play mode's serving order: a loss, and the fever (ten fever spins).
constexpr uint32_t kLossNext = 0;
constexpr uint32_t kFeverNext = 5;

// Asks one spin (25) of machine 7 and returns the answer: credit at 5, score at 9, the granted
// flag at 13.
Bytes Spin(const devserver::PlayAnswers& answers, RecordingSession& s, uint8_t kind)
{
    s.out.clear();
    EXPECT_TRUE(answers.Answer(s, ByteBuilder().U16(25).U8(kind).U16(7).Take()));
    EXPECT_EQ(s.out.size(), 1u);
    return s.out.empty() ? Bytes{} : s.out[0];
}

TEST(PlayMorvane, ASpinIsGrantedWhereverTheClientPlaysOne)
{
    struct Case {
        const char* name;
        uint8_t kind;  // 2 bets 100, 4 bets 200
        uint32_t credit, score;
        bool granted;
        uint32_t creditAfter, scoreAfter;  // a loss is served
    };
    const Case cases[] = {
        {"the credit pays", 2, 100, 5300, true, 0, 5300},
        {"the score pays once the credit is out", 2, 0, 5300, true, 0, 5200},
        {"a credit below the bet leaves it to the score", 2, 50, 100, true, 50, 0},
        {"the score's bet above its last 5000", 2, 0, 15100, true, 0, 15000},
        {"a score holding no bet above its 5000s", 2, 0, 5050, false, 0, 5050},
        {"a score of whole tickets", 2, 0, 10000, false, 0, 10000},
        {"a score of 20000 or more goes out as tickets", 2, 0, 20100, false, 0, 20100},
        {"nothing at all", 2, 0, 0, false, 0, 0},
        {"a 200 machine's score pays its bet", 4, 0, 5200, true, 0, 5000},
        {"a 200 machine's score below its bet", 4, 0, 5150, false, 0, 5150},
    };
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSession s;
        s.state.machines[0] = {c.kind, 7, c.credit, 0, c.score};
        s.state.counters[devserver::kMorvaneSpinCounter] = kLossNext;
        const Bytes a = Spin(answers, s, c.kind);
        ASSERT_GE(a.size(), 14u);
        EXPECT_EQ(a[13], c.granted ? 1 : 0);
        EXPECT_EQ(a.size(), c.granted ? 14u + 200 : 14u);
        EXPECT_EQ(U32At(a, 5), c.creditAfter);
        EXPECT_EQ(U32At(a, 9), c.scoreAfter);
        EXPECT_EQ(s.state.machines[0].credit, c.creditAfter);
        EXPECT_EQ(s.state.machines[0].score, c.scoreAfter);
    }
}

// The fever's record tells the client it has ten spins: it plays the next one with nothing left
// to pay it, and that spin's record (a loss, no fever) ends the fever. An enter after the fever
// spin's game finish ends it too; one while its cycle is open keeps it (the client carries the
// granted spin's cycle, and its record, across the enter).
TEST(PlayMorvane, AFeverPlaysItsNextSpinFreeUntilARecordOrAnEnterAfterItsFinishEndsIt)
{
    enum class Then { PlayOn, EnterAfterFinish, EnterInCycle };
    const std::pair<Then, const char*> cases[] = {
        {Then::PlayOn, "played on"},
        {Then::EnterAfterFinish, "entered again after the fever's game finish"},
        {Then::EnterInCycle, "entered again while the fever spin's cycle runs"},
    };
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    for (const auto& [then, name] : cases) {
        SCOPED_TRACE(name);
        RecordingSession s;
        s.state.machines[0] = {2, 7, 100, 0, 0};
        s.state.counters[devserver::kMorvaneSpinCounter] = kFeverNext;
        ASSERT_EQ(Spin(answers, s, 2).at(13), 1) << "the fever, from the credit";
        ASSERT_EQ(s.state.machines[0].credit, 0u);
        s.state.counters[devserver::kMorvaneSpinCounter] = kLossNext;
        if (then == Then::EnterAfterFinish) {
            ASSERT_TRUE(answers.Answer(s, ByteBuilder().U16(33).U8(2).U16(7).Take()));
        }
        if (then != Then::PlayOn) {
            ASSERT_TRUE(answers.Answer(s, ByteBuilder().U16(23).U8(2).U16(7).Take()));
        }
        if (then == Then::EnterAfterFinish) {
            EXPECT_EQ(Spin(answers, s, 2).at(13), 0) << "the enter's record holds no fever";
            continue;
        }
        const Bytes free = Spin(answers, s, 2);
        ASSERT_EQ(free.at(13), 1) << "a fever spin, free";
        EXPECT_EQ(U32At(free, 5), 0u);
        EXPECT_EQ(U32At(free, 9), 0u);
        EXPECT_EQ(Spin(answers, s, 2).at(13), 0) << "the loss's record ended the fever";
    }
}

}  // namespace
