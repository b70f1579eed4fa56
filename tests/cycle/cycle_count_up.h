#pragma once
// A spin's win counting up on the score shown, judged by what the answers carried: the spin's
// block says where the count-up starts (its saved score) and where it leads (the saved score and
// the pending win). Once the score shown has moved into that run (a score shown before the block
// that lies in it by chance, such as a capped one, is no step of it), it never goes back while no
// awaited answer set the score; an answer that did (carried whole) ends the count-up there, and
// Owed judges that the score shown is its score.
#include <cstdint>
#include <string>

namespace cycle_check {

class CountUp {
public:
    // A spin's block: its win counts up from `from` to `to`; `nShown` is the score shown before it.
    void Started(int64_t nFrom, int64_t nTo, int64_t nShown)
    {
        m_bStarted = nFrom < nTo;
        m_bRunning = false;
        m_nFrom = nFrom;
        m_nTo = nTo;
        m_nLast = nShown;
    }
    // An answer set the score (or the machine was entered afresh): the count-up no longer stands.
    void Ended() { m_bStarted = m_bRunning = false; }
    // The score shown has moved into the count-up, and no answer set the score since.
    bool Running() const { return m_bRunning; }
    // The score shown, every frame and after every answer: the failure when it went back during
    // the count-up, empty when it held.
    std::string Look(int64_t nShown)
    {
        if (!m_bStarted)
            return {};
        if (!m_bRunning) {
            m_bRunning = nShown != m_nLast && nShown > m_nFrom && nShown <= m_nTo;
            m_nLast = nShown;
            return {};
        }
        const int64_t nLast = m_nLast;
        m_nLast = nShown;
        if (nShown >= nLast)
            return {};
        m_bStarted = m_bRunning = false;
        return "the score shown went back from " + std::to_string(nLast) + " to " +
               std::to_string(nShown) + " during the spin's count-up from " +
               std::to_string(m_nFrom) + " to " + std::to_string(m_nTo) +
               ", and no answer set the score";
    }

private:
    bool m_bStarted = false;
    bool m_bRunning = false;
    int64_t m_nFrom = 0, m_nTo = 0, m_nLast = 0;
};

}  // namespace cycle_check
