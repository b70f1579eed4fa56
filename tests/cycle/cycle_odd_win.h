#pragma once
// A server whose wins are no whole number of count-up steps, and which answers the requests that
// end a spin's cycle only once the count-up has ended and settled: nothing but the count-up brings
// what the player sees to the server's values. Before each held request is answered (from the
// server's books as they stand then), what the player sees must be the server's value exactly (a
// count-up that stops short, runs past or never runs shows). A check rewrites its honest server's
// winning answers and books by its game's layout (adding kOddPart to the win) and hands the
// requests to hold to Hold, and answers each once Due, after JudgeMeters. Once in each win's
// count-up, the held requests whose answers would set the score may be answered at once, cut short
// (TakeToCut): a cut answer sets nothing, and the count-up runs on.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cycle/game_cycle_check.h"

namespace cycle_check {

class OddWinServer {
public:
    using Bytes = std::vector<uint8_t>;
    // Added to a win: no count-up step of 10 or more divides the win any more.
    static constexpr uint32_t kOddPart = 5;
    // How long after it went out a held request is answered: past the longest count-up of a check's
    // odd wins and the settle time, within the request's bound.
    static constexpr uint32_t kHoldMs = Wire::kAnswerWaitMs - 3000;

    // A winning answer was rewritten: the next judge is one of a win's count-up, and its count-up
    // has an answer to cut.
    void Won()
    {
        m_bWon = m_bCutDue = true;
        ++m_nWins;
    }
    void Hold(Bytes request, uint32_t dwNow)
    {
        m_held.push_back({dwNow + kHoldMs, std::move(request)});
    }
    bool Holding() const { return !m_held.empty(); }
    // The held requests whose time came, in the order they went out.
    std::vector<Bytes> Due(uint32_t dwNow)
    {
        std::vector<Bytes> out;
        while (!m_held.empty() && int32_t(dwNow - m_held.front().first) >= 0) {
            out.push_back(std::move(m_held.front().second));
            m_held.pop_front();
        }
        return out;
    }
    // While a win counts up: the held requests of the ids, taken out of the held ones to be
    // answered cut, once a win (none when this win's were taken).
    std::vector<Bytes> TakeToCut(const std::set<uint16_t>& ids)
    {
        std::vector<Bytes> out;
        for (auto it = m_held.begin(); m_bCutDue && it != m_held.end();)
            if (ids.count(uint16_t(it->second[0] | it->second[1] << 8))) {
                out.push_back(std::move(it->second));
                it = m_held.erase(it);
            } else {
                ++it;
            }
        if (!out.empty())
            m_bCutDue = false;
        return out;
    }
    // Before a held request is answered: what the player sees against the server's values; the
    // failure, empty when every one is the server's.
    std::string Judge(const View& server, const View& shown)
    {
        const std::string diff = DiffFromServer(server, shown);
        if (m_bWon && diff.empty())
            ++m_nWinsJudged;
        m_bWon = false;
        if (diff.empty())
            return {};
        return "the server ends the cycle, and what the player sees is not the server's "
               "(server->shown): " +
               diff;
    }
    // The same for the credit and score the server keeps (the score as the player should see it),
    // against those the player sees.
    template <class Score>
    std::string JudgeMeters(int64_t nCredit, const Score& score, const View& shown)
    {
        View server;
        Add(server, "credit shown", nCredit);
        Add(server, "score shown", score);
        return Judge(server, shown);
    }
    // A 32-bit field of an answer rewritten (low byte first).
    static void Put(Bytes& a, size_t at, uint32_t v)
    {
        for (size_t i = 0; i < 4; ++i)
            a[at + i] = uint8_t(v >> (8 * i));
    }
    // Wins whose count-up ended on the server's values.
    int WinsJudged() const { return m_nWinsJudged; }
    // Winning answers rewritten.
    int Wins() const { return m_nWins; }

private:
    std::deque<std::pair<uint32_t, Bytes>> m_held;  // when due, the request
    bool m_bWon = false;
    int m_nWins = 0;
    bool m_bCutDue = false;
    int m_nWinsJudged = 0;
};

}  // namespace cycle_check
