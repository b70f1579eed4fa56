#pragma once
// Lobby answers a server may send while a game plays on a deck, cut short after any of their fields
// (or inside the next): the player data (9), a machine granted (13), a deck swap (108), a machine
// removed (109) and the reservation status (118). Each names the check's machine with values other
// than the ones the server keeps, so that any field a cut answer gave away shows. A cut answer is
// nothing: the machine table (rows, reserved flags, money, gift tickets, nickname), the lobby's
// labels and reservation hours, the decks' games and the live game stay as they were, no box opens
// and nothing is sent.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "CDlgReserveMachine.h"
#include "MessageIds.h"
#include "cycle/cycle_lobby.h"
#include "cycle/game_cycle_check.h"

namespace cycle_check {

// The ids of the lobby answers a stream sends cut short.
inline constexpr uint16_t kCutLobbyIds[] = {netmsg::MsgUserInfo, netmsg::MsgMachineSelectResult,
                                            netmsg::MsgDeckSwap, netmsg::MsgMachineRemove,
                                            netmsg::MsgReserveStatus};

// The check's machine as the server keeps it, and the player's money and gift tickets.
struct LobbyMachine {
    int deck = 0;
    uint8_t kind = 0;
    uint16_t number = 0;
    uint32_t credit = 0, win = 0, score = 0;
    uint32_t money = 0, tickets = 0;
};

namespace lobby_answer {

using Bytes = std::vector<uint8_t>;
using Fields = std::vector<Bytes>;

// A field of n bytes, little-endian.
inline Bytes Field(uint32_t v, int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

// A machine table's four rows, the machine in deck `deck` (in none when it is -1); Morvane rows
// (kinds 2 and 4) carry no win.
inline void AddTable(Fields& f, const LobbyMachine& m, int deck)
{
    for (int i = 0; i < 4; ++i) {
        if (i != deck) {
            f.push_back(Field(0, 1));
            continue;
        }
        f.insert(f.end(), {Field(m.kind, 1), Field(m.number, 2), Field(m.credit, 4)});
        if (m.kind == 1 || m.kind == 3)
            f.push_back(Field(m.win, 4));
        f.push_back(Field(m.score, 4));
    }
}

}  // namespace lobby_answer

// A lobby answer of the id about the machine, its values moved off the ones the server keeps by
// the stream, cut after one of its fields and part of the next: the body.
inline std::vector<uint8_t> CutLobbyAnswer(uint16_t wId, LobbyMachine m, ByteStream& in)
{
    using lobby_answer::Field;
    m.credit += 100 * (1 + in.Below(50));
    m.win += 1 + in.Below(3);
    m.score += 10 * (1 + in.Below(50)) + 5;
    lobby_answer::Fields f = {Field(wId, 2)};
    switch (wId) {
    case netmsg::MsgUserInfo:
        // The nickname's count is in bytes.
        f.insert(f.end(), {Field(0, 1), Field(4, 2), Field('c', 2), Field('x', 2),
                           Field(m.money + 1000 * (1 + in.Below(9)), 4),
                           Field(m.tickets + 1 + in.Below(9), 4)});
        lobby_answer::AddTable(f, m, m.deck);
        break;
    case netmsg::MsgMachineSelectResult:
        f.insert(f.end(),
                 {Field(0, 1), Field(uint32_t(m.deck), 1), Field(m.kind, 1), Field(m.number, 2)});
        break;
    case netmsg::MsgDeckSwap:
        // The machine moved to another deck, or its meters moved in its own.
        lobby_answer::AddTable(f, m, in.Below(2) ? m.deck : int(m.deck + 1 + in.Below(3)) % 4);
        break;
    case netmsg::MsgMachineRemove:
        f.push_back(Field(0, 1));
        lobby_answer::AddTable(f, m, -1);
        break;
    default: {  // the reservation status: the machine's key first among the reserved
        const uint32_t nKeys = 2 + in.Below(2);
        f.insert(f.end(), {Field(24 * (2 + in.Below(4)), 2), Field(nKeys, 1)});
        for (uint32_t i = 0; i < nKeys; ++i)
            f.insert(f.end(), {Field(m.kind, 1), Field(m.number + i, 2)});
        break;
    }
    }
    const size_t nKept = 1 + in.Below(uint32_t(f.size() - 1));
    std::vector<uint8_t> body;
    for (size_t i = 0; i < nKept; ++i)
        body.insert(body.end(), f[i].begin(), f[i].end());
    body.insert(body.end(), f[nKept].begin(),
                f[nKept].begin() + in.Below(uint32_t(f[nKept].size())));
    return body;
}

// Every deck's game.
inline std::vector<const CGameBase*> DeckGames()
{
    std::vector<const CGameBase*> games;
    for (int32_t n = 0; g_pGameDeckList && n < g_pGameDeckList->GetCount(); ++n)
        games.push_back(g_pGameDeckList->GetDeck(n)->GetGame());
    return games;
}

// The deck that hosts the game (0 when none does).
inline int DeckOf(const CGameBase* game)
{
    const std::vector<const CGameBase*> games = DeckGames();
    for (size_t n = 0; n < games.size(); ++n)
        if (games[n] == game)
            return int(n);
    return 0;
}

// What a lobby answer may change: the machine table, the lobby's labels and reservation hours, and
// the decks' games.
inline View LobbyHeld()
{
    View v;
    for (const CMachineState& r : g_MachineTable.m_aRows)
        v.emplace_back("row " + std::to_string(&r - g_MachineTable.m_aRows),
                       std::to_string(r.m_nIndex) + " kind " + std::to_string(r.m_nGameType) +
                           " machine " + std::to_string(r.m_nMachineNo) + " credit " +
                           std::to_string(r.m_nCredit) + " win " + std::to_string(r.m_nWin) +
                           " score " + std::to_string(r.m_nScore) + " reserved " +
                           std::to_string(r.m_byReserved));
    Add(v, "money", g_MachineTable.m_nMoney);
    Add(v, "gift tickets", g_MachineTable.m_nGiftTickets);
    std::string nickname;
    for (const char16_t* p = g_MachineTable.m_szNickname;
         p < std::end(g_MachineTable.m_szNickname) && *p; ++p)
        nickname += char(*p);
    Add(v, "nickname", nickname);
    auto* lobby = g_pWndMain ? dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()) : nullptr;
    CWndGameInfo* info = lobby ? lobby->GetInfo() : nullptr;
    Add(v, "money label", info && info->GetMoneyLabel() ? info->GetMoneyLabel()->GetText() : "");
    Add(v, "ticket label", info && info->GetTicketLabel() ? info->GetTicketLabel()->GetText() : "");
    CDlgReserveMachine* reserve = lobby ? lobby->GetReserveMachine() : nullptr;
    Add(v, "reservation hours", reserve ? reserve->GetMaxHours() : -1);
    const std::vector<const CGameBase*> games = DeckGames();
    for (size_t n = 0; n < games.size(); ++n)
        v.emplace_back("deck " + std::to_string(n),
                       games[n] ? "kind " + std::to_string(games[n]->m_nGameType) + " machine " +
                                      std::to_string(games[n]->m_nMachineNo) +
                                      (games[n]->IsDemo() ? " demo" : "")
                                : "none");
    return v;
}

// Delivers a lobby answer cut short while the game plays (the wire keeps quiet about what it makes
// the game send) and says what it changed: the game's values (take, read only while every deck
// keeps its game), what the lobby holds and shows, a deck's game replaced and a box that opened;
// empty when it changed nothing.
template <class Take, class Deliver>
std::string DeliverCutLobbyAnswer(Wire& wire, Take take, Deliver deliver)
{
    const std::vector<const CGameBase*> games = DeckGames();
    const auto taken = [&] { return DeckGames() == games ? take() : Snapshot{}; };
    std::string detail = DeliverStray(
        wire, taken, [] { return LobbyHeld(); }, deliver, [] { return TakeBox(); });
    if (DeckGames() != games)
        detail += " a deck's game was replaced";
    return detail;
}

}  // namespace cycle_check
