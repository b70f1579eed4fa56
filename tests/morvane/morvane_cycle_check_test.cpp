// The Morvane cycle check (fuzz/morvane_cycle_check.h) on generated streams of fixed seeds, both
// kinds of machine, three in four without silences longer than an answer's wait, and on the fuzz
// target's committed corpus. Across them every answer and form the game can wait for reaches it
// while it waits, and most seeds end a cycle on their own machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "../../fuzz/morvane_cycle_check.h"
#include "support/fuzz_seeds.h"

using morvane_check::CheckMorvaneCycle;

TEST(MorvaneCycleCheck, FixedSeedsAndTheCorpusHoldEveryRule)
{
    cycle_check::Coverage coverage;
    cycle_check::SeedTally tally;
    morvane_check::ExpectCoverage(coverage);
    for (uint32_t seed = 1; seed <= 160; ++seed) {
        std::vector<uint8_t> bytes = cycle_check::SeededStream(seed, 200 + 37 * (seed % 40));
        if (seed % 4 != 0)
            bytes[0] |= 2;
        else
            bytes[0] &= uint8_t(~2u);
        EXPECT_EQ(CheckMorvaneCycle(bytes.data(), bytes.size(), &coverage, &tally), "")
            << "seed " << seed;
    }
    test_support::ReplayFuzzSeeds("morvane_cycle", 4, [&](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(CheckMorvaneCycle(bytes.data(), bytes.size(), &coverage, &tally), "");
    });
    std::printf("Morvane answers reached while awaited:\n%s%s\n", coverage.Table().c_str(),
                tally.Line().c_str());
    EXPECT_EQ(coverage.Missing(), std::vector<std::string>{});
    EXPECT_TRUE(tally.MostLive()) << tally.Line();
}
