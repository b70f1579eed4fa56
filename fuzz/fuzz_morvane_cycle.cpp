// The Morvane cycle check (tests/cycle/morvane_cycle_check.h) as a fuzz target: each input is the
// stream of answers, presses and silences for the machine in a lobby deck, followed by the honest
// server. A broken rule prints what failed and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "CMachineDuty.h"
#include "cycle/morvane_cycle_lobby.h"
#include "support/fuzz_lobby.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    test_support::StartFuzzLobby(CX_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::function<bool(uint8_t)> seat;
    morvane_cycle::World world = morvane_cycle::LobbyWorld(
        [](const morvane_cycle::Bytes& body) { test_support::FuzzClient().Deliver(body); },
        [](uint8_t kind) {
            // A new server, as the check's test has it: no machine owes it anything (the last
            // input's machine, or the lost one a fresh machine replaces).
            g_MachineDuties.Reset();
            return test_support::EnterFuzzLobby([kind](CMachineTable& table) {
                       morvane_cycle::SetRows(table, kind);
                   }) != nullptr;
        },
        seat);
    const std::string failure = morvane_cycle::RunCheck(world, seat, data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "morvane cycle check: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
