#pragma once
// The Morvane cycle check's world in the program's lobby: the machine seated in deck 1, answers
// through the protocol client, presses on the deck panel's buttons, the lobby's labels and
// message box. For the gtest check and the fuzz target.
#include <functional>
#include <string>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "GameFactory.h"
#include "MachineTable.h"
#include "MessageIds.h"
#include "cycle/cycle_lobby.h"
#include "cycle/morvane_cycle_check.h"

namespace morvane_cycle {

constexpr int kDeck = 1;

inline CWndDeck* Panel()
{
    auto* lobby = g_pWndMain ? dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()) : nullptr;
    return lobby ? lobby->GetDeckPanel(kDeck) : nullptr;
}

// Leaves the lobby and ends the deck's game (the lobby keeps a deck's game while its machine stays,
// and a game must not outlive the check whose clock and sender it holds).
inline void LeaveLobby()
{
    if (g_pWndMain)
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    if (CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(kDeck) : nullptr)
        deck->DeleteGame();
}

// The machine's row in the player's machine table before the lobby is entered: no money on it
// until the server's enter answer tells it.
inline void SetRows(CMachineTable& table, uint8_t kind)
{
    table.m_nMoney = 1000000000;
    CMachineState& row = table.m_aRows[kDeck];
    row = CMachineState{};
    row.m_nIndex = kDeck;
    row.m_nGameType = kind;
    row.m_nMachineNo = kMachine;
}

// `deliver` hands a body to the program's protocol client; `enterLobby` enters the lobby with the
// machine of the kind in the deck (its games made by CreateCheckedGame) and tells whether the
// lobby shows. `seat` is set to seat a fresh machine of a kind.
inline World LobbyWorld(std::function<void(const Bytes&)> deliver,
                        std::function<bool(uint8_t)> enterLobby, std::function<bool(uint8_t)>& seat)
{
    RegisterGameType(2, CreateCheckedGame<2>);
    RegisterGameType(4, CreateCheckedGame<4>);
    seat = [enterLobby](uint8_t kind) {
        LeaveLobby();
        cycle_check::TakeBox();
        if (!enterLobby(kind))
            return false;
        cycle_check::TakeBox();
        return Panel() != nullptr;
    };
    World world;
    world.game = []() -> CMorvane* {
        CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(kDeck) : nullptr;
        return deck ? dynamic_cast<CMorvane*>(deck->GetGame()) : nullptr;
    };
    world.deliver = std::move(deliver);
    world.pressCoinIn = [] {
        if (CWndDeck* panel = Panel())
            panel->OnPress(panel->GetInsertButton()->GetId());
    };
    world.pressAutoPlay = [](bool on) {
        if (CWndDeck* panel = Panel()) {
            panel->GetAutoPlayRadio()->SetChecked(on);
            panel->OnRadioSelect(panel->GetAutoPlayRadio()->GetId());
        }
    };
    world.pressButton = [](int n) {
        CWndDeck* panel = Panel();
        CDXButton* button = panel ? panel->GetMorvaneButton(n) : nullptr;
        if (!button || !button->IsVisible() || !button->IsEnabled())
            return false;
        panel->OnClick(button->GetId());
        return true;
    };
    world.panelFrame = [](double seconds) {
        if (CWndDeck* panel = Panel())
            panel->OnUpdate(float(seconds));
    };
    world.takeBox = [] { return cycle_check::TakeBox(); };
    world.leave = LeaveLobby;
    // As the lobby takes the machine the player chose: the server's select answer (13) for the
    // deck, which empties the deck's row for the machine (no credit or score until its enter is
    // answered) and starts its game there.
    world.take = [deliver = world.deliver](uint8_t kind, uint16_t number) {
        deliver({uint8_t(netmsg::MsgMachineSelectResult), 0, 0, uint8_t(kDeck), kind,
                 uint8_t(number), uint8_t(number >> 8)});
        const CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(kDeck) : nullptr;
        const CGameBase* game = deck ? deck->GetGame() : nullptr;
        return game && !game->IsDemo() && game->m_nGameType == kind && game->m_nMachineNo == number;
    };
    world.view = [] {
        const CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(kDeck) : nullptr;
        const CGameBase* game = deck ? deck->GetGame() : nullptr;
        return cycle_check::LobbyView(game ? game->m_nGameType : 0, kMachine);
    };
    return world;
}

}  // namespace morvane_cycle
