#pragma once
// A Pelagorn game for a lobby deck: it reads the generated tree, runs on the test's clock
// (s_seconds) and sends through the test's sender (s_sender). A fixture derives from it beside
// its lobby fixture and calls Register before a deck makes the game.
#include <cstdint>
#include <string>

#include "CPelagorn.h"
#include "GameFactory.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn/pelagorn_link_fakes.h"

template <class Sender>
struct PelagornLobbyGame {
    static inline double s_seconds = 100.0;
    static inline Sender* s_sender = nullptr;
    // The game's clock: s_seconds.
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

    // Game type 3 made by CreateGame, sending through `sender`, its clock at 100 s.
    static void Register(Sender* sender)
    {
        s_sender = sender;
        s_seconds = 100.0;
        RegisterGameType(3, CreateGame);
    }
};

// The lobby fixture with the Pelagorn game type registered, sending through m_pelagornSender. A
// test's SetUp calls this SetUp first and returns on a fatal failure.
class PelagornLobbyTest : public netclient_test::NetClientLobbyTest,
                          protected PelagornLobbyGame<RecordingPelagornSender> {
protected:
    void SetUp() override
    {
        netclient_test::NetClientLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        Register(&m_pelagornSender);
    }
    void TearDown() override
    {
        netclient_test::NetClientLobbyTest::TearDown();
        s_sender = nullptr;
    }

    RecordingPelagornSender m_pelagornSender;
};
