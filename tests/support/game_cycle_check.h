#pragma once
// Pieces the games' cycle checks share: a byte stream that drives a check (read past its end as
// zeros), streams generated from a fixed seed, and a log of the requests a game sends that checks
// the pace and the one-at-a-time rule of game requests and keeps which ones wait for an answer.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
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

// What a check saw a game send, on the game's own millisecond clock (wrapping). A request of an
// id that waits for an answer may not go out again before that answer; no request of a paced id
// goes out twice within kMinGapMs. Each broken rule is one line in Failures().
class RequestLog {
public:
    static constexpr uint32_t kMinGapMs = 1000;

    // Ids whose answers the log tracks, and ids a player's press sends (not paced).
    RequestLog(std::set<uint16_t> answered, std::set<uint16_t> unpaced)
        : m_answered(std::move(answered)), m_unpaced(std::move(unpaced))
    {}

    void Sent(uint16_t wId, uint32_t dwNow)
    {
        ++m_nSent;
        if (m_unpaced.count(wId) == 0) {
            const auto last = m_lastSent.find(wId);
            if (last != m_lastSent.end() && dwNow - last->second < kMinGapMs)
                Fail("request " + std::to_string(wId) + " sent again within a second",
                     ": after " + std::to_string(dwNow - last->second) + " ms");
            m_lastSent[wId] = dwNow;
        }
        if (m_answered.count(wId) == 0)
            return;
        if (m_waiting[wId] > 0)
            Fail("request " + std::to_string(wId) + " sent while one waits for its answer");
        ++m_waiting[wId];
    }
    bool Waiting(uint16_t wId) const
    {
        const auto it = m_waiting.find(wId);
        return it != m_waiting.end() && it->second > 0;
    }
    // An answer of the id arrived: true when a request waited for it (no longer waiting).
    bool Answered(uint16_t wId)
    {
        if (!Waiting(wId))
            return false;
        --m_waiting[wId];
        return true;
    }
    // The game stopped waiting for every answer (it asks for the machine afresh).
    void ForgetWaiting() { m_waiting.clear(); }
    // A press of the player's may ask again at once: the pace starts anew.
    void PlayerPressed() { m_lastSent.clear(); }
    size_t SentCount() const { return m_nSent; }

    // One broken rule: at most three lines of each kind are kept.
    void Fail(const std::string& kind, const std::string& detail = "")
    {
        if (++m_kinds[kind] <= 3)
            m_failures.push_back(kind + detail);
    }
    const std::vector<std::string>& Failures() const { return m_failures; }

private:
    std::set<uint16_t> m_answered;
    std::set<uint16_t> m_unpaced;
    std::map<uint16_t, uint32_t> m_lastSent;
    std::map<uint16_t, int> m_waiting;
    std::vector<std::string> m_failures;
    std::map<std::string, int> m_kinds;
    size_t m_nSent = 0;
};

}  // namespace cycle_check
