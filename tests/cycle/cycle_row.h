#pragma once
// The machine table as a game's cycle check sees it: the machine's row and the player's money and
// gift tickets (the protocol client writes them; a stray answer must leave them as they were).
#include "MachineTable.h"
#include "cycle/game_cycle_check.h"

namespace cycle_check {

inline View RowView(int32_t nKind, int32_t nMachine)
{
    View v;
    const CMachineState* row = g_MachineTable.Find(nKind, nMachine);
    Add(v, "row credit", row ? row->m_nCredit : -1);
    Add(v, "row win", row ? row->m_nWin : -1);
    Add(v, "row score", row ? row->m_nScore : -1);
    Add(v, "money", g_MachineTable.m_nMoney);
    Add(v, "gift tickets", g_MachineTable.m_nGiftTickets);
    return v;
}

}  // namespace cycle_check
