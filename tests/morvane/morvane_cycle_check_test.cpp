// The Morvane cycle check (fuzz/morvane_cycle_check.h) on generated streams of fixed seeds, both
// kinds of machine, and on the fuzz target's committed corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../fuzz/morvane_cycle_check.h"
#include "support/fuzz_seeds.h"

using morvane_check::CheckMorvaneCycle;

TEST(MorvaneCycleCheck, GeneratedStreamsOfFixedSeeds)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<uint8_t> bytes = cycle_check::SeededStream(seed, 200 + 37 * seed);
        EXPECT_EQ(CheckMorvaneCycle(bytes.data(), bytes.size()), "") << "seed " << seed;
    }
}

TEST(MorvaneCycleCheck, ReplaysTheCorpus)
{
    test_support::ReplayFuzzSeeds("morvane_cycle", 4, [](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(CheckMorvaneCycle(bytes.data(), bytes.size()), "");
    });
}
