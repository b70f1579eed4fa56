#pragma once
// A protocol client that hands each Morvane answer of one machine to its game's link when the link
// awaits it, as the program's protocol object does for the game it finds by the machine key;
// answers for other machines, and answers no request awaits, reach nobody.

#include "CMorvaneMain.h"
#include "CMorvaneOwner.h"
#include "MachineTable.h"
#include "NetworkClient.h"

namespace morvane_test {

// A machine table holding only this machine, in the first row, as the lobby's list leaves it.
inline void SeatMorvaneMachine(uint8_t kind, uint16_t machineNo)
{
    g_MachineTable.Reset();
    CMachineState& row = g_MachineTable.m_aRows[0];
    row.m_nIndex = 0;
    row.m_nGameType = kind;
    row.m_nMachineNo = machineNo;
}

class MorvaneAnswerClient : public NetworkClient {
public:
    explicit MorvaneAnswerClient(CMorvaneMain& main) : m_Main(main) {}
    ~MorvaneAnswerClient() override { Close(); }

protected:
    // As the program's protocol object: only an answer the machine's link awaits is taken.
    bool TakesGameAnswer(uint16_t id, int32_t kind, int32_t machine) override
    {
        return Mine(kind, machine) && m_Main.GetLink().Awaits(id);
    }
    void OnMorvaneEnter(int32_t kind, int32_t machine, const uint8_t* record) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsEnter(record, CMorvaneSpinData::kSize);
    }
    void OnMorvaneCoinIn(int32_t result, int32_t kind, int32_t machine) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsCoinIn(result == 0);
    }
    void OnMorvaneSpinData(int32_t kind, int32_t machine, bool granted,
                           const uint8_t* record) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsSpinData(granted, record, CMorvaneSpinData::kSize);
    }
    void OnMorvaneSpinEnd(int32_t kind, int32_t machine, bool ok) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsSpinEnd(ok);
    }
    void OnMorvaneTicketOut(int32_t kind, int32_t machine, int32_t result) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsTicketOut(result != 0);
    }
    void OnMorvaneGameFin(int32_t kind, int32_t machine, bool ok) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsGameFin(ok);
    }
    void OnMorvanePerformanceValue(int32_t kind, int32_t machine, uint32_t index, int32_t value,
                                   int32_t flag, uint32_t amount) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsPerformanceValue(index, value, flag, int32_t(amount));
    }
    void OnMorvanePerformanceRefused(int32_t kind, int32_t machine) override
    {
        if (Mine(kind, machine))
            m_Main.GetLink().OnAnsPerformanceRefused();
    }

private:
    bool Mine(int32_t kind, int32_t machine) const
    {
        const CMorvaneOwner* owner = m_Main.GetOwner();
        return owner && owner->GetMorvaneKind() == kind && owner->GetMorvaneMachineNo() == machine;
    }

    CMorvaneMain& m_Main;
};

}  // namespace morvane_test
