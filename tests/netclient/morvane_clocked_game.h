#pragma once
// Morvane games of kind 2 (bet 100) on a clock the test moves: registered in place of the
// program's creator, every game a deck starts reads the one stepped clock.

#include <cstdint>

#include "CMorvane.h"
#include "CMorvaneIO.h"

namespace netclient_test {

class SteppedClock : public CMorvaneIO {
public:
    uint32_t Now() override { return m_dwNow; }
    uint32_t m_dwNow = 1000;
};

inline SteppedClock& MorvaneClock()
{
    static SteppedClock clock;
    return clock;
}

inline CGameBase* CreateClockedMorvane(CGameDeck* deck, int32_t machine, bool demo)
{
    auto* game = new CMorvane(deck, machine, 2, demo);
    game->SetIO(&MorvaneClock());
    return game;
}

}  // namespace netclient_test
