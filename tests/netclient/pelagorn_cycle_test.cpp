// The Pelagorn cycle check on a lobby deck's real game: fixed seeds' streams and the replayed seed
// corpus of its fuzz target, each on a fresh machine, then the honest server.
#include <gtest/gtest.h>

#include "CNetClient.h"
#include "CPelagorn.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn_cycle_check.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

constexpr const char* kLostText = "기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오.";
constexpr const char* kGivenUpText =
    "서버가 요청을 받지 않습니다. 자동을 다시 켜거나 기계를 바꿔 주십시오.";

class PelagornCycleTest : public NetClientLobbyTest {
protected:
    static inline double s_seconds = 100.0;
    static inline CPelagornSender* s_sender = nullptr;
    struct Clock : CPelagornClock {
        double Seconds() override { return s_seconds; }
    };
    static inline Clock s_clock;

    static CGameBase* CreateGame(CGameDeck* deck, int32_t machine, bool demo)
    {
        auto* game = new CPelagorn(deck, machine, 3, demo);
        game->SetClock(&s_clock);
        game->SetSender(s_sender);
        game->SetDataFolder(std::string(CX_ASSETS_DIR) + "/DATA_PELAGORN/");
        return game;
    }

    void TearDown() override
    {
        NetClientLobbyTest::TearDown();
        s_sender = nullptr;
    }

    // A fresh machine in deck 1 driven by the check over `bytes`; the check's failure, or empty.
    std::string RunStream(const std::vector<uint8_t>& bytes, int* honestCycles = nullptr)
    {
        // A machine number of its own: the lobby keeps a deck's game while its machine stays.
        static uint16_t s_machine = 100;
        const uint16_t number = ++s_machine;
        pelagorn_cycle::Machine machine;
        machine.number = number;
        machine.game = [] { return dynamic_cast<CPelagorn*>(Game(1)); };
        machine.deliver = [](const pelagorn_cycle::Bytes& body) { Client().Deliver(body); };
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
        machine.playerTold = [] { return BoxShows(kLostText) || BoxShows(kGivenUpText); };
        pelagorn_cycle::Check check(std::move(machine));

        s_sender = &check.GameSender();
        s_seconds = 100.0;
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        Box()->Show(false);
        RegisterGameType(3, CreateGame);
        SetRow(1, 3, number, 1000);
        if (!EnterLobby() || !dynamic_cast<CPelagorn*>(Game(1)))
            return "the deck does not host the Pelagorn game";
        std::string failure = check.Run(bytes.data(), bytes.size());
        if (!failure.empty())
            failure += "; the box " + (Box()->IsVisible() ? "shows \"" + Box()->GetText() + "\""
                                                          : std::string("is hidden"));
        if (honestCycles)
            *honestCycles = check.HonestCycles();
        // The deck's game goes with the lobby; the check's sender goes with the check.
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        s_sender = nullptr;
        return failure;
    }
};

TEST_F(PelagornCycleTest, AnHonestServerAloneFinishesCycles)
{
    int cycles = 0;
    EXPECT_EQ(RunStream({}, &cycles), "");
    EXPECT_GE(cycles, 1);
}

TEST_F(PelagornCycleTest, FixedSeedsHoldEveryRule)
{
    // Short streams leave a machine that plays on into the honest part; long ones mostly end
    // with the machine lost and the player told.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const size_t steps = 20u << (seed % 4);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(steps) + " steps");
        EXPECT_EQ(RunStream(pelagorn_cycle::SeedStream(seed, steps)), "");
    }
}

TEST_F(PelagornCycleTest, TheFuzzTargetsSeedsHoldEveryRule)
{
    test_support::ReplayFuzzSeeds("pelagorn_cycle", 3, [&](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(RunStream(bytes), "");
    });
}

}  // namespace
