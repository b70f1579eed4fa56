#pragma once
// Morvane games of kind 2 (bet 100) on a clock the test moves: registered in place of the
// program's creator, every game a deck starts reads the one stepped clock; the lobby fixture
// whose decks start them; and the one whose deck hosts a game with its requests recorded.

#include <algorithm>
#include <cstdint>

#include "../morvane/morvane_fakes.h"
#include "CMorvane.h"
#include "CMorvaneIO.h"
#include "CMorvaneMain.h"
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

// A game for machine 42 in deck kDeck, its requests going to a recorder.
class MorvaneRecordedTest : public MorvaneLobbyTest {
protected:
    static constexpr int32_t kKind = 2;  // bets 100

    void SetUp() override
    {
        MorvaneLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        FreshGame();
    }

    // A new game in the deck, as the deck starts it: its enter goes nowhere (the client is not
    // connected); then its requests go to the recorder.
    void FreshGame()
    {
        SetRow(kDeck, kKind, 42, 0);
        Box()->Show(false);
        ASSERT_TRUE(g_pGameDeckList->GetDeck(kDeck)->SetGame(kKind, 42, false));
        ASSERT_NE(Game(), nullptr);
        m_sender.m_Sent.clear();
        m_sender.m_Values.clear();
        Main().GetLink().SetSender(&m_sender);
    }

    CMorvane* Game() const { return dynamic_cast<CMorvane*>(NetClientLobbyTest::Game(kDeck)); }
    CMorvaneMain& Main() const { return *Game()->GetMain(); }
    int Count(MorvaneRequest r) const
    {
        return int(std::count(m_sender.m_Sent.begin(), m_sender.m_Sent.end(), r));
    }

    morvane_test::RecordingSender m_sender;
};

}  // namespace netclient_test
