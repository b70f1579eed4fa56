#pragma once
// Every win settled exactly once, and the money kept as the server's answers move it: a ledger a
// game's cycle check keeps from the bytes alone, in two parts.
// - The books: what every answer the honest server gave adds up to (whether the game took it or
//   not, the server's books moved), from the meters the check seated the machine and the player
//   with: money put in, stakes played, wins booked, tickets paid out. After each honest cycle
//   the server's books and what the player sees must both equal it.
// - The wins: the answers the game took while it waited. A spin granted owes its game finish
//   once the server confirmed its end (the spin end accepted whole); the game finish settles it
//   when accepted whole, or when refused once the machine was entered again after the
//   confirmation (the server settled it at the enter); a game finish cut short says nothing and
//   settles nothing. A spin confirmed must be settled before the next spin is granted, and only
//   once. A re-enter before the confirmation ends the spin, nothing owed, unless the server keeps
//   it: then its spin end and game finish stay owed. A check whose game cannot tell which may
//   keep it across every enter: a refusal of its spin end then ends it (the server voided it at
//   the enter). A spin end that went out with no accepting answer taken may have confirmed the
//   spin at the server: after an enter, a refusal of its game finish settles it too.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cycle_check {

class Ledger {
public:
    // The books' meters by name, as Differs compares them.
    using Values = std::vector<std::pair<std::string, int64_t>>;

    // --- the books ---

    // The machine as the check seated it; a fresh machine's replaces the last one's.
    void Seat(int64_t nCredit, int64_t nScore)
    {
        m_nCredit = nCredit;
        m_nScore = nScore;
    }
    // The player's money and gift tickets as the check gave them.
    void Purse(int64_t nMoney, int64_t nTickets)
    {
        m_nMoney = nMoney;
        m_nTickets = nTickets;
    }
    // A coin taken: the money it took (down to nMoneyAfter) went to the credit.
    void CoinIn(int64_t nMoneyAfter)
    {
        m_nCredit += m_nMoney - nMoneyAfter;
        m_nMoney = nMoneyAfter;
    }
    // A stake played, from the credit and from the score.
    void Staked(int64_t nFromCredit, int64_t nFromScore)
    {
        m_nCredit -= nFromCredit;
        m_nScore -= nFromScore;
    }
    // A win booked to the score; the score keeps no more than nCap.
    void Won(int64_t nAmount, int64_t nCap = INT64_MAX)
    {
        m_nScore = std::min(m_nScore + nAmount, nCap);
        m_nWonSum += nAmount;
    }
    // A stake lost back from the score (never below 0).
    void LostBack(int64_t nAmount) { m_nScore -= std::min(m_nScore, nAmount); }
    // Gift tickets paid out up to nTicketsAfter, each taking nUnit of the score.
    void TicketsOut(int64_t nTicketsAfter, int64_t nUnit)
    {
        m_nScore -= (nTicketsAfter - m_nTickets) * nUnit;
        m_nTickets = nTicketsAfter;
    }
    // The named values (credit, score, money, tickets) that differ from the books, "name
    // books->whose"; empty when all agree.
    std::string Differs(const Values& values) const
    {
        const Values books = {{"credit", m_nCredit},
                              {"score", m_nScore},
                              {"money", m_nMoney},
                              {"tickets", m_nTickets}};
        std::string out;
        for (const auto& [name, value] : values)
            for (const auto& [bookName, booked] : books)
                if (name == bookName && value != booked)
                    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(booked) + "->" +
                           std::to_string(value);
        return out;
    }
    // After an honest cycle: the failure when the server's books or what the player sees differ
    // from the ledger; empty when both equal it.
    std::string Judge(const Values& server, const Values& shown) const
    {
        std::string out;
        const std::string books = Differs(server);
        if (!books.empty())
            out = "the server's books differ from the ledger of its answers (ledger->server): " +
                  books + " (" + Line() + ")";
        const std::string seen = Differs(shown);
        if (!seen.empty())
            out += (out.empty() ? "" : "; ") +
                   std::string("the player sees other totals than the ledger (ledger->shown): ") +
                   seen + " (" + Line() + ")";
        return out;
    }

    // The same from the server's machine row and purse and the player's shown credit and score.
    struct Totals {
        int64_t nCredit, nScore, nMoney, nTickets;
    };
    std::string Judge(const Totals& server, int64_t nShownCredit, int64_t nShownScore) const
    {
        return Judge({{"credit", server.nCredit},
                      {"score", server.nScore},
                      {"money", server.nMoney},
                      {"tickets", server.nTickets}},
                     {{"credit", nShownCredit}, {"score", nShownScore}});
    }

    // --- the wins ---

    // A spin's data granted (the game took it) at game time dwNow, with its win. The failure
    // when a spin confirmed before it was never settled; empty when none is owed.
    std::string Granted(int64_t nWin, uint32_t dwNow)
    {
        std::string failure;
        if (m_spin.bGranted && (m_spin.bConfirmed || m_spin.bKept) && !m_spin.bSettled)
            failure = "a win of " + std::to_string(m_spin.nWin) + " granted at game ms " +
                      std::to_string(m_spin.dwAt) +
                      (m_spin.bConfirmed ? ", its spin end confirmed,"
                                         : ", kept by the server across an enter,") +
                      " was never settled: the next spin was granted with no game finish taken "
                      "for it (" +
                      Line() + ")";
        m_spin = {};
        m_spin.bGranted = true;
        m_spin.nWin = nWin;
        m_spin.dwAt = dwNow;
        ++m_nGranted;
        return failure;
    }
    // The spin's end went out (its answer not yet taken).
    void EndAsked()
    {
        if (m_spin.bGranted && !m_spin.bConfirmed)
            m_spin.bEndAsked = true;
    }
    // The spin's end accepted: its game finish is owed.
    void Confirmed()
    {
        if (m_spin.bGranted)
            m_spin.bConfirmed = true;
    }
    // The spin's end refused: a spin kept across an enter ends (the server voided it there).
    void EndRefused()
    {
        if (m_spin.bKept && !m_spin.bConfirmed)
            m_spin = {};
    }
    // A complete enter answer taken: a spin not yet confirmed ends, unless the server keeps it
    // (`bKeepsUnfinished`: its spin end and game finish stay owed); a confirmed one stays owed,
    // and a refusal of its game finish says the server settled it at the enter.
    void Entered(bool bKeepsUnfinished = false)
    {
        if (m_spin.bGranted && !m_spin.bConfirmed && !bKeepsUnfinished)
            m_spin = {};
        if (m_spin.bGranted && !m_spin.bConfirmed)
            m_spin.bKept = true;
        m_spin.bReentered = m_spin.bGranted && (m_spin.bConfirmed || m_spin.bEndAsked);
    }
    // A game finish taken: accepted whole, refused (which settles an owed spin only after a
    // re-enter), or cut short (which settles nothing). The failure when it settles a spin settled
    // already; empty otherwise.
    std::string Finished(bool bAccepted, uint32_t dwNow, bool bCut)
    {
        if (!m_spin.bGranted || bCut || (!bAccepted && !m_spin.bReentered))
            return {};
        if (m_spin.bSettled && bAccepted)
            return "the win of " + std::to_string(m_spin.nWin) + " granted at game ms " +
                   std::to_string(m_spin.dwAt) + " was settled twice: another game finish " +
                   "was taken for it at game ms " + std::to_string(dwNow) + " (" + Line() + ")";
        if (!m_spin.bSettled) {
            m_spin.bSettled = true;
            ++m_nSettled;
            m_nSettledSum += m_spin.nWin;
        }
        return {};
    }
    // Whether the spin granted last has its end not yet confirmed.
    bool Unconfirmed() const { return m_spin.bGranted && !m_spin.bConfirmed; }
    // Whether the spin granted last has its end confirmed and no game finish settled it.
    bool FinishOwed() const { return m_spin.bGranted && m_spin.bConfirmed && !m_spin.bSettled; }
    // The win of the spin granted last while it is not settled (0 once it is, or with none).
    int64_t Unsettled() const { return m_spin.bGranted && !m_spin.bSettled ? m_spin.nWin : 0; }
    // The machine was lost: what it owed went with it.
    void Forget() { m_spin = {}; }

    // What the ledger holds, for a failure.
    std::string Line() const
    {
        return std::to_string(m_nGranted) + " spins granted, " + std::to_string(m_nSettled) +
               " settled for " + std::to_string(m_nSettledSum) + "; books: credit " +
               std::to_string(m_nCredit) + ", score " + std::to_string(m_nScore) + " (wins " +
               std::to_string(m_nWonSum) + "), money " + std::to_string(m_nMoney) + ", tickets " +
               std::to_string(m_nTickets);
    }

private:
    struct Spin {
        bool bGranted = false;
        bool bConfirmed = false;
        bool bSettled = false;
        bool bReentered = false;  // the machine was entered again since it was granted
        bool bKept = false;       // entered again before its end was confirmed, and kept
        bool bEndAsked = false;   // its end went out before any answer confirmed it
        int64_t nWin = 0;
        uint32_t dwAt = 0;
    };
    int64_t m_nCredit = 0, m_nScore = 0, m_nMoney = 0, m_nTickets = 0;
    int64_t m_nWonSum = 0;
    Spin m_spin;
    int m_nGranted = 0, m_nSettled = 0;
    int64_t m_nSettledSum = 0;
};

}  // namespace cycle_check
