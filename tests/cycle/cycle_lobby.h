#pragma once
// What a game's cycle check watches of the program around a deck's game: the machine's row in
// the machine table, the lobby's money and gift-ticket labels, the deck's auto-play switch and the
// message boxes that open (each noted once and closed, as the player would). For the gtest checks
// and the fuzz targets.
#include <string>
#include <vector>

#include "CDXLabel.h"
#include "CDXRadioButton.h"
#include "CDlgCommon.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndGameInfo.h"
#include "CWndMain.h"
#include "cycle/cycle_row.h"

namespace cycle_check {

// The machine's row, the player's money and tickets and the lobby's labels.
inline View LobbyView(int32_t nKind, int32_t nMachine)
{
    View v = RowView(nKind, nMachine);
    auto* lobby = g_pWndMain ? dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()) : nullptr;
    CWndGameInfo* info = lobby ? lobby->GetInfo() : nullptr;
    Add(v, "money label", info && info->GetMoneyLabel() ? info->GetMoneyLabel()->GetText() : "");
    Add(v, "ticket label", info && info->GetTicketLabel() ? info->GetTicketLabel()->GetText() : "");
    return v;
}

// Whether the auto-play switch of the deck that hosts the game shows auto play on (false when no
// deck of the lobby hosts it).
inline bool AutoPlayShown(const CGameBase* game)
{
    auto* lobby = g_pWndMain ? dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()) : nullptr;
    for (int32_t n = 0; lobby && g_pGameDeckList && n < 4; ++n) {
        const CGameDeck* deck = g_pGameDeckList->GetDeck(n);
        const CWndDeck* panel = lobby->GetDeckPanel(n);
        if (deck && deck->GetGame() == game && panel && panel->GetAutoPlayRadio())
            return panel->GetAutoPlayRadio()->IsChecked();
    }
    return false;
}

// The text of the message box when it is open, left open; empty when none is open.
inline std::string PeekBox()
{
    CDlgCommon* box = g_pWndMain ? g_pWndMain->GetMessageBox() : nullptr;
    if (!box || !box->IsVisible())
        return {};
    const std::string text = box->GetText();
    return text.empty() ? " " : text;
}

// The text of the message box when it is open, which is then closed (a message waiting behind it
// shows next, to be taken by the next call); empty when none is open.
inline std::string TakeBox()
{
    CDlgCommon* box = g_pWndMain ? g_pWndMain->GetMessageBox() : nullptr;
    if (!box || !box->IsVisible())
        return {};
    std::string text = box->GetText();
    box->Show(false);
    return text.empty() ? " " : text;
}

}  // namespace cycle_check
