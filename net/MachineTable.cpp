/*
 * Holds the player's global machine table. Its four rows can be looked up by deck index or by game
 * type and machine number, and Reset and SetRows replace only the rows.
 */
#include "MachineTable.h"

#include <algorithm>
#include <iterator>

CMachineTable g_MachineTable;

void CMachineTable::Reset()
{
    for (CMachineState& row : m_aRows)
        row = CMachineState{};
}

void CMachineTable::SetRows(const CMachineRows& rows)
{
    std::copy(std::begin(rows.m_aRows), std::end(rows.m_aRows), m_aRows);
}

CMachineState* CMachineTable::FindByIndex(int32_t nIndex)
{
    for (CMachineState& row : m_aRows)
        if (row.m_nIndex == nIndex)
            return &row;
    return nullptr;
}

CMachineState* CMachineTable::Find(int32_t nGameType, int32_t nMachineNo)
{
    // Empty rows carry machine number 0, so without this check a zero key would match an empty
    // row.
    if (nMachineNo == 0)
        return nullptr;
    for (CMachineState& row : m_aRows)
        if (row.m_nGameType == nGameType && row.m_nMachineNo == nMachineNo)
            return &row;
    return nullptr;
}
