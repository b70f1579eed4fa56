/*
 * Fakes that record what the Morvane game does so tests can read it back from public fields.
 * FakeOwner keeps the active flag, bet, win and inserted totals, and the stop messages.
 * RecordingSender logs each request with the kind and machine of the last one, and answers with a
 * flag the test can set. RecordingIO returns a clock the test advances by hand, logs draws, texts
 * and sound starts and stops, and tracks which rows still loop. The Count helpers tally how often
 * a request or sound row appears in these logs.
 */
#pragma once
// Stand-ins around the Morvane game state: a host, a request recorder, and an IO that records
// draws and sounds and holds the clock.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CMorvaneIO.h"
#include "CMorvaneMain.h"
#include "CMorvaneOwner.h"
#include "CMorvaneSender.h"

namespace morvane_test {

class FakeOwner : public CMorvaneOwner {
public:
    FakeOwner(int32_t kind = 2, int32_t machineNo = 7, bool standalone = false)
        : m_nKind(kind), m_nMachineNo(machineNo), m_bStandalone(standalone)
    {}

    int32_t GetMorvaneKind() const override { return m_nKind; }
    int32_t GetMorvaneMachineNo() const override { return m_nMachineNo; }
    bool IsMorvaneStandalone() const override { return m_bStandalone; }
    void SetMorvaneActive() override { m_bActive = true; }
    // Totals add up across calls; only ClearMorvaneTotals zeroes them, and it zeroes the inserted
    // money too.
    void AddMorvaneTotals(int64_t bet, int64_t win) override
    {
        m_nBetTotal += bet;
        m_nWinTotal += win;
    }
    void AddMorvaneMoneyInserted(int64_t amount) override { m_nInserted += amount; }
    void ClearMorvaneTotals() override { m_nBetTotal = m_nWinTotal = m_nInserted = 0; }
    void OnMorvaneStopped(const char* message) override { m_Told.push_back(message); }

    int32_t m_nKind;
    int32_t m_nMachineNo;
    bool m_bStandalone;
    bool m_bActive = false;
    int64_t m_nBetTotal = 0;
    int64_t m_nWinTotal = 0;
    int64_t m_nInserted = 0;
    std::vector<std::string> m_Told;  // the messages the player was shown
};

class RecordingSender : public CMorvaneSender {
public:
    // The request is logged before m_bAccept is returned, so a refused request still shows up in
    // m_Sent; kind and machine keep only the last call's values.
    bool Send(MorvaneRequest request, uint8_t kind, uint16_t machineNo) override
    {
        m_Sent.push_back(request);
        m_nKind = kind;
        m_nMachineNo = machineNo;
        return m_bAccept;
    }
    // The value is stored first and then passed through Send, so each performance value also
    // counts once as a PerformanceValue request and gets m_bAccept as its result.
    bool SendPerformanceValue(uint8_t kind, uint16_t machineNo, uint32_t stage,
                              uint8_t choice) override
    {
        m_Values.push_back({stage, choice});
        return Send(MorvaneRequest::PerformanceValue, kind, machineNo);
    }
    struct Value {
        uint32_t stage;
        uint8_t choice;
    };
    std::vector<MorvaneRequest> m_Sent;
    std::vector<Value> m_Values;
    bool m_bAccept = true;
    // Stays -1 until the first Send.
    int m_nKind = -1;
    int m_nMachineNo = -1;
};

struct DrawCall {
    int32_t slot;
    float x, y;
    MorvaneRect source;
};

struct TextCall {
    std::string text;
    int32_t x, y;
    uint32_t argb;
};

class RecordingIO : public CMorvaneIO {
public:
    uint32_t Now() override { return m_dwNow; }
    void DrawImage(int32_t slot, CX2DSprite*, float x, float y, const MorvaneRect& source) override
    {
        m_Draws.push_back({slot, x, y, source});
    }
    // A null text is stored as an empty string; the fourth argument is ignored.
    void DrawText(const char* text, int32_t x, int32_t y, int32_t, uint32_t argb) override
    {
        m_LastText = text ? text : "";
        m_dwLastColour = argb;
        m_Texts.push_back({m_LastText, x, y, argb});
    }
    void PlaySound(int32_t row, CXSound*, bool loop) override
    {
        m_Played.push_back(row);
        // A looped row goes into both the list and the set; starting it twice leaves one set
        // entry, which a single StopSound removes.
        if (loop) {
            m_Looped.push_back(row);
            m_Looping.insert(row);
        }
    }
    void StopSound(int32_t row, CXSound*) override
    {
        m_Stopped.push_back(row);
        m_Looping.erase(row);
    }
    void PowerOff() override { ++m_nPowerOffs; }
    // A sprite pool that refuses stands in for one that has run out.
    CX2DSprite* NewSprite() override
    {
        return m_bRefuseSprites ? nullptr : CMorvaneIO::NewSprite();
    }

    // Now only returns this value, so time moves only when a test changes it.
    uint32_t m_dwNow = 100000;
    std::vector<DrawCall> m_Draws;
    std::vector<int32_t> m_Played;
    std::vector<int32_t> m_Looped;
    std::vector<int32_t> m_Stopped;
    std::set<int32_t> m_Looping;  // rows started looping and not stopped since
    std::vector<TextCall> m_Texts;
    std::string m_LastText;
    uint32_t m_dwLastColour = 0;
    int m_nPowerOffs = 0;
    bool m_bRefuseSprites = false;
};

// For example, {SpinData, TicketOut, SpinData} counted for SpinData gives 2, and an empty list
// gives 0.
inline int Count(const std::vector<MorvaneRequest>& sent, MorvaneRequest request)
{
    int n = 0;
    for (MorvaneRequest r : sent)
        n += r == request;
    return n;
}

inline int Count(const std::vector<int32_t>& rows, int32_t row)
{
    int n = 0;
    for (int32_t r : rows)
        n += r == row;
    return n;
}

}  // namespace morvane_test
