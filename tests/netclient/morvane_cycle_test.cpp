// The Morvane cycle check over the program's protocol client and lobby: streams generated from
// fixed seeds, both kinds of machine, three in four without silences longer than an answer's
// wait, then the committed seed corpus of the fuzz target, each followed by an honest server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cycle/morvane_cycle_lobby.h"
#include "netclient_lobby_fixture.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

class MorvaneCycleTest : public NetClientLobbyTest {
protected:
    std::string RunOn(const std::vector<uint8_t>& bytes)
    {
        std::function<bool(uint8_t)> seat;
        morvane_cycle::World world = morvane_cycle::LobbyWorld(
            [](const morvane_cycle::Bytes& body) { Client().Deliver(body); },
            [this](uint8_t kind) {
                g_MachineTable = CMachineTable{};
                morvane_cycle::SetRows(g_MachineTable, kind);
                return EnterLobby() != nullptr;
            },
            seat);
        const std::string failure =
            morvane_cycle::RunCheck(world, seat, bytes.data(), bytes.size(), &s_coverage, &s_tally);
        return failure;
    }

    static inline cycle_check::Coverage s_coverage;
    static inline cycle_check::SeedTally s_tally;
};

// Across the seeds and the corpus every answer and form the game can wait for reaches it while
// it waits, and most seeds end a cycle on their own machine.
TEST_F(MorvaneCycleTest, FixedSeedsAndTheCorpusHoldEveryRule)
{
    morvane_cycle::ExpectCoverage(s_coverage);
    s_tally = {};
    for (uint32_t seed = 1; seed <= 160; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<uint8_t> bytes = cycle_check::SeededStream(seed, 200 + 37 * (seed % 40));
        if (seed % 4 != 0)
            bytes[0] |= 2;
        else
            bytes[0] &= uint8_t(~2u);
        EXPECT_EQ(RunOn(bytes), "");
    }
    test_support::ReplayFuzzSeeds("morvane_cycle", 4, [&](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(RunOn(bytes), "");
    });
    std::printf("Morvane answers reached while awaited:\n%s%s\n", s_coverage.Table().c_str(),
                s_tally.Line().c_str());
    EXPECT_EQ(s_coverage.Missing(), std::vector<std::string>{});
    EXPECT_TRUE(s_tally.MostLive()) << s_tally.Line();
}

}  // namespace
