#pragma once
// The Jix check's honest servers: the dev server's play answers, its books kept after one of the
// ways a server may keep them, and the interruption its honest phase plays on a winning spin.
// - Where a spin's win is booked: with the spin data (18, as the dev server does), at the spin
//   end (19) or at the game finish (22).
// - A win whose spin end came before an enter: settled at the enter (its game finish then
//   refused) or still owed its game finish.
// - A spin whose end never came before an enter: kept (its spin end and game finish still
//   taken) or voided (its win taken back, the cycle's later requests refused; the enter's meters
//   stand).
// The server judges the game's duties as it sees them: a new spin asked while the last one is
// still open on its books is a duty dropped.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "CDemo.h"
#include "CJixSpinData.h"
#include "MessageIds.h"
#include "PlayAnswers.h"
#include "cycle/cycle_ledger.h"
#include "cycle/game_cycle_check.h"

namespace jix_cycle {

// How the server keeps its books.
struct Books {
    enum At { kWithSpinData, kAtSpinEnd, kAtGameFin };
    At at = kWithSpinData;
    bool settledAtEnter = false;
    bool voidsUnfinished = false;

    static constexpr int kCount = 12;
    // The n-th of the kCount models (n taken modulo).
    static Books Nth(uint32_t n)
    {
        Books b;
        b.at = At(n % 3);
        b.settledAtEnter = (n / 3) % 2 != 0;
        b.voidsUnfinished = (n / 6) % 2 != 0;
        return b;
    }
    const char* AtName() const
    {
        static const char* const kAt[] = {"books with 18", "books at 19", "books at 22"};
        return kAt[at];
    }
    std::string Name() const
    {
        return std::string(AtName()) + (settledAtEnter ? ", settles at an enter" : ", owes 22") +
               (voidsUnfinished ? ", voids an unfinished spin" : ", keeps an unfinished spin");
    }
};

// What the honest phase does to the first winning spin it grants.
enum class Interruption {
    kNone,
    kReenterBeforeEnd,   // the spin end never reaches the server: a re-enter before it
    kReenterAfterEnd,    // the game finish never reaches the server: a re-enter after the end
    kCutOwedFinish,      // as after the end, and the owed game finish's answer comes cut
    kLateAfterReenter,   // the game finish's answer comes only after the re-enter's
    kLeftAndTakenAgain,  // the game finish and the re-enters unanswered: the machine is lost,
                         // pressed on, and taken again
};
constexpr int kInterruptions = 6;
inline const char* NameOf(Interruption i)
{
    static const char* const kNames[] = {"no interruption",
                                         "a re-enter before the spin end",
                                         "a re-enter after the spin end",
                                         "the owed game finish's answer cut",
                                         "a late game finish after its re-enter",
                                         "the machine left and taken again"};
    return kNames[int(i)];
}

// Where a model books its wins and the interruption played against it, as counted.
inline std::string BooksAndInterruption(Books books, Interruption interruption)
{
    return std::string(books.AtName()) + ", " + NameOf(interruption);
}
// The models and interruptions the fixed seeds must play, under the coverage id: every model, and
// every interruption against a server booking at each of its times.
inline void ExpectModels(cycle_check::Coverage& coverage, uint16_t wId)
{
    for (int n = 0; n < Books::kCount; ++n)
        coverage.Expect(wId, Books::Nth(uint32_t(n)).Name());
    for (int at = 0; at < 3; ++at)
        for (int i = 0; i < kInterruptions; ++i)
            coverage.Expect(wId, BooksAndInterruption(Books::Nth(uint32_t(at)), Interruption(i)));
}

// The dev server's answers, booked after the model, for the honest phase.
class ModelServer {
public:
    using Bytes = std::vector<uint8_t>;

    ModelServer(Books books, Interruption interruption)
        : m_books(books), m_interruption(interruption)
    {}
    Books Model() const { return m_books; }
    Interruption Plan() const { return m_interruption; }
    // The interruption has been played on a winning spin (and its duty ended).
    bool Interrupted() const { return m_bPlayed; }
    // The interruption is under way: the server answers no enter until the machine is lost.
    bool Losing() const { return m_bLosing; }
    // The machine was lost and is taken again: enters are answered again.
    void TakenAgain() { m_bLosing = false; }
    // The answers held until the next enter's is taken.
    std::vector<Bytes> TakeLate() { return std::move(m_late); }
    // A duty the game dropped as the server saw it, empty while none.
    const std::string& Failure() const { return m_failure; }
    // The spin the server holds open (granted, not finished nor voided) has a win not booked.
    bool HoldsWin() const { return m_spin.open && !m_spin.booked && m_spin.win > 0; }

    // A fresh machine: the server's books of it start afresh.
    void Reset() { m_spin = {}; }

    // The answers to one request as the model's server sends them (none for one it never saw),
    // its books (the machine's row) moved in `ledger` as it moves its own. `devAnswers` answers
    // the request as the dev server does, moving the row.
    template <class DevAnswers>
    std::vector<Bytes> Answer(const Bytes& request, devserver::answers::MachineRow& row,
                              cycle_check::Ledger& ledger, DevAnswers devAnswers)
    {
        const uint16_t wId = uint16_t(request[0] | request[1] << 8);
        auto refused = [&] {
            devserver::ByteBuilder b;
            b.U16(wId).U8(request[2]).U16(uint16_t(request[3] | request[4] << 8)).U8(0);
            return std::vector<Bytes>{b.Take()};
        };
        // Once a request was lost on its way, none reaches the server until the next enter.
        if (m_bDeaf && wId != netmsg::MsgJixEnter)
            return {};
        switch (wId) {
        case netmsg::MsgJixSpinData: {
            if (m_spin.open && !m_spin.voided && m_failure.empty())
                m_failure = std::string("the game asked for a new spin (18) while the server held "
                                        "the last one open (win ") +
                            std::to_string(m_spin.win) + ", " +
                            (m_spin.ended ? "its spin end taken" : "its spin end never sent") +
                            ", " + m_books.Name() + ", " + NameOf(m_interruption) + "): its " +
                            (m_spin.ended ? "game finish" : "spin end") + " was dropped";
            const int64_t nBefore = row.score;
            std::vector<Bytes> out = devAnswers();
            for (Bytes& a : out) {
                CJixSpinData d;
                if (a.size() < 18 + CJixSpinData::kSize || a[17] == 0 ||
                    !CJixSpinData::ReadWhole(a.data() + 18, a.size() - 18, d))
                    continue;
                // The dev server booked the win with the spin data: the model books it now or
                // later.
                const int64_t nBooked = int64_t(row.score) - nBefore;
                row.score = uint32_t(nBefore);
                m_spin = {};
                m_spin.open = true;
                m_spin.win = d.PendingWin > 0 ? d.PendingWin : 0;
                if (m_books.at == Books::kWithSpinData || m_spin.win == 0 || nBooked == 0)
                    Book(row, ledger);
                Put(a, 13, row.score);
                if (m_spin.win > 0 && !m_bPlayed) {
                    m_bPlayed = true;
                    m_bPlaying = m_interruption != Interruption::kNone;
                }
            }
            return out;
        }
        case netmsg::MsgJixSpinEnd:
            if (m_spin.open && m_spin.voided)
                return refused();
            if (m_bPlaying && m_interruption == Interruption::kReenterBeforeEnd && !m_spin.ended) {
                m_bPlaying = false;
                m_bDeaf = true;
                return {};
            }
            if (m_spin.open) {
                m_spin.ended = true;
                if (m_books.at == Books::kAtSpinEnd)
                    Book(row, ledger);
            }
            return devAnswers();
        case netmsg::MsgJixGameFin: {
            if (m_bPlaying && m_spin.open && m_interruption != Interruption::kReenterBeforeEnd &&
                m_interruption != Interruption::kLateAfterReenter) {
                // The game finish never reaches the server.
                m_bLosing = m_interruption == Interruption::kLeftAndTakenAgain;
                m_bCutNext = m_interruption == Interruption::kCutOwedFinish;
                m_bPlaying = false;
                m_bDeaf = true;
                return {};
            }
            std::vector<Bytes> out;
            if (m_spin.open && (m_spin.voided || m_spin.settled)) {
                m_spin = {};
                out = refused();
            } else {
                Finish(row, ledger);
                out = devAnswers();
            }
            if (m_bPlaying && m_interruption == Interruption::kLateAfterReenter) {
                // Its answer waits, and the server takes no other request before the enter.
                m_bPlaying = false;
                m_bDeaf = true;
                m_late = std::move(out);
                return {};
            }
            if (m_bCutNext) {
                m_bCutNext = false;
                for (Bytes& a : out)
                    a.resize(std::min<size_t>(a.size(), 5));
            }
            return out;
        }
        case netmsg::MsgJixEnter:
            if (m_bLosing)
                return {};
            m_bDeaf = false;
            if (m_spin.open && m_spin.ended && m_books.settledAtEnter && !m_spin.settled) {
                Book(row, ledger);
                m_spin.settled = true;
            } else if (m_spin.open && !m_spin.ended && m_books.voidsUnfinished && !m_spin.voided) {
                if (m_spin.booked) {
                    row.score = uint32_t(int64_t(row.score) - m_spin.nBooked);
                    ledger.Won(-m_spin.nBooked);
                }
                m_spin.booked = true;
                m_spin.voided = true;
            }
            return devAnswers();
        default:
            return devAnswers();
        }
    }

private:
    struct Spin {
        bool open = false;     // granted, not finished
        bool ended = false;    // its spin end taken
        bool booked = false;   // its win on the score
        bool settled = false;  // booked at an enter: its game finish is refused
        bool voided = false;   // taken back at an enter: its spin end and game finish refused
        int64_t win = 0;
        int64_t nBooked = 0;  // what booking it added to the score (capped)
    };
    static void Put(Bytes& a, size_t at, uint32_t v)
    {
        for (size_t i = 0; i < 4 && at + i < a.size(); ++i)
            a[at + i] = uint8_t(v >> (8 * i));
    }
    void Book(devserver::answers::MachineRow& row, cycle_check::Ledger& ledger)
    {
        if (m_spin.booked)
            return;
        m_spin.booked = true;
        const int64_t nAfter = std::min<int64_t>(int64_t(row.score) + m_spin.win, CDemo::kScoreCap);
        m_spin.nBooked = std::max<int64_t>(nAfter - int64_t(row.score), 0);
        row.score = uint32_t(int64_t(row.score) + m_spin.nBooked);
        ledger.Won(m_spin.nBooked);
    }
    void Finish(devserver::answers::MachineRow& row, cycle_check::Ledger& ledger)
    {
        if (m_spin.open)
            Book(row, ledger);
        m_spin = {};
    }

    Books m_books;
    Interruption m_interruption;
    bool m_bPlayed = false;   // the interruption was chosen for a spin
    bool m_bPlaying = false;  // and is still to play on it
    bool m_bCutNext = false;  // the next game finish's answer is cut after its key
    bool m_bLosing = false;
    bool m_bDeaf = false;  // a request was lost: none reaches the server until an enter
    Spin m_spin;
    std::vector<Bytes> m_late;
    std::string m_failure;
};

}  // namespace jix_cycle
