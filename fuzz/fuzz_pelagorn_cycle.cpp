// The Pelagorn cycle check as a fuzz target: each input is a stream of answers, presses, frames
// and silences for a fresh machine in a lobby deck, followed by the honest server. A broken rule
// prints the check's finding and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CDlgCommon.h"
#include "CMachineDuty.h"
#include "GameFactory.h"
#include "cycle/cycle_lobby.h"
#include "cycle/pelagorn_cycle_check.h"
#include "support/fuzz_lobby.h"

namespace {

constexpr const char* kLostText = "기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오.";

double g_seconds = 100.0;
CPelagornSender* g_sender = nullptr;

struct Clock : CPelagornClock {
    double Seconds() override { return g_seconds; }
} g_clock;

CGameBase* CreateGame(CGameDeck* deck, int32_t machine, bool demo)
{
    auto* game = new CPelagorn(deck, machine, 3, demo);
    game->SetClock(&g_clock);
    game->SetSender(g_sender);
    game->SetDataFolder(std::string(CX_ASSETS_DIR) + "/DATA_PELAGORN/");
    return game;
}

CGameBase* DeckGame()
{
    CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(1) : nullptr;
    return deck ? deck->GetGame() : nullptr;
}

uint16_t g_number = 0;

// The lobby entered afresh with the machine in deck 1.
bool Seat(uint16_t number)
{
    g_number = number;
    if (CDlgCommon* box = g_pWndMain->GetMessageBox())
        box->Show(false);
    test_support::EnterFuzzLobby([number](CMachineTable& table) {
        CMachineState& row = table.m_aRows[1];
        row.m_nIndex = 1;
        row.m_nGameType = 3;
        row.m_nMachineNo = number;
        row.m_nCredit = 1000;
    });
    return dynamic_cast<CPelagorn*>(DeckGame()) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    test_support::StartFuzzLobby(CX_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A machine number of its own: the lobby keeps a deck's game while its machine stays.
    static uint16_t s_machine = 0;
    s_machine = static_cast<uint16_t>(s_machine % 50000 + 1);
    const uint16_t number = s_machine;
    pelagorn_cycle::Machine machine;
    machine.number = number;
    machine.game = [] { return dynamic_cast<CPelagorn*>(DeckGame()); };
    machine.deliver = [](const pelagorn_cycle::Bytes& body) {
        test_support::FuzzClient().Deliver(body);
    };
    machine.seconds = [] { return g_seconds; };
    machine.frame = [](double seconds) {
        g_seconds += seconds;
        if (auto* game = dynamic_cast<CPelagorn*>(DeckGame()))
            game->RunScene(static_cast<float>(seconds));
    };
    machine.pressCoinIn = [] {
        if (auto* lobby = dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()))
            lobby->RequestDeckCoinIn(1);
    };
    machine.pressAutoPlay = [](bool on) { DeckGame()->SetAutoPlay(on); };
    machine.panelAutoPlay = [] {
        if (CWndDeck* panel = pelagorn_cycle::Panel()) {
            panel->GetAutoPlayRadio()->SetChecked(true);
            panel->OnRadioSelect(panel->GetAutoPlayRadio()->GetId());
        }
    };
    machine.panelInsert = [] {
        if (CWndDeck* panel = pelagorn_cycle::Panel())
            panel->OnPress(panel->GetInsertButton()->GetId());
    };
    machine.takeBox = [] { return cycle_check::TakeBox(); };
    machine.view = [] { return cycle_check::LobbyView(3, g_number); };
    machine.lostText = kLostText;
    machine.reseat = Seat;
    pelagorn_cycle::Check check(std::move(machine), nullptr,
                                pelagorn_cycle::InputModel(data, size));

    g_sender = &check.GameSender();
    g_seconds = 100.0;
    RegisterGameType(3, CreateGame);
    // A new server: no machine owes it anything (taken again within the input, a machine keeps
    // its duty, so the lobby's own entry forgets none).
    g_MachineDuties.Reset();
    if (!Seat(number)) {
        std::fprintf(stderr, "the deck does not host the Pelagorn game\n");
        std::abort();
    }
    const std::string failure = check.Run(data, size);
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    g_sender = nullptr;
    if (!failure.empty()) {
        std::fprintf(stderr, "pelagorn cycle check: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
