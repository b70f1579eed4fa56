// The dev server keeps a granted Jix or Morvane spin's win across an enter of the machine, as the
// client carries the spin's cycle on: the win booked with the grant stays in the enter's meters,
// the spin end and the game finish that follow the enter are accepted and book nothing more, and
// the next spin starts from the score with the win once.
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

TEST(PlayKeptWin, AGrantedSpinsWinOutlivesAnEnterAndIsBookedOnce)
{
    struct Game {
        const char* name;
        uint8_t kind;
        uint16_t spinData, enter, spinEnd, gameFin;
        uint32_t win;
        size_t enterScoreAt, finScoreAt, spinScoreAt;  // where each answer carries the score
    };
    const Game games[] = {
        // 18 the spin data (credit, spins left, score), 14 the enter, 19 and 22 a flag then the
        // meters.
        {"Jix", 1, 18, 14, 19, 22, 20000, 13, 14, 13},
        // 25 the spin data (credit, score), 23 the enter, 26 a flag, 33 a flag then the meters.
        {"Morvane", 2, 25, 23, 26, 33, 3000, 9, 10, 9},
    };
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    for (const Game& g : games) {
        SCOPED_TRACE(g.name);
        RecordingSession s;
        s.state.machines[0] = {g.kind, 7, 1000, 2, 0};
        // The next spin served wins: Jix wins every second spin, Morvane's third in its order is
        // the middle four A.
        s.state.spinsServed[7] = 1;
        s.state.counters[devserver::kMorvaneSpinCounter] = 2;
        auto ask = [&](uint16_t id) {
            s.out.clear();
            EXPECT_TRUE(answers.Answer(s, ByteBuilder().U16(id).U8(g.kind).U16(7).Take()));
            EXPECT_EQ(s.out.size(), 1u);
            return s.out.empty() ? Bytes{} : s.out[0];
        };
        const Bytes granted = ask(g.spinData);
        ASSERT_GE(granted.size(), g.spinScoreAt + 4);
        EXPECT_EQ(U32At(granted, g.spinScoreAt), g.win) << "booked with the grant";
        const Bytes entered = ask(g.enter);
        ASSERT_GE(entered.size(), g.enterScoreAt + 4);
        EXPECT_EQ(U32At(entered, g.enterScoreAt), g.win) << "the enter keeps the win";
        const Bytes ended = ask(g.spinEnd);
        ASSERT_GE(ended.size(), 6u);
        EXPECT_EQ(ended[5], 1) << "the carried spin end is accepted";
        const Bytes fin = ask(g.gameFin);
        ASSERT_GE(fin.size(), g.finScoreAt + 4);
        EXPECT_EQ(fin[5], 1) << "the carried game finish is accepted";
        EXPECT_EQ(U32At(fin, g.finScoreAt), g.win) << "booked once";
        EXPECT_EQ(s.state.machines[0].score, g.win);
    }
}

}  // namespace
