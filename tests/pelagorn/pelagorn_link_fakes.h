/*
 * Both fakes override the link's outward interfaces so tests can drive a CPelagornProbClient
 * without a server or a game. The sender keeps each request id it sends, in order, plus the kind,
 * machine number and item hit of the last one. Setting accept to false makes its sends fail. The
 * host appends a short text line to calls for each game-side callback, and serves the link's time
 * from the hand-set now field.
 */
#pragma once
// A recording sender and a recording game-side host for the Pelagorn server link, with a clock a
// test moves by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "CPelagornLinkHost.h"
#include "CPelagornProbClient.h"
#include "CPelagornSender.h"

// Marks the request as gone out at game time `now`, for tests of what its answer does.
inline void AwaitAnswer(CPelagornProbClient& link, PelagornRequest request, uint32_t now)
{
    // The request id is narrowed to uint16_t, and the send time is taken from now. Retry delays
    // and overdue checks then count from that time.
    link.m_Requests.Sent(static_cast<uint16_t>(request), now);
}

// A refused send records nothing, so sent and Count reflect only requests that actually went out.
// The ids are stored as ints, which lets tests compare the list against plain numbers.
class RecordingPelagornSender : public CPelagornSender {
public:
    bool Send(PelagornRequest request, uint8_t kind, uint16_t machineNo,
              const CPelagornItemHit& hit) override
    {
        if (!accept)
            return false;
        sent.push_back(static_cast<int>(request));
        lastKind = kind;
        lastMachine = machineNo;
        lastHit = hit;
        return true;
    }
    int Count(PelagornRequest request) const
    {
        int n = 0;
        for (int id : sent)
            n += id == static_cast<int>(request);
        return n;
    }

    bool accept = true;
    std::vector<int> sent;
    uint8_t lastKind = 0;
    uint16_t lastMachine = 0;
    CPelagornItemHit lastHit;
};

// Tests assert on calls.back() or on the whole list. The texts therefore carry the values a test
// needs: ApplyMeters drops the spin part when withSpin is false, so a refused coin drop logs
// "meters 44 55" while a refused item hit logs "meters 9 8 7".
class RecordingPelagornHost : public CPelagornLinkHost {
public:
    // The link under test reads its clock from this field, which tests advance with += to cross
    // retry and overdue limits.
    uint32_t GetTimeMs() const override { return now; }
    void ApplyEnterData(const CPelagornEnterRecord& r) override
    {
        calls.push_back("enter");
        enter = r;
    }
    void ApplyCoinInCredit(int32_t c) override { calls.push_back("coinin " + std::to_string(c)); }
    void ApplyCoinDrop(bool fromCredit) override
    {
        calls.push_back(fromCredit ? "drop credit" : "drop gift");
    }
    void ApplyMeters(int32_t c, int32_t g, int32_t s, bool withSpin) override
    {
        calls.push_back("meters " + std::to_string(c) + " " + std::to_string(g) +
                        (withSpin ? " " + std::to_string(s) : std::string()));
    }
    void RefreshSpin() override { calls.push_back("refresh spin"); }
    void ApplyItemHit(const CPelagornItemRecord& r) override
    {
        calls.push_back("item " + std::to_string(r.iKind));
    }
    void ApplySpinData(const CPelagornSpinRecord& r) override
    {
        calls.push_back("spin " + std::to_string(r.iCredit));
    }
    void ApplySpinResult(const CPelagornResultRecord& r) override
    {
        calls.push_back("result " + std::to_string(r.state.iTotalWin));
    }
    void ApplyTicketOut(bool ok, const CPelagornTicketOutRecord& r) override
    {
        calls.push_back(std::string(ok ? "ticket ok " : "ticket refused ") +
                        std::to_string(r.iCommGift));
    }
    void ApplyGameFin(const CPelagornGameFinRecord& r) override
    {
        calls.push_back("fin " + std::to_string(r.iCredit));
    }
    void VoidHeldWin(int32_t, int32_t iGift, int32_t) override
    {
        calls.push_back("void " + std::to_string(iGift));
    }
    bool ReelsAwaitResult() const override { return reelsAwaitResult; }
    void OnMachineLost() override { calls.push_back("lost"); }
    void OnRequestsGivenUp() override { calls.push_back("given up"); }

    uint32_t now = 0;
    bool reelsAwaitResult = false;
    std::vector<std::string> calls;
    CPelagornEnterRecord enter;
};
