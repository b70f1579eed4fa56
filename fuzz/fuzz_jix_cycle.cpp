// The Jix cycle check (jix_cycle_check.h) as a fuzz target: each input is the stream of answers,
// presses and silences for machine 42 in a lobby deck, followed by the honest server. A broken
// rule prints the check's findings and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CGameDeck.h"
#include "CJix.h"
#include "CMachineDuty.h"
#include "CWndDeck.h"
#include "cycle/cycle_lobby.h"
#include "cycle/jix_cycle_check.h"
#include "support/fuzz_lobby.h"

namespace {

constexpr int32_t kMachine = 42;

CJix* FreshGame()
{
    CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(1) : nullptr;
    return deck && deck->SetGame(1, kMachine, false) ? dynamic_cast<CJix*>(deck->GetGame())
                                                     : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    test_support::StartFuzzLobby(CX_ASSETS_DIR);
    RegisterJixGameType();
    g_pFileLoad->SetRegisterOnly(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new server: no machine owes it what the last input's machine left owed.
    g_MachineDuties.Reset();
    CWndGame* lobby = test_support::EnterFuzzLobby([](CMachineTable& table) {
        table.m_nMoney = 1000000000;
        CMachineState& row = table.m_aRows[1];
        row.m_nIndex = 1;
        row.m_nGameType = 1;
        row.m_nMachineNo = kMachine;
    });
    CWndDeck* deck = lobby ? lobby->GetDeckPanel(1) : nullptr;
    CJix* jix = deck ? FreshGame() : nullptr;
    if (!jix) {
        std::fprintf(stderr, "the deck does not host the Jix game\n");
        std::abort();
    }
    cycle_check::TakeBox();
    jix_cycle::World world;
    world.pGame = jix;
    world.Deliver = [](const jix_cycle::Bytes& body) { test_support::FuzzClient().Deliver(body); };
    world.PressCoinIn = [deck] { deck->OnPress(deck->GetInsertButton()->GetId()); };
    world.PressAutoPlay = [deck](bool on) {
        deck->GetAutoPlayRadio()->SetChecked(on);
        deck->OnRadioSelect(deck->GetAutoPlayRadio()->GetId());
    };
    world.TakeBox = [] { return cycle_check::TakeBox(); };
    world.View = [] { return cycle_check::LobbyView(1, kMachine); };
    world.Reseat = FreshGame;
    // The first byte says whether the stream falls silent for an answer's wait.
    const bool quiet = size > 0 && (data[0] & 1);
    const std::string failures = jix_cycle::RunCheck(world, data, size, quiet);
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    if (!failures.empty()) {
        std::fprintf(stderr, "jix cycle check: %s", failures.c_str());
        std::abort();
    }
    return 0;
}
