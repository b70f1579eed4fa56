// The Pelagorn cycle check on a lobby deck's real game: fixed seeds' streams and the replayed seed
// corpus of its fuzz target, each on a fresh machine, then the honest server.
#include <gtest/gtest.h>

#include "CMachineDuty.h"
#include "CNetClient.h"
#include "CPelagorn.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "cycle/cycle_lobby.h"
#include "cycle/cycle_slices.h"
#include "cycle/pelagorn_cycle_check.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn_lobby_game.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

constexpr int32_t kStartMoney = 50000;

class PelagornCycleTest : public NetClientLobbyTest, protected PelagornLobbyGame<CPelagornSender> {
protected:
    void TearDown() override
    {
        NetClientLobbyTest::TearDown();
        s_sender = nullptr;
    }

    // A fresh machine in deck 1 driven by the check over `bytes`; the check's failure, or empty.
    // `quiet`: the stream never falls silent for an answer's wait. `trace`: where the wire's
    // events go.
    std::string RunStream(const std::vector<uint8_t>& bytes, bool quiet = false,
                          std::string* trace = nullptr)
    {
        return RunCheck([&](pelagorn_cycle::Check& check) {
            if (quiet)
                check.NoLongSilences();
            std::string failure = check.Run(bytes.data(), bytes.size());
            if (trace)
                *trace = check.Trace();
            return failure;
        });
    }
    // A fresh machine in deck 1 against a server of the shape.
    std::string RunShape(const cycle_check::Shape& shape)
    {
        return RunCheck([&](pelagorn_cycle::Check& check) { return check.RunShaped(shape); });
    }

    // A fresh machine in deck 1 driven by the check as `run` says; the check's failure, or empty.
    template <class Run>
    std::string RunCheck(Run run)
    {
        // A machine number of its own: the lobby keeps a deck's game while its machine stays.
        static uint16_t s_machine = 100;
        const uint16_t number = ++s_machine;
        pelagorn_cycle::Machine machine;
        machine.number = number;
        machine.game = [] { return dynamic_cast<CPelagorn*>(Game(1)); };
        machine.deliver = [](const pelagorn_cycle::Bytes& body) { Client().Deliver(body); };
        machine.seconds = [] { return s_seconds; };
        machine.frame = [](double seconds) {
            s_seconds += seconds;
            if (auto* game = dynamic_cast<CPelagorn*>(Game(1)))
                game->RunScene(static_cast<float>(seconds));
        };
        machine.pressCoinIn = [] {
            if (auto* lobby = dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()))
                lobby->RequestDeckCoinIn(1);
        };
        machine.pressAutoPlay = [](bool on) { Game(1)->SetAutoPlay(on); };
        machine.takeBox = [] { return cycle_check::TakeBox(); };
        machine.view = [] { return cycle_check::LobbyView(3, s_number); };
        machine.lostText = CGameBase::kMachineLostText;
        machine.reseat = [this](uint16_t fresh) { return Seat(fresh); };
        pelagorn_cycle::Check check(std::move(machine), &m_coverage);

        Register(&check.GameSender());
        // Every stream starts from the same lobby: the player's money and tickets as the test
        // began.
        g_MachineTable = CMachineTable{};
        // A new server: no machine owes it anything.
        g_MachineDuties.Reset();
        g_MachineTable.m_nMoney = kStartMoney;
        if (!Seat(number))
            return "the deck does not host the Pelagorn game";
        std::string failure = run(check);
        m_tally.Add(check.End());
        // The deck's game goes with the lobby; the check's sender goes with the check.
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        s_sender = nullptr;
        return failure;
    }

    // The lobby entered afresh with the machine in deck 1.
    bool Seat(uint16_t number)
    {
        s_number = number;
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        Box()->Show(false);
        SetRow(1, 3, number, 1000);
        return EnterLobby() && dynamic_cast<CPelagorn*>(Game(1));
    }

    static inline uint16_t s_number = 0;
    // Counted per run of a test.
    cycle_check::Coverage m_coverage;
    cycle_check::SeedTally m_tally;
};

TEST_F(PelagornCycleTest, AnHonestServerAloneFinishesCycles)
{
    // One stream: not sliced (a sliced run plays it in its gathering).
    if (!cycle_slices::Slice::OfThisTest().RunsUnsliced())
        return;
    EXPECT_EQ(RunStream({}), "");
}

// The engine's random draws are the check's from before the game is made, and every stream
// starts from the same lobby: a stream played twice goes the same way on the wire, with and
// without silences longer than an answer's wait.
TEST_F(PelagornCycleTest, AStreamPlayedTwiceGoesTheSameWay)
{
    // Three streams: not sliced (a sliced run plays them in its gathering).
    if (!cycle_slices::Slice::OfThisTest().RunsUnsliced())
        return;
    for (uint32_t seed : {5u, 8u, 22u}) {
        const std::vector<uint8_t> stream = pelagorn_cycle::SeedStream(seed, 160);
        const bool quiet = seed % 4 != 0;
        std::string first, second;
        const std::string verdict = RunStream(stream, quiet, &first);
        EXPECT_EQ(RunStream(stream, quiet, &second), verdict) << "seed " << seed;
        EXPECT_EQ(first, second) << "seed " << seed;
        EXPECT_FALSE(first.empty());
    }
}

// Every seed's stream and then the corpus's; across them every answer and form the game can
// wait for reaches it while it waits, and most seeds end a cycle on their own machine. Split in
// slices, each slice runs every n-th of them and the gathering judges the claims on their counts
// added up (cycle/cycle_slices.h).
TEST_F(PelagornCycleTest, FixedSeedsAndTheCorpusHoldEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    pelagorn_cycle::ExpectCoverage(m_coverage);
    size_t item = 0;
    for (uint32_t seed = 1; seed <= 96; ++seed) {
        if (!slice.Has(item++))
            continue;
        const size_t steps = 40u << (seed % 3);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(steps) + " steps");
        EXPECT_EQ(RunStream(pelagorn_cycle::SeedStream(seed, steps), seed % 4 != 0), "");
    }
    test_support::ReplayFuzzSeeds("pelagorn_cycle", 3, [&](const std::vector<uint8_t>& bytes) {
        if (slice.Has(item++)) {
            EXPECT_EQ(RunStream(bytes), "");
        }
    });
    const bool bJudges = slice.Judges(m_coverage, m_tally);
    std::printf("Pelagorn answers reached while awaited%s:\n%s%s\n", slice.Name().c_str(),
                m_coverage.Table().c_str(), m_tally.Line().c_str());
    if (!bJudges)
        return;
    EXPECT_EQ(m_coverage.Missing(), std::vector<std::string>{});
    EXPECT_TRUE(m_tally.MostLive()) << m_tally.Line();
}

// Servers of one shape each: every id refused for ever, granted once and then refused for ever,
// answered just inside and just past the bound, never answered (the one that finishes a cycle must
// cost the machine after three re-enters); and the enter, the machine's first included, answered
// only once the player was told the machine was lost, which must change nothing. The game keeps
// every rule against each, and plays on once the server answers honestly again. Split in slices,
// each slice plays every n-th shape.
TEST_F(PelagornCycleTest, EveryServerShapeHoldsEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    size_t item = 0;
    for (const cycle_check::Shape& shape : pelagorn_cycle::Shapes()) {
        if (!slice.Has(item++))
            continue;
        SCOPED_TRACE(shape.Name());
        EXPECT_EQ(RunShape(shape), "");
    }
    if (m_tally.Seeds() > 0)
        std::printf("Pelagorn shapes%s: %s\n", slice.Name().c_str(), m_tally.Line().c_str());
}

}  // namespace
