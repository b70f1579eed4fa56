// The Jix cycle check over the program's protocol client and lobby: streams generated from fixed
// seeds, then the committed seed corpus of the fuzz target, each followed by an honest server.
#include <gtest/gtest.h>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CJix.h"
#include "CMachineDuty.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "cycle/cycle_lobby.h"
#include "cycle/cycle_slices.h"
#include "cycle/jix_cycle_check.h"
#include "jix_lobby_fixture.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

class JixCycleTest : public JixLobbyTest {
protected:
    // The protocol client talks to a peer of the test's own, which sees the lobby's requests as
    // the client writes them.
    void SetUp() override
    {
        JixLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), m_peer));
        // The connected event is taken before any answer (it would hold one back, and forget
        // the purse asked for): a count of gift tickets (103) is delivered until it takes.
        ASSERT_TRUE(net_test::WaitUntil([] {
            Client().Deliver({103, 0, 1, 0, 0, 0, 0});
            return g_MachineTable.m_nGiftTickets == 1;
        }));
        ASSERT_EQ(Client().GetQueuedCount(), 0u);
        g_MachineTable.m_nGiftTickets = 0;
        Client().SetAsyncSend(false);
    }
    // A fresh lobby with machine 42 in deck 1, then the check on the stream, its honest phase
    // against the item-th server model and interruption (cycle/jix_cycle_books.h). Says which it
    // played, and counts the model and the interruption played.
    std::string RunOn(const std::vector<uint8_t>& stream, bool bQuiet, size_t item,
                      const std::string& name)
    {
        const jix_cycle::Books books = jix_cycle::Books::Nth(uint32_t(item / 6 * 5 + item));
        const auto interruption = jix_cycle::Interruption(item % jix_cycle::kInterruptions);
        bool bInterrupted = false;
        const std::string out = RunWorld([&](jix_cycle::World& world) {
            return jix_cycle::RunCheck(world, stream.data(), stream.size(), bQuiet, &m_coverage,
                                       &m_tally, &books, interruption, &bInterrupted);
        });
        std::printf("%s: %s; %s%s%s\n", name.c_str(), books.Name().c_str(),
                    jix_cycle::NameOf(interruption), bInterrupted ? "" : " (not played)",
                    out.empty() ? "" : ": FAILED");
        m_coverage.Reached(kModelsId, books.Name());
        if (bInterrupted)
            m_coverage.Reached(kModelsId, jix_cycle::BooksAndInterruption(books, interruption));
        m_coverage.Confirm();
        return out;
    }
    // A fresh lobby with machine 42 in deck 1, then the check against a server of the shape.
    std::string RunShape(const cycle_check::Shape& shape)
    {
        return RunWorld([&](jix_cycle::World& world) {
            return jix_cycle::RunShapedCheck(world, shape, &m_coverage, &m_tally);
        });
    }
    // A fresh lobby with machine 42 in deck 1, then `run` on its world.
    template <class Run>
    std::string RunWorld(Run run)
    {
        g_MachineTable = CMachineTable{};
        // A new server: no machine owes it anything.
        g_MachineDuties.Reset();
        g_MachineTable.m_nMoney = 1000000000;
        SetRow(1, 1, 42, 0);
        CWndGame* lobby = EnterLobby();
        CJix* jix = lobby ? FreshGame() : nullptr;
        CWndDeck* deck = lobby ? lobby->GetDeckPanel(1) : nullptr;
        if (!jix || !deck)
            return "no Jix game in deck 1";
        Box()->Show(false);
        jix_cycle::World world;
        world.pGame = jix;
        world.Deliver = [](const jix_cycle::Bytes& body) { Client().Deliver(body); };
        world.PressCoinIn = [deck] { deck->OnPress(deck->GetInsertButton()->GetId()); };
        world.PressAutoPlay = [deck](bool bOn) {
            deck->GetAutoPlayRadio()->SetChecked(bOn);
            deck->OnRadioSelect(deck->GetAutoPlayRadio()->GetId());
        };
        world.TakeBox = [] { return cycle_check::TakeBox(); };
        world.View = [] { return cycle_check::LobbyView(1, 42); };
        world.Reseat = [] { return FreshGame(); };
        world.TakeLobbyRequests = [this] { return m_peer.TakeFrameBodies(); };
        return run(world);
    }
    // A game of its own for each stream (or machine).
    static CJix* FreshGame()
    {
        if (!g_pGameDeckList->GetDeck(1)->SetGame(1, 42, false))
            return nullptr;
        return dynamic_cast<CJix*>(Game(1));
    }

    // The coverage table's id of the server models and interruptions played (no answer's).
    static constexpr uint16_t kModelsId = 0;
    // Counted per run of the test.
    cycle_check::Coverage m_coverage;
    cycle_check::SeedTally m_tally;
    net_test::RawPeer m_peer;
};

// Streams of fixed seeds (seven in eight without silences longer than an answer's wait), then
// the corpus; across them every answer and form the game can wait for reaches it while it waits,
// and most seeds end a cycle on their own machine. Split in slices, each slice runs every n-th of
// them and the gathering judges the claims on their counts added up (cycle/cycle_slices.h).
TEST_F(JixCycleTest, FixedSeedsAndTheCorpusHoldEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    jix_cycle::ExpectCoverage(m_coverage);
    jix_cycle::ExpectModels(m_coverage, kModelsId);
    size_t item = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed, ++item) {
        if (!slice.Has(item))
            continue;
        SCOPED_TRACE(seed);
        EXPECT_EQ(RunOn(cycle_check::SeededStream(seed, 600), seed % 8 != 1, item,
                        "seed " + std::to_string(seed)),
                  "");
    }
    test_support::ReplayFuzzSeeds("jix_cycle", 1, [&](const std::vector<uint8_t>& bytes) {
        if (!slice.Has(item++))
            return;
        // As the fuzz target reads it: the first byte says whether the stream keeps quiet.
        EXPECT_EQ(RunOn(bytes, !bytes.empty() && (bytes[0] & 1), item - 1,
                        "corpus input " + std::to_string(item - 41)),
                  "");
    });
    const bool bJudges = slice.Judges(m_coverage, m_tally);
    std::printf("Jix answers reached while awaited%s:\n%s%s\n", slice.Name().c_str(),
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
TEST_F(JixCycleTest, EveryServerShapeHoldsEveryRule)
{
    const cycle_slices::Slice slice = cycle_slices::Slice::OfThisTest();
    size_t item = 0;
    for (const cycle_check::Shape& shape : cycle_check::ShapesFor(jix_cycle::kWireIds)) {
        if (!slice.Has(item++))
            continue;
        SCOPED_TRACE(shape.Name());
        EXPECT_EQ(RunShape(shape), "");
    }
    if (m_tally.Seeds() > 0)
        std::printf("Jix shapes%s: %s\n", slice.Name().c_str(), m_tally.Line().c_str());
}

// A server whose wins are no whole number of count-up steps, its answers that carry the score held
// until a win's count-up has ended and settled: the count-up alone ends the score shown at the
// server's score. Not sliced (a sliced run plays it in its gathering).
TEST_F(JixCycleTest, AnOddWinCountsUpToTheServersScore)
{
    if (!cycle_slices::Slice::OfThisTest().RunsUnsliced())
        return;
    EXPECT_EQ(RunWorld([](jix_cycle::World& world) { return jix_cycle::RunOddWinCheck(world); }),
              "");
}

}  // namespace
