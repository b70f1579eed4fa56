// The Jix cycle check over the program's protocol client and lobby: streams generated from fixed
// seeds, then the committed seed corpus of the fuzz target, each followed by an honest server.
#include <gtest/gtest.h>

#include "../../fuzz/jix_cycle_check.h"
#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CJix.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "jix_lobby_fixture.h"
#include "support/fuzz_seeds.h"

using namespace netclient_test;

namespace {

class JixCycleTest : public JixLobbyTest {
protected:
    // A fresh lobby with machine 42 in deck 1, then the check on the stream.
    std::string RunOn(const std::vector<uint8_t>& stream)
    {
        g_MachineTable = CMachineTable{};
        g_MachineTable.m_nMoney = 1000000000;
        SetRow(1, 1, 42, 0);
        CWndGame* lobby = EnterLobby();
        // A game of its own for each stream.
        if (!lobby || !g_pGameDeckList->GetDeck(1)->SetGame(1, 42, false))
            return "no lobby";
        CJix* jix = dynamic_cast<CJix*>(Game(1));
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
        world.PlayerTold = [] { return BoxShows(CJix::kGivenUpText) || BoxShows(CJix::kLostText); };
        return jix_cycle::RunCheck(world, stream.data(), stream.size());
    }
};

TEST_F(JixCycleTest, GeneratedStreamsThenAnHonestServer)
{
    for (uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u, 144u, 233u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(RunOn(cycle_check::SeededStream(seed, 600)), "");
    }
}

TEST_F(JixCycleTest, SeedCorpus)
{
    test_support::ReplayFuzzSeeds(
        "jix_cycle", 1, [&](const std::vector<uint8_t>& bytes) { EXPECT_EQ(RunOn(bytes), ""); });
}

}  // namespace
