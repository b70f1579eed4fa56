#pragma once
// Pieces the games' cycle checks share: a byte stream that drives a check (read past its end as
// zeros), streams generated from a fixed seed, and the strict harness that judges a game by its
// wire (requests out, answers in), its message boxes and the server's meters.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "MessageIds.h"

namespace cycle_check {

// The input of a check, read a byte or a value at a time; past the end every read gives 0.
class ByteStream {
public:
    ByteStream(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    bool End() const { return m_nPos >= m_nSize; }
    uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    // A value 0..n-1 (n > 0) from one byte.
    uint32_t Below(uint32_t n) { return Byte() % n; }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        return v;
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// nSize bytes drawn from the seed (xorshift32): the same seed gives the same stream everywhere.
inline std::vector<uint8_t> SeededStream(uint32_t nSeed, size_t nSize)
{
    std::vector<uint8_t> out(nSize);
    uint32_t x = nSeed ? nSeed : 0x9E3779B9u;
    for (uint8_t& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 24);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The strict harness the three checks share. It judges a game only by what an outsider sees: the
// request bytes the fake sender saw go out, the answer bytes delivered, the message boxes that
// opened and the meters the server keeps.

// One answer delivered to the game (of its machine) while its request waited, by form: the table
// of the pairs a game can wait for and how often each was reached.
class Coverage {
public:
    void Expect(uint16_t wId, const std::string& form) { m_counts.emplace(Key(wId, form), 0); }
    void Reached(uint16_t wId, const std::string& form) { ++m_counts[Key(wId, form)]; }
    // "id form count" lines, the pairs in id order.
    std::string Table() const
    {
        std::string out;
        for (const auto& [key, n] : m_counts)
            out += std::to_string(key.first) + " " + key.second + ": " + std::to_string(n) + "\n";
        return out;
    }
    std::vector<std::string> Missing() const
    {
        std::vector<std::string> out;
        for (const auto& [key, n] : m_counts)
            if (n == 0)
                out.push_back(std::to_string(key.first) + " " + key.second);
        return out;
    }

private:
    using Pair = std::pair<uint16_t, std::string>;
    static Pair Key(uint16_t wId, const std::string& form) { return {wId, form}; }
    std::map<Pair, int> m_counts;
};

// How a seed ended: the honest phase's cycles on the stream's own machine, or on a fresh one when
// the stream's machine was lost (earned).
struct SeedEnd {
    int honestCycles = 0;
    bool freshMachine = false;
};

// Seeds tallied over a run of a check: how many ended a cycle in the honest phase on their own
// machine.
class SeedTally {
public:
    void Add(const SeedEnd& end)
    {
        ++m_seeds;
        if (end.freshMachine)
            ++m_fresh;
        else if (end.honestCycles > 0)
            ++m_live;
    }
    int Seeds() const { return m_seeds; }
    int Live() const { return m_live; }
    // At least three in four seeds ended a cycle with their own machine.
    bool MostLive() const { return 4 * m_live >= 3 * m_seeds; }
    std::string Line() const
    {
        return std::to_string(m_live) + " of " + std::to_string(m_seeds) +
               " seeds ended a cycle in the honest phase on their own machine; " +
               std::to_string(m_fresh) + " were lost and played it on a fresh one";
    }

private:
    int m_seeds = 0, m_live = 0, m_fresh = 0;
};

// What went out and came in on one machine's wire, on the game's own millisecond clock. It keeps
// which requests wait for their answers (from the bytes sent, never from the game), the pace of
// requests, how each enter request ended and the message boxes the game opened, and judges:
// - a request of an id that waits may not go out again before its answer (or an enter request),
//   but for the ids a player's press or the game's coins send, which may wait more than once;
// - a paced request may not go out again within kMinGapMs unless an answer accepted it, the player
//   pressed, or a complete enter answer started the machine afresh; nor after kMaxRefusals
//   refusals in a row until one of those, or a spin granted;
// - the lost box may open only after the last enter request failed (refused or short answer, or
//   none within kEnterWaitMs) or after kMaxReenters enters with no cycle finished between them
//   (a game finish accepted: Jix 22, Morvane 33, Pelagorn 43);
// - a failed enter is followed by another enter request or the lost box within kTellMs (a short
//   answer to a machine's first enter may instead leave it waiting for a whole one).
class Wire {
public:
    static constexpr uint32_t kMinGapMs = 1000;
    static constexpr uint32_t kEnterWaitMs = 15000;
    static constexpr uint32_t kTellMs = 2000;
    static constexpr int kMaxReenters = 3;
    static constexpr int kMaxRefusals = 3;

    // The enter id, the spin data id (a spin granted starts its requests' refusal runs anew),
    // the ids whose answers the game waits for, and the ids a player's press or the game's coins
    // send (not paced, and they may wait more than once).
    Wire(uint16_t wEnter, uint16_t wSpinData, std::set<uint16_t> answered,
         std::set<uint16_t> unpaced)
        : m_wEnter(wEnter), m_wSpinData(wSpinData), m_answered(std::move(answered)),
          m_unpaced(std::move(unpaced))
    {}

    void Sent(uint16_t wId, uint32_t dwNow)
    {
        ++m_nSent;
        Note(dwNow, "sent " + std::to_string(wId));
        if (m_nQuiet > 0)
            Fail("an answer nobody waited for made the game send " + std::to_string(wId));
        if (wId == m_wEnter) {
            // Entering again forgets what waited: no earlier answer is awaited any more.
            m_waiting.clear();
            m_bEnterOut = true;
            m_bEnterFailed = false;
            m_dwEnterAt = dwNow;
            ++m_nEntersInRow;
        }
        if (m_unpaced.count(wId) == 0 && wId != m_wEnter) {
            const auto last = m_lastSent.find(wId);
            if (last != m_lastSent.end() && !m_acceptedSince[wId] &&
                dwNow - last->second < kMinGapMs)
                Fail("request " + std::to_string(wId) + " sent again within a second",
                     ": after " + std::to_string(dwNow - last->second) + " ms" + History());
            if (m_refusals[wId] >= kMaxRefusals)
                Fail("request " + std::to_string(wId) + " sent again after " +
                         std::to_string(kMaxRefusals) + " refusals in a row",
                     History());
            m_lastSent[wId] = dwNow;
            m_acceptedSince[wId] = false;
        }
        if (m_answered.count(wId) == 0 || wId == m_wEnter)
            return;
        if (m_waiting[wId] > 0 && m_unpaced.count(wId) == 0)
            Fail("request " + std::to_string(wId) + " sent while one waits for its answer");
        ++m_waiting[wId];
    }
    bool Waiting(uint16_t wId) const
    {
        if (wId == m_wEnter)
            return m_bEnterOut;
        const auto it = m_waiting.find(wId);
        return it != m_waiting.end() && it->second > 0;
    }
    // The ids waiting now, the enter first.
    std::vector<uint16_t> WaitingIds() const
    {
        std::vector<uint16_t> out;
        if (m_bEnterOut)
            out.push_back(m_wEnter);
        for (const auto& [wId, n] : m_waiting)
            if (n > 0)
                out.push_back(wId);
        return out;
    }

    // An answer of the machine arrives (before the game gets it): true when a request waited for
    // it, which waits no more. `accepted` is whether the answer takes its request; for an enter
    // answer, whether it is complete.
    bool Arrives(uint16_t wId, bool accepted, uint32_t dwNow)
    {
        Poll(dwNow);
        if (!Waiting(wId))
            return false;
        Note(dwNow, std::to_string(wId) + (accepted ? " taken" : " refused or short"));
        if (wId == m_wEnter) {
            if (accepted) {
                // The machine entered afresh: its requests start anew.
                m_bEnterOut = false;
                m_bEnterFailed = false;
                m_bEntered = true;
                m_lastSent.clear();
                m_refusals.clear();
                m_bLostShown = false;
            } else if (m_bEntered) {
                m_bEnterOut = false;
                Failed(dwNow);
            } else {
                // A machine never entered may wait on for a whole answer to its first enter
                // (until the answer's wait ends), or give it up at once.
                m_bEnterFailed = true;
                m_bToldSince = false;
                m_dwFailedAt = m_dwEnterAt + kEnterWaitMs;
            }
            return true;
        }
        --m_waiting[wId];
        if (accepted && (wId == netmsg::MsgJixGameFin || wId == netmsg::MsgMorvaneGameFin ||
                         wId == netmsg::MsgPelagornGameFin))
            m_nEntersInRow = 0;
        if (accepted)
            m_acceptedSince[wId] = true;
        m_refusals[wId] = accepted ? 0 : m_refusals[wId] + 1;
        if (accepted && wId == m_wSpinData)
            m_refusals.clear();
        return true;
    }

    // While an answer nobody waited for is handed over: nothing may be sent.
    void BeginQuiet() { ++m_nQuiet; }
    void EndQuiet() { --m_nQuiet; }

    // The game's clock moved: an enter unanswered for kEnterWaitMs has failed; a failure neither
    // asked again nor told fails the check.
    void Poll(uint32_t dwNow)
    {
        if (m_bEnterOut && dwNow - m_dwEnterAt >= kEnterWaitMs) {
            m_bEnterOut = false;
            Note(dwNow, "enter unanswered");
            Failed(m_dwEnterAt + kEnterWaitMs);
        }
        if (m_bEnterFailed && !m_bToldSince && int32_t(dwNow - m_dwFailedAt) > int32_t(kTellMs) &&
            !m_bUntoldNoted) {
            m_bUntoldNoted = true;
            Fail("the machine's enter failed and it was neither asked again nor the player told",
                 History());
        }
    }

    // A message box opened; bLost when it is the game's word that the machine was lost.
    void BoxOpened(bool bLost, uint32_t dwNow)
    {
        Note(dwNow, bLost ? "lost box" : "box");
        if (!bLost)
            return;
        if (m_bEnterFailed || m_nEntersInRow >= kMaxReenters) {
            // The machine is given up: its enter waits no more (money asked for before may
            // still be answered).
            m_bEnterOut = false;
            m_bLostShown = true;
            m_bToldSince = true;
            return;
        }
        Fail("the machine was told lost without a failed enter request before", History());
    }
    // A complete enter answer came once.
    bool Entered() const { return m_bEntered; }
    // The player was told the machine is lost after its enter failed: it takes a fresh machine.
    bool LostShown() const { return m_bLostShown; }

    // A press of the player's may ask again at once.
    void PlayerPressed()
    {
        m_lastSent.clear();
        m_refusals.clear();
    }
    size_t SentCount() const { return m_nSent; }

    // One broken rule: at most three lines of each kind are kept.
    void Fail(const std::string& kind, const std::string& detail = "")
    {
        if (++m_kinds[kind] <= 3)
            m_failures.push_back(kind + detail);
    }
    const std::vector<std::string>& Failures() const { return m_failures; }

    // The last events, for a failure.
    std::string History() const
    {
        std::string out = " (last events:";
        for (const std::string& line : m_history)
            out += " " + line + ";";
        return out + ")";
    }

private:
    void Note(uint32_t dwNow, const std::string& what)
    {
        m_history.push_back(std::to_string(dwNow) + " " + what);
        if (m_history.size() > 24)
            m_history.erase(m_history.begin());
    }
    void Failed(uint32_t dwAt)
    {
        m_bEnterFailed = true;
        m_bToldSince = false;
        m_bUntoldNoted = false;
        m_dwFailedAt = dwAt;
    }

    uint16_t m_wEnter;
    uint16_t m_wSpinData;
    std::set<uint16_t> m_answered;
    std::set<uint16_t> m_unpaced;
    std::map<uint16_t, int> m_waiting;
    std::map<uint16_t, uint32_t> m_lastSent;
    std::map<uint16_t, bool> m_acceptedSince;
    std::map<uint16_t, int> m_refusals;  // refused or short answers in a row
    bool m_bEnterOut = false;
    uint32_t m_dwEnterAt = 0;
    bool m_bEnterFailed = false;
    bool m_bEntered = false;  // a complete enter answer came once
    bool m_bToldSince = false;
    bool m_bUntoldNoted = false;
    uint32_t m_dwFailedAt = 0;
    int m_nEntersInRow = 0;
    bool m_bLostShown = false;
    int m_nQuiet = 0;
    std::vector<std::string> m_failures;
    std::map<std::string, int> m_kinds;
    size_t m_nSent = 0;
    std::vector<std::string> m_history;
};

// What an outsider sees of the program, named: a stray answer must leave all of it as it was.
using View = std::vector<std::pair<std::string, std::string>>;

template <class T>
inline void Add(View& view, const char* name, const T& value)
{
    if constexpr (std::is_convertible_v<T, std::string>)
        view.emplace_back(name, value);
    else
        view.emplace_back(name, std::to_string(value));
}

// The entries that differ, "name before->after"; empty when none does.
inline std::string Diff(const View& before, const View& after)
{
    std::string out;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].second != after[i].second)
            out += (out.empty() ? "" : ", ") + before[i].first + " " + before[i].second + "->" +
                   after[i].second;
    return out;
}

// After an honest cycle: the game's meters, the machine row (the first entries of RowView:
// credit, win, score, money, tickets) and, once a ticket-out of the server told them
// (`serverTickets` set), the player's tickets, as the server keeps them. `spins` is the game's
// count of the row's win (null for a game that keeps none). The differences "server->game", empty
// when there are none.
struct ServerMeters {
    uint32_t credit, win, score;
    const uint32_t* tickets;
};
inline std::string DiffFromServer(int64_t credit, int64_t score, const int64_t* spins,
                                  const View& table, const ServerMeters& server)
{
    View game, kept;
    Add(game, "credit", credit);
    Add(kept, "credit", server.credit);
    Add(game, "score", score);
    Add(kept, "score", server.score);
    if (spins) {
        Add(game, "spins", *spins);
        Add(kept, "spins", server.win);
    }
    for (size_t i = 0; i < 3; ++i)
        if (i != 1 || spins)
            game.push_back(table[i]);
    Add(kept, "row credit", server.credit);
    if (spins)
        Add(kept, "row win", server.win);
    Add(kept, "row score", server.score);
    if (server.tickets) {
        game.push_back(table[4]);
        Add(kept, "gift tickets", *server.tickets);
    }
    return Diff(kept, game);
}

}  // namespace cycle_check
