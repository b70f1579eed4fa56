// The Morvane cycle check over the program's protocol client and lobby: streams generated from
// fixed seeds, both kinds of machine, three in four without silences longer than an answer's
// wait, then the committed seed corpus of the fuzz target, each followed by an honest server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CMachineDuty.h"
#include "cycle/cycle_slices.h"
#include "cycle/morvane_cycle_lobby.h"
#include "netclient_lobby_fixture.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

class MorvaneCycleTest : public NetClientLobbyTest {
protected:
    // The check on the bytes; `trace` takes the events on the wire.
    std::string RunOn(const std::vector<uint8_t>& bytes, std::string* trace = nullptr,
                      morvane_cycle::BooksModel model = morvane_cycle::kDevServerBooks)
    {
        return InLobby([&](morvane_cycle::World& world, const std::function<bool(uint8_t)>& seat) {
            return morvane_cycle::RunCheck(world, seat, bytes.data(), bytes.size(), &s_coverage,
                                           &s_tally, trace, model);
        });
    }
    std::string RunOddWin()
    {
        return InLobby([&](morvane_cycle::World& world, const std::function<bool(uint8_t)>& seat) {
            return morvane_cycle::RunOddWinCheck(world, seat, &s_tally);
        });
    }
    std::string RunShape(const cycle_check::Shape& shape, morvane_cycle::BooksModel model)
    {
        return InLobby([&](morvane_cycle::World& world, const std::function<bool(uint8_t)>& seat) {
            return morvane_cycle::RunShapedCheck(world, seat, shape, &s_tally, model);
        });
    }

    // The server model the n-th seed, input or shape plays under: every model in turn, each for
    // four items in a row (so that the seeds' kinds and silences, chosen by their lowest bits,
    // fall under every model).
    static morvane_cycle::BooksModel ModelOf(size_t n)
    {
        static const std::vector<morvane_cycle::BooksModel> models =
            morvane_cycle::AllBooksModels();
        return models[(n / 4) % models.size()];
    }
    // Each model's items played and failed, for the report.
    static void Played(std::map<std::string, std::pair<int, std::string>>& played,
                       const morvane_cycle::BooksModel& model, const std::string& item, bool failed)
    {
        auto& [count, failures] = played[model.Name()];
        ++count;
        if (failed)
            failures += " " + item;
    }
    static std::string Report(const std::map<std::string, std::pair<int, std::string>>& played)
    {
        std::string out;
        for (const auto& [name, entry] : played)
            out += "  " + name + ": " + std::to_string(entry.first) + " played" +
                   (entry.second.empty() ? "" : ", failed:" + entry.second) + "\n";
        return out;
    }
    // `run` on the lobby's world, whose machine the check seats in deck 1.
    template <class Run>
    std::string InLobby(Run run)
    {
        std::function<bool(uint8_t)> seat;
        morvane_cycle::World world = morvane_cycle::LobbyWorld(
            [](const morvane_cycle::Bytes& body) { Client().Deliver(body); },
            [this](uint8_t kind) {
                g_MachineTable = CMachineTable{};
                // A new server: no machine owes it anything.
                g_MachineDuties.Reset();
                morvane_cycle::SetRows(g_MachineTable, kind);
                return EnterLobby() != nullptr;
            },
            seat);
        return run(world, seat);
    }

    // The stream of a fixed seed: its length from the seed, three in four without silences
    // longer than an answer's wait (the first byte's second bit), a machine of kind 2 (its
    // lowest bit clear).
    static std::vector<uint8_t> SeedBytes(uint32_t seed)
    {
        std::vector<uint8_t> bytes = cycle_check::SeededStream(seed, 200 + 37 * (seed % 40));
        if (seed % 4 != 0)
            bytes[0] |= 2;
        else
            bytes[0] &= uint8_t(~2u);
        return bytes;
    }

    static inline cycle_check::Coverage s_coverage;
    static inline cycle_check::SeedTally s_tally;
};

// Across the seeds and the corpus every answer and form the game can wait for reaches it while
// it waits, and most seeds end a cycle on their own machine. Split in slices, each slice runs
// every n-th of them and the gathering judges the claims on their counts added up
// (cycle/cycle_slices.h).
TEST_F(MorvaneCycleTest, FixedSeedsAndTheCorpusHoldEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    morvane_cycle::ExpectCoverage(s_coverage);
    s_tally = {};
    size_t item = 0;
    std::map<std::string, std::pair<int, std::string>> played;
    for (uint32_t seed = 1; seed <= 160; ++seed) {
        const morvane_cycle::BooksModel model = ModelOf(seed);
        if (!slice.Has(item++))
            continue;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", a server that " + model.Name());
        const std::string verdict = RunOn(SeedBytes(seed), nullptr, model);
        EXPECT_EQ(verdict, "");
        Played(played, model, "seed " + std::to_string(seed), !verdict.empty());
    }
    size_t input = 0;
    test_support::ReplayFuzzSeeds("morvane_cycle", 4, [&](const std::vector<uint8_t>& bytes) {
        const morvane_cycle::BooksModel model = ModelOf(input++);
        if (slice.Has(item++)) {
            SCOPED_TRACE("input " + std::to_string(input - 1) + ", a server that " + model.Name());
            const std::string verdict = RunOn(bytes, nullptr, model);
            EXPECT_EQ(verdict, "");
            Played(played, model, "input " + std::to_string(input - 1), !verdict.empty());
        }
    });
    const bool bJudges = slice.Judges(s_coverage, s_tally);
    std::printf(
        "Morvane seeds by server model%s:\n%sMorvane answers reached while awaited:\n%s%s\n",
        slice.Name().c_str(), Report(played).c_str(), s_coverage.Table().c_str(),
        s_tally.Line().c_str());
    if (!bJudges)
        return;
    EXPECT_EQ(s_coverage.Missing(), std::vector<std::string>{});
    EXPECT_TRUE(s_tally.MostLive()) << s_tally.Line();
}

// Servers of one shape each: every id the game waits for refused for ever, granted once and then
// refused for ever, answered just inside and just past the bound, never answered (the one that
// finishes a cycle must cost the machine after three re-enters); and the enter, the machine's first
// included, answered only once the player was told the machine was lost, which must change nothing.
// The game keeps every rule against each, and plays on once the server answers honestly again.
// Split in slices, each slice plays every n-th shape.
TEST_F(MorvaneCycleTest, EveryServerShapeHoldsEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    s_tally = {};
    size_t item = 0;
    std::map<std::string, std::pair<int, std::string>> played;
    for (const cycle_check::Shape& shape : cycle_check::ShapesFor(morvane_cycle::kWireIds)) {
        const morvane_cycle::BooksModel model = ModelOf(item);
        if (!slice.Has(item++))
            continue;
        SCOPED_TRACE(shape.Name() + ", a server that " + model.Name());
        const std::string verdict = RunShape(shape, model);
        EXPECT_EQ(verdict, "");
        Played(played, model, shape.Name(), !verdict.empty());
    }
    if (s_tally.Seeds() > 0)
        std::printf("Morvane shapes by server model%s:\n%s%s\n", slice.Name().c_str(),
                    Report(played).c_str(), s_tally.Line().c_str());
}

// A server whose wins are no whole number of count-up steps, its game finishes and ticket-outs held
// until a win's count-up has ended and settled: the count-up alone ends the score shown at the
// server's score. Not sliced (a sliced run plays it in its gathering).
TEST_F(MorvaneCycleTest, AnOddWinCountsUpToTheServersScore)
{
    if (!cycle_slices::Slice::OfThisTest().RunsUnsliced())
        return;
    s_tally = {};
    EXPECT_EQ(RunOddWin(), "");
    std::printf("Morvane odd wins: %s\n", s_tally.Line().c_str());
}

// Every stream starts from the same lobby on the check's clock: a stream played twice goes the
// same way on the wire, on both kinds of machine, with and without silences longer than an
// answer's wait, and when its machine is lost and a fresh one is played.
TEST_F(MorvaneCycleTest, AStreamPlayedTwiceGoesTheSameWay)
{
    // One claim over its four streams: not sliced (a sliced run plays them in its gathering).
    if (!cycle_slices::Slice::OfThisTest().RunsUnsliced())
        return;
    const struct {
        uint32_t seed;
        bool kind4;
    } cases[] = {{5, false}, {8, true}, {12, false}, {23, true}};
    bool freshPlayed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::vector<uint8_t> bytes = SeedBytes(c.seed);
        if (c.kind4)
            bytes[0] |= 1;
        std::string first, second;
        const std::string verdict = RunOn(bytes, &first);
        EXPECT_EQ(RunOn(bytes, &second), verdict);
        EXPECT_EQ(first, second);
        EXPECT_FALSE(first.empty());
        freshPlayed |= first.find("fresh machine") != std::string::npos;
    }
    EXPECT_TRUE(freshPlayed);
}

}  // namespace
