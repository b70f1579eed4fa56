#pragma once
// Pieces the games' cycle checks share: a byte stream that drives a check (read past its end as
// zeros), streams generated from a fixed seed, and the strict harness that judges a game by its
// wire (requests out, answers in), its message boxes, what the player sees and the server's meters.
//
// How a game's check uses it:
// - Wire(WireIds): tell it every request the game sends (Sent), every answer of the machine before
//   the game gets it (Arrives: true when a request waited for it), the clock (Poll, every frame)
//   and every message box (BoxOpened); around an answer nobody waited for, BeginQuiet/EndQuiet.
//   It judges the pace, the "sent while one waits" rule, every request's 15 s bound, the enter's
//   failures and the lost box. Failures() lists what broke.
// - Book: the values the player may see, kept from the answer bytes alone. Sent(meter, value) for
//   each value an awaited answer carried whole; Look(meter, shown, now) for each value the game
//   shows, every frame and after every answer. A value that stays kSettleMs (a count-up ended)
//   must be one the server sent whole since the one shown before, or the one shown before.
// - Owed: the meters an awaited answer carried, owed to the player until they show it: Owe each
//   with the game time its presentation has ended by, Look with what the player sees.
// - Coverage: Expect the (id, form) pairs a game can wait for; Reached notes one delivered while
//   awaited, which counts only once the Book judged what followed it (Confirm). One per run.
// - SeedTally: how seeds ended (a cycle on their own machine, or lost and played on a fresh one).
// - View, Diff, Add: named values of what the player sees; DiffFromServer after an honest cycle.
// - Shape, ShapesFor, ShapedServer: a server of one fixed shape (one id refused for ever, or
//   granted once and then refused for ever, or answered just inside or just past the bound, or
//   never answered, or refused once and then never answered; or the game finish left unanswered
//   once, or each time until the machine is entered again; or the enter answered only once the
//   machine was lost; or one id left unanswered so that its bound ends just after another's
//   answer came) that a check plays in
//   place of its stream: ShapedServer::Answer for each request sent, Due every frame, while
//   Holds; then End, which judges; then the honest phase as after a stream (the answers held back
//   still come at their time).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
    // Reached while awaited; it counts when Confirm says its effect was judged.
    void Reached(uint16_t wId, const std::string& form) { m_pending.push_back(Key(wId, form)); }
    void Confirm()
    {
        for (const Pair& key : m_pending)
            ++m_counts[key];
        m_pending.clear();
    }
    // A run ended: what was reached but never judged does not count.
    void Forget() { m_pending.clear(); }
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
    std::vector<Pair> m_pending;
};

// The ids a game's wire is judged by.
struct WireIds {
    uint16_t enter = 0;
    // A spin granted starts its requests' refusal runs anew.
    uint16_t spinData = 0;
    // The answer that finishes a cycle: accepted, it ends a run of re-enters.
    uint16_t cycleEnd = 0;
    // The ids whose answers the game waits for.
    std::set<uint16_t> answered;
    // The ids a player's press or the game's coins send: not paced, and they may wait more than
    // once.
    std::set<uint16_t> unpaced;
    // The ids whose answers the server charges: one waiting when an enter request goes out is
    // still awaited until the enter ends (its bound no longer runs).
    std::set<uint16_t> charged = {};
};

// What went out and came in on one machine's wire, on the game's own millisecond clock. It keeps
// which requests wait for their answers (from the bytes sent, never from the game), the pace of
// requests, how each enter request ended and the message boxes the game opened, and judges:
// - a request of an id that waits may not go out again before its answer (an enter request
//   included; another enter request forgets what waited), but for the ids a player's press or the
//   game's coins send, which may wait more than once;
// - a paced request may not go out again within kMinGapMs unless an answer accepted it, the player
//   pressed, or a complete enter answer started the machine afresh; nor after kMaxRefusals
//   refusals in a row until one of those, or a spin granted;
// - every request has a bound: one left unanswered kAnswerWaitMs is followed within kTellMs by an
//   enter request or the lost box, and an answer that comes kLateMs past the bound finds its
//   request no longer awaited;
// - a paced request refused kMaxRefusals times in a row is followed within kTellMs by a box or an
//   enter request (which then falls under the re-enter rules);
// - the lost box may open only after the last enter request failed (refused or short answer, or
//   none within kAnswerWaitMs) or after kMaxReenters re-enters (enter requests after the
//   machine's first) since a cycle last finished or the player pressed, never while the last
//   of them still waits within its bound; answers taken between
//   them do not end the count, and a re-enter beyond kMaxReenters is one the machine should have
//   been lost instead of;
// - a failed enter is followed by another enter request or the lost box within kTellMs (a short
//   answer to a machine's first enter may instead leave it waiting for a whole one).
class Wire {
public:
    static constexpr uint32_t kMinGapMs = 1000;
    static constexpr uint32_t kAnswerWaitMs = 15000;
    static constexpr uint32_t kTellMs = 2000;
    static constexpr int kMaxReenters = 3;
    static constexpr int kMaxRefusals = 3;
    // How long past its bound an answer may still be taken: a few frames of every game.
    static constexpr uint32_t kLateMs = 250;

    explicit Wire(WireIds ids) : m_ids(std::move(ids)) {}

    void Sent(uint16_t wId, uint32_t dwNow)
    {
        // A wait that ended in the frame that sends is over before the request goes out.
        Poll(dwNow);
        ++m_nSent;
        Note(dwNow, "sent " + std::to_string(wId));
        if (m_nQuiet > 0)
            Fail("an answer nobody waited for made the game send " + std::to_string(wId));
        if (wId == m_ids.enter) {
            if (m_bEnterOut)
                Fail("request " + std::to_string(wId) + " sent while one waits for its answer",
                     History());
            // Entering again forgets what waited: no earlier answer is awaited any more, but a
            // charge's until the enter ends. A run of refusals is answered by taking the
            // machine's state again as well as by a box.
            for (uint16_t charged : m_ids.charged) {
                auto& across = m_acrossEnter[charged];
                const auto& waiting = m_waiting[charged];
                across.insert(across.end(), waiting.begin(), waiting.end());
            }
            m_waiting.clear();
            m_untold.clear();
            m_bEnterOut = true;
            m_bEnterFailed = false;
            m_dwEnterAt = dwNow;
            if (m_nEnters++ > 0 && ++m_nReenters > kMaxReenters)
                Fail("entered again " + std::to_string(m_nReenters) +
                         " times with no cycle finished: the machine should have been lost",
                     History());
        }
        if (m_ids.unpaced.count(wId) == 0 && wId != m_ids.enter) {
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
        if (m_ids.answered.count(wId) == 0 || wId == m_ids.enter)
            return;
        if (!m_waiting[wId].empty() && m_ids.unpaced.count(wId) == 0)
            Fail("request " + std::to_string(wId) + " sent while one waits for its answer",
                 History());
        m_waiting[wId].push_back(dwNow);
    }
    bool Waiting(uint16_t wId) const
    {
        if (wId == m_ids.enter)
            return m_bEnterOut;
        const auto it = m_waiting.find(wId);
        return (it != m_waiting.end() && !it->second.empty()) || AcrossEnter(wId);
    }
    // The ids waiting now, the enter first.
    std::vector<uint16_t> WaitingIds() const
    {
        std::vector<uint16_t> out;
        if (m_bEnterOut)
            out.push_back(m_ids.enter);
        for (const auto& [wId, times] : m_waiting)
            if (!times.empty())
                out.push_back(wId);
        return out;
    }
    // When the oldest request of the id still waiting went out (the enter's when it waits).
    uint32_t WaitingSince(uint16_t wId) const
    {
        if (wId == m_ids.enter)
            return m_dwEnterAt;
        const auto it = m_waiting.find(wId);
        return it == m_waiting.end() || it->second.empty() ? 0 : it->second.front();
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
        if (wId == m_ids.enter)
            m_acrossEnter.clear();
        if (wId != m_ids.enter && m_waiting[wId].empty()) {
            // A charge sent before the enter request.
            m_acrossEnter[wId].pop_front();
            return true;
        }
        if (wId == m_ids.enter) {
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
                m_dwFailedAt = m_dwEnterAt + kAnswerWaitMs;
            }
            return true;
        }
        // Past its bound a request is followed by an enter request or the lost box, after
        // which no answer is awaited: one that finds its request still awaited came too late.
        if (!m_bLostShown && dwNow - m_waiting[wId].front() >= kAnswerWaitMs + kLateMs)
            Fail("answer " + std::to_string(wId) +
                     " came past its request's bound, and the game had neither entered again nor "
                     "told the player",
                 ": " + std::to_string(dwNow - m_waiting[wId].front()) + " ms after it" +
                     History());
        m_waiting[wId].pop_front();
        if (accepted)
            m_acceptedSince[wId] = true;
        m_refusals[wId] = accepted ? 0 : m_refusals[wId] + 1;
        if (!accepted && m_refusals[wId] == kMaxRefusals && m_ids.unpaced.count(wId) == 0)
            m_untold[wId] = dwNow;
        if (accepted && wId == m_ids.spinData)
            m_refusals.clear();
        if (accepted && wId == m_ids.cycleEnd)
            m_nReenters = 0;
        return true;
    }

    // While an answer nobody waited for is handed over: nothing may be sent.
    void BeginQuiet() { ++m_nQuiet; }
    void EndQuiet() { --m_nQuiet; }

    // The game's clock moved: an enter unanswered for kAnswerWaitMs has failed; a failure neither
    // asked again nor told fails the check, and so does any request left unanswered past its
    // bound with neither an enter request nor the lost box.
    void Poll(uint32_t dwNow)
    {
        if (m_bEnterOut && dwNow - m_dwEnterAt >= kAnswerWaitMs) {
            m_bEnterOut = false;
            Note(dwNow, "enter unanswered");
            Failed(m_dwEnterAt + kAnswerWaitMs);
        }
        if (m_bEnterFailed && !m_bToldSince && int32_t(dwNow - m_dwFailedAt) > int32_t(kTellMs) &&
            !m_bUntoldNoted) {
            m_bUntoldNoted = true;
            Fail("the machine's enter failed and it was neither asked again nor the player told",
                 History());
        }
        for (auto it = m_untold.begin(); it != m_untold.end();) {
            if (dwNow - it->second <= kTellMs) {
                ++it;
                continue;
            }
            Fail("request " + std::to_string(it->first) + " refused " +
                     std::to_string(kMaxRefusals) + " times in a row and the player was not told",
                 History());
            it = m_untold.erase(it);
        }
        if (m_bLostShown)
            return;
        for (auto& [wId, times] : m_waiting)
            if (!times.empty() && dwNow - times.front() > kAnswerWaitMs + kTellMs) {
                Fail("request " + std::to_string(wId) +
                         " left unanswered was followed by neither an enter request nor the "
                         "lost box",
                     ": sent at " + std::to_string(times.front()) + History());
                times.clear();
            }
    }

    // A message box opened; bLost when it is the game's word that the machine was lost.
    void BoxOpened(bool bLost, uint32_t dwNow)
    {
        Note(dwNow, bLost ? "lost box" : "box");
        // Any box tells the player that the server refuses.
        m_untold.clear();
        // A press on a machine told lost before is answered with the same word.
        if (!bLost || m_bLostShown)
            return;
        if (m_bEnterOut && m_nReenters >= kMaxReenters) {
            Fail("the machine was told lost while its last re-enter still waited for its answer",
                 ": " + std::to_string(dwNow - m_dwEnterAt) + " ms after it" + History());
            return;
        }
        if (m_bEnterFailed || m_nReenters >= kMaxReenters) {
            // The machine is given up: nothing it asked for is bound any more (money asked for
            // before may still be answered).
            m_bLostByReenters = !m_bEnterFailed;
            m_bEnterOut = false;
            m_bLostShown = true;
            m_bToldSince = true;
            return;
        }
        Fail("the machine was told lost without a failed enter request or " +
                 std::to_string(kMaxReenters) + " re-enters before",
             ": " + std::to_string(m_nReenters) + " re-enters" + History());
    }
    // A complete enter answer came once.
    bool Entered() const { return m_bEntered; }
    // The player was told the machine is lost after its enter failed: it takes a fresh machine.
    bool LostShown() const { return m_bLostShown; }
    // The player was told so after kMaxReenters re-enters that each succeeded.
    bool LostByReenters() const { return m_bLostShown && m_bLostByReenters; }
    const WireIds& Ids() const { return m_ids; }

    // A press of the player's may ask again at once, and starts the count of re-enters anew.
    void PlayerPressed()
    {
        m_lastSent.clear();
        m_refusals.clear();
        m_nReenters = 0;
    }
    size_t SentCount() const { return m_nSent; }
    // Enter requests sent after the machine's first.
    int Reenters() const { return m_nEnters > 0 ? m_nEnters - 1 : 0; }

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
    // Every event so far, for comparing two runs of one seed.
    const std::string& Trace() const { return m_trace; }

private:
    void Note(uint32_t dwNow, const std::string& what)
    {
        m_history.push_back(std::to_string(dwNow) + " " + what);
        if (m_history.size() > 24)
            m_history.erase(m_history.begin());
        m_trace += m_history.back() + "\n";
    }
    bool AcrossEnter(uint16_t wId) const
    {
        const auto it = m_acrossEnter.find(wId);
        return it != m_acrossEnter.end() && !it->second.empty();
    }
    void Failed(uint32_t dwAt)
    {
        m_acrossEnter.clear();
        m_bEnterFailed = true;
        m_bToldSince = false;
        m_bUntoldNoted = false;
        m_dwFailedAt = dwAt;
    }

    WireIds m_ids;
    std::map<uint16_t, std::deque<uint32_t>> m_waiting;  // when each waiting request went out
    // The charges that waited when the last enter request went out, until the enter ends.
    std::map<uint16_t, std::deque<uint32_t>> m_acrossEnter;
    std::map<uint16_t, uint32_t> m_lastSent;
    std::map<uint16_t, bool> m_acceptedSince;
    std::map<uint16_t, int> m_refusals;     // refused or short answers in a row
    std::map<uint16_t, uint32_t> m_untold;  // refused kMaxRefusals times, when; untold since
    bool m_bEnterOut = false;
    uint32_t m_dwEnterAt = 0;
    bool m_bEnterFailed = false;
    bool m_bEntered = false;  // a complete enter answer came once
    bool m_bToldSince = false;
    bool m_bUntoldNoted = false;
    uint32_t m_dwFailedAt = 0;
    int m_nEnters = 0;
    int m_nReenters = 0;  // since a cycle finished or the player pressed
    bool m_bLostShown = false;
    bool m_bLostByReenters = false;
    int m_nQuiet = 0;
    std::vector<std::string> m_failures;
    std::map<std::string, int> m_kinds;
    size_t m_nSent = 0;
    std::vector<std::string> m_history;
    std::string m_trace;
};

// How a seed ended: the honest phase's cycles on the stream's own machine, or on a fresh one when
// the stream's machine was lost (earned: after a failed enter, or after its re-enters were spent).
struct SeedEnd {
    int honestCycles = 0;
    bool freshMachine = false;
    bool lostByReenters = false;

    // The machine was lost as the wire shows: the seed plays on a fresh one.
    void Lost(const Wire& wire)
    {
        freshMachine = true;
        lostByReenters = wire.LostByReenters();
    }
};

// Seeds tallied over a run of a check: how many ended a cycle in the honest phase on their own
// machine.
class SeedTally {
public:
    void Add(const SeedEnd& end)
    {
        ++m_seeds;
        if (end.freshMachine) {
            ++m_fresh;
            if (end.lostByReenters)
                ++m_spent;
        } else if (end.honestCycles > 0) {
            ++m_live;
        }
    }
    int Seeds() const { return m_seeds; }
    int Live() const { return m_live; }
    // At least three in four seeds ended a cycle with their own machine.
    bool MostLive() const { return 4 * m_live >= 3 * m_seeds; }
    // The counts (seeds, live, fresh, spent), and another run's added: a check split in slices
    // across processes is judged on the sum of theirs.
    std::vector<int> Counts() const { return {m_seeds, m_live, m_fresh, m_spent}; }
    void AddCounts(const std::vector<int>& counts)
    {
        int* fields[] = {&m_seeds, &m_live, &m_fresh, &m_spent};
        for (size_t i = 0; i < counts.size() && i < 4; ++i)
            *fields[i] += counts[i];
    }
    std::string Line() const
    {
        return std::to_string(m_live) + " of " + std::to_string(m_seeds) +
               " seeds ended a cycle in the honest phase on their own machine; " +
               std::to_string(m_fresh) + " were lost and played it on a fresh one (" +
               std::to_string(m_spent) + " after " + std::to_string(Wire::kMaxReenters) +
               " re-enters with no cycle finished)";
    }

private:
    int m_seeds = 0, m_live = 0, m_fresh = 0, m_spent = 0;
};

// ---------------------------------------------------------------------------------------------
// Servers of one fixed shape. Each holds one request id against the game the same way for the
// whole of its time; every other request is answered honestly at once.
struct Shape {
    enum class Kind {
        kRefused,    // the id's requests refused, after `granted` of them were answered honestly
        kLate,       // the id's answers come `delayMs` after their request went out
        kSilent,     // the id's requests never answered: the server's books never see them
        kAfterLoss,  // the id's answers held back until the player was told the machine was lost
        kRefusedThenSilent,  // the id's first request refused, the ones after never answered
        kSilentOnce,         // the id's first request never answered, the ones after honestly
        // The id's requests never answered until the machine is entered again (the enter id),
        // the first one after that honestly: the game finish, owed across every cycle's re-enter.
        kUntilEntered,
        // The id's requests reach the server just inside their bound (its answers as it then
        // gives them), until a request of `after` goes out while one of them waits whose bound
        // ends kOverdueLeadMs to `delayMs` after it: that one and every later one of the id are
        // never answered until the machine is entered again (an answer taken would end the
        // oldest's wait instead), then the same again. The server's own answer to `after` comes
        // at once: the re-enter lands just after the game took it.
        kOverdueAfter,
        // The id's requests refused while a request of `after` waits, honestly otherwise; the
        // server takes each request of `after` once one of the id was refused so, or `delayMs`
        // after it went out: the refusal comes just before `after`'s answer.
        kRefusedWhileAfterWaits,
    };
    Kind kind = Kind::kRefused;
    uint16_t id = 0;
    int granted = 0;
    uint32_t delayMs = 0;
    uint16_t enter = 0;
    uint16_t after = 0;

    // Late answers just inside and just past a request's bound.
    static constexpr uint32_t kInsideMs = Wire::kAnswerWaitMs - Wire::kLateMs;
    static constexpr uint32_t kPastMs = Wire::kAnswerWaitMs + Wire::kLateMs;
    // Game time the shape holds: three re-enters after answers past their bound, or three
    // refusals at their pace and the player's word, with room to spare.
    static constexpr uint32_t kHoldMs = 4 * (kPastMs + Wire::kTellMs);
    // Game time a silent shape holds at most: up to the machine's loss, after three re-enters
    // that each play the cycle again up to the silent id and wait for it in vain.
    static constexpr uint32_t kSilentHoldMs = 4 * kHoldMs;
    // An overdue-after shape: its bound ends no sooner than this after the request it follows
    // (a few frames, for that request's answer to be taken); its requests reach the server that
    // long before their bound; it is timed so many times at most.
    static constexpr uint32_t kOverdueLeadMs = 150;
    static constexpr uint32_t kOverdueHoldMs = Wire::kAnswerWaitMs - kOverdueLeadMs;
    static constexpr int kOverdueTimes = 3;

    std::string Name() const
    {
        const std::string of = " " + std::to_string(id);
        switch (kind) {
        case Kind::kLate:
            return (delayMs < Wire::kAnswerWaitMs ? "just inside the bound"
                                                  : "just past the bound") +
                   of;
        case Kind::kSilent:
            return "never answered" + of;
        case Kind::kAfterLoss:
            return "answered once the machine was lost" + of;
        case Kind::kRefusedThenSilent:
            return "refused once, then never answered" + of;
        case Kind::kSilentOnce:
            return "first left unanswered" + of;
        case Kind::kUntilEntered:
            return "left unanswered until the machine is entered again" + of;
        case Kind::kOverdueAfter:
            return "left unanswered to end its bound just after a " + std::to_string(after) +
                   " is answered" + of;
        case Kind::kRefusedWhileAfterWaits:
            return "refused just before a waiting " + std::to_string(after) + " is answered" + of;
        default:
            return (granted ? "granted " + std::to_string(granted) + " then refused" : "refused") +
                   of;
        }
    }
};

// Every shape for each id a game waits for: refused for ever, granted once and then refused for
// ever, answered just inside and just past the bound, never answered, refused once and its retry
// never answered; the game finish left unanswered once (the machine entered again owes it); and
// the enter answered only once the machine was lost.
inline std::vector<Shape> ShapesFor(const WireIds& ids)
{
    std::vector<Shape> out;
    for (uint16_t id : ids.answered) {
        out.push_back({Shape::Kind::kRefused, id, 0, 0});
        out.push_back({Shape::Kind::kRefused, id, 1, 0});
        out.push_back({Shape::Kind::kLate, id, 0, Shape::kInsideMs});
        out.push_back({Shape::Kind::kLate, id, 0, Shape::kPastMs});
        out.push_back({Shape::Kind::kSilent, id, 0, 0});
        out.push_back({Shape::Kind::kRefusedThenSilent, id, 0, 0});
    }
    // A game finish owed as the machine is entered again (its spin's end confirmed): once, and
    // in every cycle (the server sees the spin end, the enter, then the game finish).
    out.push_back({Shape::Kind::kSilentOnce, ids.cycleEnd, 0, 0});
    out.push_back({Shape::Kind::kUntilEntered, ids.cycleEnd, 0, 0, ids.enter});
    out.push_back({Shape::Kind::kAfterLoss, ids.enter, 0, 0});
    return out;
}

// The server of a shape: what it does with each request the game sends, and the answers it holds
// back until their time.
class ShapedServer {
public:
    using Bytes = std::vector<uint8_t>;

    explicit ShapedServer(Shape shape) : m_shape(shape) {}
    const Shape& Of() const { return m_shape; }

    // A request of the id went out at dwNow: the answers to deliver now. `honest` gives the
    // honest server's answers (it keeps its books only for the requests it takes), `refusal`
    // the refusal of the request; an answer held back comes from Due.
    std::vector<Bytes> Answer(uint16_t wId, uint32_t dwNow,
                              const std::function<std::vector<Bytes>()>& honest,
                              const std::function<Bytes()>& refusal)
    {
        if (wId == m_shape.enter) {
            m_bEnteredSince = true;
            m_bTimed = false;
        }
        if (m_shape.kind == Shape::Kind::kOverdueAfter && wId == m_shape.after && !m_bOver)
            LeaveOverdue(dwNow);
        if (m_shape.kind == Shape::Kind::kRefusedWhileAfterWaits && wId == m_shape.after &&
            !m_bOver) {
            m_afterWaiting.push_back({dwNow, honest});
            return {};
        }
        if (wId != m_shape.id || m_bOver)
            return honest();
        ++m_nAsked;
        switch (m_shape.kind) {
        case Shape::Kind::kRefused:
            if (m_nGranted < m_shape.granted) {
                ++m_nGranted;
                return honest();
            }
            return {refusal()};
        case Shape::Kind::kSilent:
            return {};
        case Shape::Kind::kRefusedThenSilent:
            if (m_nAsked == 1)
                return {refusal()};
            return {};
        case Shape::Kind::kSilentOnce:
            if (m_nAsked == 1)
                return {};
            return honest();
        case Shape::Kind::kUntilEntered:
            if (!m_bEnteredSince) {
                m_bHeldBack = true;
                return {};
            }
            m_bEnteredSince = false;
            if (m_bHeldBack)
                ++m_nAfterEnter;
            m_bHeldBack = false;
            return honest();
        case Shape::Kind::kOverdueAfter:
            if (!m_bTimed)
                m_deferred.push_back({dwNow, honest});
            return {};
        case Shape::Kind::kRefusedWhileAfterWaits:
            if (m_afterWaiting.empty())
                return honest();
            ++m_nRefusedWhileAfter;
            m_bReleaseAfter = true;
            return {refusal()};
        default:
            for (Bytes& answer : honest())
                m_held.push_back({dwNow + m_shape.delayMs, std::move(answer)});
            return {};
        }
    }
    // The shape still holds, dwStart being when it began: kHoldMs of game time, or for a silent
    // shape until the player is told the machine was lost (kSilentHoldMs at the most).
    bool Holds(uint32_t dwStart, uint32_t dwNow, const Wire& wire) const
    {
        if (m_shape.kind == Shape::Kind::kSilent || m_shape.kind == Shape::Kind::kRefusedThenSilent)
            return !wire.LostShown() && dwNow - dwStart < Shape::kSilentHoldMs;
        if (m_shape.kind == Shape::Kind::kOverdueAfter)
            return m_nTimed < Shape::kOverdueTimes && dwNow - dwStart < Shape::kSilentHoldMs;
        return dwNow - dwStart < Shape::kHoldMs;
    }
    // The shape's time is over: every later request is answered honestly at once, while the
    // answers held back still come at their time. The failure of the game on the wire while the
    // shape held (Judge), empty when it held.
    std::string End(const Wire& wire)
    {
        m_bOver = true;
        return Judge(wire);
    }
    bool Over() const { return m_bOver; }
    // Every answer the game takes carries the server's values as they are when it comes: none is
    // one the server gave earlier and the shape held back.
    bool Current() const
    {
        return m_shape.kind != Shape::Kind::kLate && m_shape.kind != Shape::Kind::kAfterLoss;
    }
    // Answers are held back still.
    bool Holding() const
    {
        return !m_held.empty() || !m_deferred.empty() || !m_afterWaiting.empty();
    }
    // Asked as a request of an overdue-after shape's `after` goes out: whether to time a bound
    // to it (unset: always).
    std::function<bool()> worthTiming;
    // The answers held back whose time came, in the order their requests went out: a late
    // shape's at their time, the ones held until the machine was lost once the player was told
    // so (or the shape is over).
    std::vector<Bytes> Due(uint32_t dwNow, const Wire& wire)
    {
        std::vector<Bytes> out;
        while (!m_deferred.empty() &&
               int32_t(dwNow - m_deferred.front().first - Shape::kOverdueHoldMs) >= 0) {
            for (Bytes& answer : m_deferred.front().second())
                out.push_back(std::move(answer));
            m_deferred.pop_front();
        }
        while (!m_afterWaiting.empty() &&
               (m_bReleaseAfter || m_bOver ||
                int32_t(dwNow - m_afterWaiting.front().first - m_shape.delayMs) >= 0)) {
            for (Bytes& answer : m_afterWaiting.front().second())
                out.push_back(std::move(answer));
            m_afterWaiting.pop_front();
        }
        m_bReleaseAfter = false;
        const bool afterLoss = m_shape.kind == Shape::Kind::kAfterLoss;
        while (!m_held.empty() && (afterLoss ? wire.LostShown() || m_bOver
                                             : int32_t(dwNow - m_held.front().first) >= 0)) {
            out.push_back(std::move(m_held.front().second));
            m_held.pop_front();
        }
        return out;
    }

private:
    // A request of `after` went out at dwNow: the oldest answer held back whose request's bound
    // ends kOverdueLeadMs to delayMs after it is dropped, with every later one, and the id waits
    // unanswered until the machine is entered again.
    void LeaveOverdue(uint32_t dwNow)
    {
        if (m_bTimed || (worthTiming && !worthTiming()))
            return;
        for (size_t i = 0; i < m_deferred.size(); ++i) {
            const int32_t lead = int32_t(m_deferred[i].first + Wire::kAnswerWaitMs - dwNow);
            if (lead >= int32_t(Shape::kOverdueLeadMs) && lead <= int32_t(m_shape.delayMs)) {
                m_deferred.erase(m_deferred.begin() + long(i), m_deferred.end());
                m_bTimed = true;
                ++m_nTimed;
                return;
            }
        }
    }

    // The failure of the game on the wire while the shape held, empty when it held. A shape
    // whose id the game never asked for, or an enter held back from a machine whose first enter
    // was answered, proves nothing; answers that all come within their bound give the game no
    // cause to enter again; a server that never finishes a cycle must cost the machine after its
    // re-enters; a request left unanswered when the machine is entered again, and owed still
    // (the game finish of a confirmed spin), is sent again once the machine is back; an enter
    // never answered in time loses the machine, and its answer must have come after that.
    std::string Judge(const Wire& wire) const
    {
        if (m_nAsked == 0)
            return "the game never asked for " + std::to_string(m_shape.id) +
                   " while the shape held";
        if (m_shape.kind == Shape::Kind::kLate && m_shape.delayMs < Wire::kAnswerWaitMs &&
            wire.Reenters() > 0)
            return "every answer came within its bound, yet the machine was entered again " +
                   std::to_string(wire.Reenters()) + " times" + wire.History();
        if (m_shape.kind == Shape::Kind::kSilent && m_shape.id == wire.Ids().cycleEnd &&
            !wire.LostByReenters())
            return "no cycle could finish, yet the machine was not lost after " +
                   std::to_string(Wire::kMaxReenters) + " re-enters" + wire.History();
        if (m_shape.kind == Shape::Kind::kSilentOnce && wire.Reenters() > 0 && !wire.LostShown() &&
            m_nAsked < 2)
            return "the request " + std::to_string(m_shape.id) +
                   " owed when the machine was entered again was never sent again" + wire.History();
        if (m_shape.kind == Shape::Kind::kUntilEntered && m_nAfterEnter == 0 && !wire.LostShown())
            return "no request " + std::to_string(m_shape.id) +
                   " left unanswered was sent again after the machine was entered again" +
                   wire.History();
        if (m_shape.kind == Shape::Kind::kOverdueAfter && m_nTimed == 0)
            return "no request " + std::to_string(m_shape.id) + " waited to end its bound within " +
                   std::to_string(m_shape.delayMs) + " ms of a " + std::to_string(m_shape.after) +
                   wire.History();
        if (m_shape.kind == Shape::Kind::kRefusedWhileAfterWaits && m_nRefusedWhileAfter == 0)
            return "no request " + std::to_string(m_shape.id) + " went out while a " +
                   std::to_string(m_shape.after) + " waited" + wire.History();
        if (m_shape.kind == Shape::Kind::kAfterLoss && wire.Entered())
            return "the machine was entered: its first enter was answered before the shape held "
                   "it" +
                   wire.History();
        if (m_shape.kind == Shape::Kind::kAfterLoss && (!wire.LostShown() || Holding()))
            return "the enter was never answered in time, yet its answer did not come after the "
                   "machine was lost" +
                   wire.History();
        return {};
    }

    Shape m_shape;
    int m_nGranted = 0;
    int m_nAsked = 0;              // requests of the shape's id while it held
    bool m_bEnteredSince = false;  // an enter request since the last one of the id answered
    bool m_bHeldBack = false;      // one of the id left unanswered since
    int m_nAfterEnter = 0;         // requests of the id answered after one was held back
    bool m_bTimed = false;         // one of the id left to end its bound, until an enter
    int m_nTimed = 0;              // how often
    bool m_bOver = false;
    std::deque<std::pair<uint32_t, Bytes>> m_held;  // when due, the answer
    // Requests of an overdue-after shape not yet given to the server: when sent, its answers.
    std::deque<std::pair<uint32_t, std::function<std::vector<Bytes>()>>> m_deferred;
    // Requests of a refused-while shape's `after` not yet given to the server, likewise; whether
    // one of the id was refused while they waited, and how often that happened.
    std::deque<std::pair<uint32_t, std::function<std::vector<Bytes>()>>> m_afterWaiting;
    bool m_bReleaseAfter = false;
    int m_nRefusedWhileAfter = 0;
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

// A game's own values by name, as a check reads them before and after an answer.
using Snapshot = std::vector<std::pair<const char*, int64_t>>;

// A number as the lobby's labels show it: thousands set apart by commas.
inline std::string Thousands(int64_t n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, ",");
    return n < 0 ? "-" + digits : digits;
}

// The player's money and gift tickets a whole coin-in (15, 24, 35) or ticket-out (20, 27, 41)
// answer carries, of any machine: they are the player's, so the lobby takes them from an answer
// no request waits for too. A cut answer carries none (the lobby asks them again).
struct PurseCarried {
    bool money = false;
    int64_t nMoney = 0;
    bool tickets = false;
    int64_t nTickets = 0;
};
inline PurseCarried PurseOf(const std::vector<uint8_t>& a)
{
    PurseCarried p;
    if (a.size() < 3)
        return p;
    const auto at = [&a](size_t i) {
        return int64_t(a[i]) | int64_t(a[i + 1]) << 8 | int64_t(a[i + 2]) << 16 |
               int64_t(a[i + 3]) << 24;
    };
    switch (a[0] | a[1] << 8) {
    case 15:
    case 24:
    case 35:  // result, money, key, and the credit when accepted
        p.money = a.size() >= (a[2] == 0 ? 14u : 10u);
        p.nMoney = p.money ? at(3) : 0;
        break;
    case 20:  // key, credit, win, score, result, gift tickets
        p.tickets = a.size() >= 22;
        p.nTickets = p.tickets ? at(18) : 0;
        break;
    case 27:  // key, credit, score, result, gift tickets
        p.tickets = a.size() >= 18;
        p.nTickets = p.tickets ? at(14) : 0;
        break;
    case 41:  // key, ok, the 28-byte record, gift tickets
        p.tickets = a.size() >= 38;
        p.nTickets = p.tickets ? at(34) : 0;
        break;
    default:
        break;
    }
    return p;
}

// Delivers an answer nobody asked for (the wire keeps quiet about what it makes the game send) and
// says what it changed: the game's values (take), what the player sees (view) and a box that
// opened (box), " name before->after" each; empty when it changed nothing. The purse the answer
// carries whole must show instead: the money, gift tickets and their labels named in the view.
// What the player sees, with the purse an answer carried whole taken: the money, gift tickets and
// their labels named in the view.
inline View WithPurse(View view, const PurseCarried& purse)
{
    for (auto& [name, value] : view) {
        if (purse.money && name == "money")
            value = std::to_string(purse.nMoney);
        else if (purse.money && name == "money label")
            value = Thousands(purse.nMoney);
        else if (purse.tickets && name == "gift tickets")
            value = std::to_string(purse.nTickets);
        else if (purse.tickets && name == "ticket label")
            value = Thousands(purse.nTickets);
    }
    return view;
}

template <class Take, class Look, class Deliver, class TakeBox>
std::string DeliverStray(Wire& wire, Take take, Look view, Deliver deliver, TakeBox box,
                         const PurseCarried& purse = {})
{
    const Snapshot before = take();
    const View seenBefore = WithPurse(view(), purse);
    wire.BeginQuiet();
    deliver();
    wire.EndQuiet();
    const Snapshot after = take();
    std::string detail;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].second != after[i].second)
            detail += std::string(" ") + before[i].first + " " + std::to_string(before[i].second) +
                      "->" + std::to_string(after[i].second);
    const std::string seen = Diff(seenBefore, view());
    if (!seen.empty())
        detail += " " + seen;
    const std::string opened = box();
    if (!opened.empty())
        detail += " a box opened: " + opened;
    return detail;
}

// What the player sees of a machine: the game's shown credit, spins and score, then the lobby's
// row and labels (the lobby's view without the table's bare money and tickets).
inline View PlayerView(int64_t credit, int64_t spins, int64_t score, const View& lobby)
{
    View v;
    Add(v, "credit shown", credit);
    Add(v, "spins shown", spins);
    Add(v, "score shown", score);
    for (const auto& entry : lobby)
        if (entry.first != "money" && entry.first != "gift tickets")
            v.push_back(entry);
    return v;
}

// After an honest cycle: the entries of what the player sees named in `server` (the server's own
// meters as the player should see them) that differ, "name server->shown"; empty when none does.
inline std::string DiffFromServer(const View& server, const View& shown)
{
    std::string out;
    for (const auto& [name, value] : server)
        for (const auto& [shownName, shownValue] : shown)
            if (shownName == name && shownValue != value)
                out += (out.empty() ? "" : ", ") + name + " " + value + "->" + shownValue;
    return out;
}

// What the player sees, judged by a book the check keeps from the answer bytes alone. Each meter
// (a shown value, a row field, a label) holds the value judged last and the values awaited
// answers carried whole since. A shown value is judged once it has held kSettleMs of game time (a
// count-up has ended): it must be the one judged last or one of those sent. Judging a value sent
// drops the ones older answers sent (the game never goes back to an older answer's value); the
// values one answer allows together stand until a later answer's value is shown.
class Book {
public:
    // Judges what the player sees (Look); once all of it has settled with nothing wrong, the
    // answers reached before count for the coverage.
    std::string Judge(const View& shown, uint32_t dwNow, Coverage* pCoverage)
    {
        std::string failure = Look(shown, dwNow);
        if (failure.empty() && pCoverage && Settled())
            pCoverage->Confirm();
        return failure;
    }

    static constexpr uint32_t kSettleMs = 1500;

    // The value the meter shows before any answer.
    void Start(const std::string& meter, const std::string& value)
    {
        m_meters[meter] = {value, {}, 0, value, 0, true};
    }
    void Sent(const std::string& meter, const std::string& value) { SentTogether(meter, {value}); }
    template <class T>
    void Sent(const std::string& meter, const T& value)
    {
        Sent(meter, std::to_string(value));
    }
    // Values one answer allows together (its value and what the game shows on the way to or
    // from it): judging one of them drops only the values sent before that answer.
    void SentTogether(const std::string& meter, const std::vector<std::string>& values)
    {
        Meter& m = m_meters[meter];
        ++m.nAnswers;
        for (const std::string& value : values)
            m.sent.push_back({value, m.nAnswers});
        if (m.sent.size() > 64)
            m.sent.erase(m.sent.begin(), m.sent.end() - 64);
    }
    // The values sent before no longer stand: the server's books have moved past them.
    void Forget(const std::string& meter) { m_meters[meter].sent.clear(); }
    // What the meter shows now. The failure when a settled value is neither the one judged last
    // nor one sent; empty when it holds.
    std::string Look(const std::string& meter, const std::string& value, uint32_t dwNow)
    {
        Meter& m = m_meters[meter];
        if (value != m.seen) {
            m.seen = value;
            m.dwSeenAt = dwNow;
            m.bJudged = false;
        }
        if (m.bJudged || dwNow - m.dwSeenAt < kSettleMs)
            return {};
        m.bJudged = true;
        if (value == m.judged)
            return {};
        const auto it = std::find_if(m.sent.begin(), m.sent.end(),
                                     [&](const Entry& e) { return e.value == value; });
        if (it == m.sent.end()) {
            std::string sent;
            for (const Entry& e : m.sent)
                sent += (sent.empty() ? "" : " ") + e.value;
            return meter + " shows " + value + ", which the server never sent (shown before " +
                   m.judged + "; sent since: " + sent + ")";
        }
        m.judged = value;
        const uint32_t nAnswer = it->nAnswer;
        m.sent.erase(m.sent.begin(),
                     std::find_if(m.sent.begin(), m.sent.end(),
                                  [&](const Entry& e) { return e.nAnswer == nAnswer; }));
        return {};
    }
    // Every entry of the view at its start value.
    void Start(const View& view)
    {
        for (const auto& [name, value] : view)
            Start(name, value);
    }
    // Every entry of the view looked at: the failures, empty when all hold.
    std::string Look(const View& view, uint32_t dwNow)
    {
        std::string out;
        for (const auto& [name, value] : view) {
            const std::string failure = Look(name, value, dwNow);
            if (!failure.empty())
                out += (out.empty() ? "" : "; ") + failure;
        }
        return out;
    }
    // What the meter shows as last looked at (its start value before that).
    std::string Seen(const std::string& meter) const
    {
        const auto it = m_meters.find(meter);
        return it == m_meters.end() ? std::string() : it->second.seen;
    }
    // Every meter settled on a judged value.
    bool Settled() const
    {
        for (const auto& [name, m] : m_meters)
            if (!m.bJudged)
                return false;
        return true;
    }

private:
    struct Entry {
        std::string value;
        uint32_t nAnswer;  // the answer that sent it, counted per meter
    };
    struct Meter {
        std::string judged;
        std::vector<Entry> sent;
        uint32_t nAnswers = 0;
        std::string seen;
        uint32_t dwSeenAt = 0;
        bool bJudged = true;
    };
    std::map<std::string, Meter> m_meters;
};

// Nothing stale: once an awaited answer's presentation has ended, each meter it carried shows
// what it carried. Owe notes, per meter, the values an answer allows (its value and what the game
// may show in its place) and the game time by which its presentation has ended; a look that
// finds the meter showing one of them pays it, and a meter still owed past its time fails. Where
// a display counts towards the last value set (bLatestOnly), a later answer that owes the meter
// takes the earlier one's place; Drop forgets what the game's own moves carried the meter past
// (a coin it dropped, a ticket it paid out), each seen on the wire.
class Owed {
public:
    explicit Owed(bool bLatestOnly = false) : m_bLatestOnly(bLatestOnly) {}

    void Owe(const std::string& meter, std::vector<std::string> values, uint32_t dwDue,
             const std::string& from)
    {
        if (m_bLatestOnly)
            Drop(meter);
        m_owed.push_back({meter, std::move(values), dwDue, from});
    }
    template <class T>
    void Owe(const std::string& meter, const T& value, uint32_t dwDue, const std::string& from)
    {
        if constexpr (std::is_convertible_v<T, std::string>)
            Owe(meter, std::vector<std::string>{value}, dwDue, from);
        else
            Owe(meter, std::vector<std::string>{std::to_string(value)}, dwDue, from);
    }
    void Drop(const std::string& meter)
    {
        std::erase_if(m_owed, [&](const Entry& e) { return e.meter == meter; });
    }
    void DropAll() { m_owed.clear(); }
    // What the player sees now: the failures of the meters still owed past their time, empty
    // when none is.
    std::string Look(const View& shown, uint32_t dwNow)
    {
        std::string out;
        std::erase_if(m_owed, [&](const Entry& e) {
            const auto it = std::find_if(shown.begin(), shown.end(),
                                         [&](const auto& entry) { return entry.first == e.meter; });
            if (it == shown.end())
                return true;
            if (std::find(e.values.begin(), e.values.end(), it->second) != e.values.end())
                return true;
            if (int32_t(dwNow - e.dwDue) < 0)
                return false;
            std::string values;
            for (const std::string& v : e.values)
                values += (values.empty() ? "" : " or ") + v;
            out += (out.empty() ? "" : "; ") + e.meter + " still shows " + it->second + " when " +
                   e.from + " carried " + values + " (a stale value)";
            return true;
        });
        return out;
    }

private:
    struct Entry {
        std::string meter;
        std::vector<std::string> values;
        uint32_t dwDue;
        std::string from;  // the answer, for a failure
    };
    bool m_bLatestOnly;
    std::vector<Entry> m_owed;
};

// A press of auto play on, judged by what follows: within kPressMs of game time the game asks the
// server for something, opens a box or shows auto play off. A press is not judged while the
// player sees nothing to play with or a spin is under way. A press while a coin or any request
// awaits its answer is judged once the answers came: within kAfterAnswersMs the game asks for
// something or opens a box, or the player sees nothing to play with; auto play showing off while
// the player sees money to play with is a press the game dropped. A request refused after the
// press that the game asks again only at a pace of its own (RefusedPaced) may hold the game that
// long after its refusal.
class AutoPlayPress {
public:
    static constexpr uint32_t kPressMs = 3000;
    static constexpr uint32_t kAfterAnswersMs = 5000;

    void Pressed(uint32_t dwNow, const Wire& wire)
    {
        m_bOpen = true;
        m_bAfterAnswers = false;
        m_bRefusedPaced = false;
        m_dwAt = dwNow;
        m_nSent = wire.SentCount();
    }
    // An awaited answer refused a request that the game asks again no later than dwAgainMs after
    // the refusal (its refusal pace and a pace of its own): the press may wait that long for it.
    void RefusedPaced(uint32_t dwNow, uint32_t dwAgainMs)
    {
        m_bRefusedPaced = true;
        m_dwRefusedAt = dwNow;
        m_dwAgainMs = dwAgainMs;
    }
    void BoxOpened() { m_bOpen = false; }
    // The player pressed auto play off: the press on before asks for nothing more.
    void PressedOff() { m_bOpen = false; }
    // Every frame: whether the switch shows auto play on and the player sees something to play
    // with, and whether a spin is under way (from the answers). The failure, empty when none.
    std::string Look(uint32_t dwNow, const Wire& wire, bool bShownOn, bool bCanPlay, bool bSpinOpen)
    {
        if (!m_bOpen)
            return {};
        if (bSpinOpen || wire.SentCount() != m_nSent || wire.LostShown()) {
            m_bOpen = false;
            return {};
        }
        if (!wire.WaitingIds().empty()) {
            m_bAfterAnswers = true;
            m_dwAt = dwNow;
            return {};
        }
        if (!m_bAfterAnswers && (!bShownOn || !bCanPlay)) {
            m_bOpen = false;
            return {};
        }
        if (dwNow - m_dwAt < (m_bAfterAnswers ? kAfterAnswersMs : kPressMs))
            return {};
        if (m_bRefusedPaced && dwNow - m_dwRefusedAt < m_dwAgainMs)
            return {};
        m_bOpen = false;
        if (!bCanPlay)
            return {};
        if (!bShownOn)
            return "auto play pressed on while a request waited shows off once its answer came, "
                   "and the player has money to play" +
                   wire.History();
        return "auto play pressed on shows on and the player has money to play, yet the game " +
               std::string("asked for nothing within ") +
               std::to_string(m_bAfterAnswers ? kAfterAnswersMs : kPressMs) + " ms" +
               (m_bAfterAnswers ? " after the answers it awaited" : "") +
               (m_bRefusedPaced ? " nor within " + std::to_string(m_dwAgainMs) +
                                      " ms of a refusal it asks again at its own pace"
                                : "") +
               wire.History();
    }

private:
    bool m_bOpen = false;
    bool m_bAfterAnswers = false;  // pressed while a request waited: judged from its answer on
    bool m_bRefusedPaced = false;  // since the press, a request refused that has a pace of its own
    uint32_t m_dwRefusedAt = 0;
    uint32_t m_dwAgainMs = 0;
    uint32_t m_dwAt = 0;
    size_t m_nSent = 0;
};

// A press of auto play off, judged by the play-start requests that follow: a play start already on
// its way is answered as it comes, but from the press on no play-start request goes out while
// auto play shows off (a play chosen and not yet asked for, or refused, is not asked for). A press
// on ends the judgement.
class AutoPlayOff {
public:
    void PressedOff(uint32_t dwNow)
    {
        m_bOff = true;
        m_dwOffAt = dwNow;
    }
    void PressedOn() { m_bOff = false; }
    // A request went out (bPlay: a play start) while the switch showed auto play on or off; the
    // failure, empty when none.
    std::string Sent(bool bPlay, bool bShownOn, const Wire& wire) const
    {
        if (!bPlay || !m_bOff || bShownOn)
            return {};
        return "auto play pressed off (at " + std::to_string(m_dwOffAt) +
               ") and showing off, yet a play start went out" + wire.History();
    }

private:
    bool m_bOff = false;
    uint32_t m_dwOffAt = 0;
};

// The little-endian 32-bit value at `at` of an answer body (the caller checked its length).
inline uint32_t U32At(const std::vector<uint8_t>& a, size_t at)
{
    return uint32_t(a[at]) | uint32_t(a[at + 1]) << 8 | uint32_t(a[at + 2]) << 16 |
           uint32_t(a[at + 3]) << 24;
}

// What a whole coin-in answer (the three games share its form) carries: the money, and the
// credit when the coin was taken. A refusal (result not 0) carries only the money.
struct CoinInCarries {
    bool money = false;
    int32_t nMoney = 0;
    bool credit = false;
    int32_t nCredit = 0;
};
inline CoinInCarries CoinInAnswer(const std::vector<uint8_t>& a)
{
    CoinInCarries c;
    if (a.size() >= 10 && a[2] != 0) {
        c.money = true;
        c.nMoney = int32_t(U32At(a, 3));
    } else if (a.size() >= 14) {
        c.money = c.credit = true;
        c.nMoney = int32_t(U32At(a, 3));
        c.nCredit = int32_t(U32At(a, 10));
    }
    return c;
}

// The lobby's labels in the server's view, once an answer of the cycle told them.
// Whether the player was told the server's money and gift tickets as they stand: by an answer of
// our machine in the honest phase that carries them whole, awaited or not (they are the player's:
// the lobby takes them from an answer whose request a re-enter forgot too). One nobody waits for
// that is cut short leaves the label behind the count the server moved for it (the lobby asks
// again, which the check's client cannot send), and another machine's tells the label what the
// stream made up, until another answer tells it. An awaited answer of the stream's leaves it.
struct LabelsTold {
    bool money = false;
    bool tickets = false;
    void Answer(const std::vector<uint8_t>& a, bool bAwaited, bool bHonest, bool bOurs)
    {
        if (a.size() < 2)
            return;
        const int id = a[0] | a[1] << 8;
        const PurseCarried purse = PurseOf(a);
        if (id == 15 || id == 24 || id == 35)
            Tell(money, bAwaited, bHonest && bOurs, purse.money);
        if (id == 20 || id == 27 || id == 41)
            Tell(tickets, bAwaited, bHonest && bOurs, purse.tickets);
    }

private:
    static void Tell(bool& told, bool bAwaited, bool bHonest, bool bWhole)
    {
        if (!bAwaited)
            told = bHonest && bWhole;
        else if (bHonest)
            told = true;
    }
};

// The purse an answer nobody waited for carried whole is shown: the book takes it as it takes an
// awaited answer's.
inline void BookPurse(Book& book, const PurseCarried& purse)
{
    if (purse.money)
        book.Sent("money label", Thousands(purse.nMoney));
    if (purse.tickets)
        book.Sent("ticket label", Thousands(purse.nTickets));
}

inline void AddLabels(View& server, const LabelsTold& told, int64_t money, int64_t tickets)
{
    if (told.money)
        Add(server, "money label", Thousands(money));
    if (told.tickets)
        Add(server, "ticket label", Thousands(tickets));
}

}  // namespace cycle_check
