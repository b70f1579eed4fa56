// libFuzzer target: the Jix cycle check (jix_cycle_check.h) on one machine in a deck, the input
// being the stream of answers, presses and silences before the honest server takes over. The
// protocol client hands each Jix answer of the machine to its game as the lobby's handlers do;
// the deck's panel records what the game tells the player.
#include <cstdio>
#include <cstdlib>

#include "CGameDeck.h"
#include "CJix.h"
#include "CXFileLoad.h"
#include "GameFactory.h"
#include "MachineTable.h"
#include "NetworkClient.h"
#include "fuzz_device.h"
#include "jix_cycle_check.h"

namespace {

constexpr int32_t kMachine = 42;

class Panel : public CGameDeckPanel {
public:
    void Refresh() override {}
    void SetAutoPlayRadio(bool) override {}
    void ShowMessage(const char*, const char*) override { bTold = true; }
    bool bTold = false;
};

// The protocol client with the lobby's Jix routing: answers of the machine reach its game.
class Client : public NetworkClient {
public:
    Client() : NetworkClient(g_MachineTable) {}
    void Deliver(const jix_cycle::Bytes& body)
    {
        OnReceive(reinterpret_cast<const char*>(body.data()), int(body.size()));
        Process();
    }
    CJix* pGame = nullptr;

protected:
    CJix* Game(int32_t type, int32_t machine) const
    {
        return type == 1 && machine == kMachine ? pGame : nullptr;
    }
    void OnJixEnter(int32_t type, int32_t machine, const uint8_t* block) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsEnter(block);
    }
    void OnJixCoinIn(int32_t, int32_t type, int32_t machine) override
    {
        const CMachineState* row = g_MachineTable.Find(type, machine);
        if (CJix* g = Game(type, machine); g && row)
            g->OnAnsCoinIn(row->m_nCredit);
    }
    void OnJixPlayStart(int32_t type, int32_t machine, bool ok, uint32_t value) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsPlayStart(ok, value);
    }
    void OnJixBonus(int32_t type, int32_t machine, bool ok, uint32_t value) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsBonus(ok, value);
    }
    void OnJixSpinData(int32_t type, int32_t machine, bool ok, const uint8_t* block) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsSpinData(ok, block);
    }
    void OnJixSpinEnd(int32_t type, int32_t machine, bool ok) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsSpinEnd(ok);
    }
    void OnJixTicketOut(int32_t type, int32_t machine, int32_t result) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsTicketOut(result != 0);
    }
    void OnJixGameFin(int32_t type, int32_t machine, bool ok) override
    {
        if (CJix* g = Game(type, machine))
            g->OnAnsGameFin(ok);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzDevice device("fuzz_jix_cycle", false);
    static CXFileLoad registry;
    registry.SetRegisterOnly(true);
    g_pFileLoad = &registry;
    RegisterJixGameType();

    g_MachineTable = CMachineTable{};
    g_MachineTable.m_nMoney = 1000000000;
    CMachineState& row = g_MachineTable.m_aRows[1];
    row.m_nIndex = 1;
    row.m_nGameType = 1;
    row.m_nMachineNo = kMachine;

    Panel panel;
    CGameDeck deck(1);
    deck.SetPanel(&panel);
    if (!deck.SetGame(1, kMachine, false)) {
        std::fprintf(stderr, "the Jix game did not start\n");
        std::abort();
    }
    Client client;
    client.pGame = dynamic_cast<CJix*>(deck.GetGame());

    jix_cycle::World world;
    world.pGame = client.pGame;
    world.Deliver = [&](const jix_cycle::Bytes& body) { client.Deliver(body); };
    world.PressCoinIn = [&] {
        if (world.pGame->IsIdle())
            world.pGame->RequestCoinIn(false);
    };
    world.PressAutoPlay = [&](bool on) { world.pGame->SetAutoPlay(on); };
    world.PlayerTold = [&] { return panel.bTold; };
    const std::string failures = jix_cycle::RunCheck(world, data, size);
    deck.SetPanel(nullptr);
    if (!failures.empty()) {
        std::fprintf(stderr, "%s", failures.c_str());
        std::abort();
    }
    return 0;
}
