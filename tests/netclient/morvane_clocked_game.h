#pragma once
// Morvane games of kind 2 (bet 100) on a clock the test moves: registered in place of the
// program's creator, every game a deck starts reads the one stepped clock; and the lobby fixture
// whose decks start them.

#include <cstdint>

#include "CMorvane.h"
#include "CMorvaneIO.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "GameFactory.h"
#include "netclient_lobby_fixture.h"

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

// The lobby with deck kDeck's panel, its decks starting clocked Morvane games; the deck's row is
// the player's empty one until a test fills it.
class MorvaneLobbyTest : public NetClientLobbyTest {
protected:
    static constexpr int kDeck = 1;

    void SetUp() override
    {
        NetClientLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        RegisterGameType(2, CreateClockedMorvane);
        SetRow(kDeck, 0, 0);
        m_lobby = EnterLobby();
        ASSERT_NE(m_lobby, nullptr);
        m_panel = m_lobby->GetDeckPanel(kDeck);
        ASSERT_NE(m_panel, nullptr);
    }

    CWndGame* m_lobby = nullptr;
    CWndDeck* m_panel = nullptr;
};

}  // namespace netclient_test
