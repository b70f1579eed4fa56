#pragma once
// The Morvane cycle check's server models: the dev server's play answers, with the books of a
// server that keeps them otherwise laid over them. A model says when a granted spin's win goes to
// the score (with the spin data, once its spin end is confirmed, or at its game finish), whether
// an enter settles a win whose spin end was confirmed (its game finish is then refused), and
// whether an enter voids a spin whose end was not confirmed (the win taken back, its cycle's
// later requests refused: the enter's meters stand) or keeps it (the cycle goes on after the
// enter). The dev server books with the spin data, settles nothing at an enter and keeps an
// unfinished spin.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Answers.h"
#include "ByteBuilder.h"
#include "cycle/cycle_ledger.h"
#include "cycle/game_cycle_check.h"

namespace morvane_cycle {

struct BooksModel {
    enum class BookAt { kSpinData, kSpinEnd, kGameFin };
    BookAt at = BookAt::kSpinData;
    bool bSettlesAtEnter = false;   // an enter settles a confirmed spin's win
    bool bVoidsUnfinished = false;  // an enter voids a spin whose end was not confirmed

    std::string Name() const
    {
        const char* when = at == BookAt::kSpinData  ? "books with the spin data"
                           : at == BookAt::kSpinEnd ? "books at the spin end"
                                                    : "books at the game finish";
        return std::string(when) + (bSettlesAtEnter ? ", settles at an enter" : "") +
               (bVoidsUnfinished ? ", voids an unfinished spin" : ", keeps an unfinished spin");
    }
};

// The dev server's own books.
inline constexpr BooksModel kDevServerBooks{};

// Every model, the dev server's first.
inline std::vector<BooksModel> AllBooksModels()
{
    std::vector<BooksModel> out;
    for (BooksModel::BookAt at : {BooksModel::BookAt::kSpinData, BooksModel::BookAt::kSpinEnd,
                                  BooksModel::BookAt::kGameFin})
        for (bool settles : {false, true})
            for (bool voids : {false, true})
                out.push_back({at, settles, voids});
    return out;
}

// One machine's books under a model, moved as the server answers each request: `answers` are the
// dev server's answers to `request`, rewritten here as the model's server sends them; `row` is the
// server's machine row (the dev server's books, moved back and forth by the model) and the ledger
// takes each win as the model books it.
class ModelBooks {
public:
    explicit ModelBooks(BooksModel model) : m_model(model) {}
    const BooksModel& Model() const { return m_model; }

    // Before the dev server answers: an enter voids or settles the cycle it interrupts; a request
    // of a voided cycle or a game finish already settled is refused (true, and `refusal` set).
    bool Refuses(uint16_t id, const devserver::Bytes& request, devserver::answers::MachineRow& row,
                 cycle_check::Ledger& ledger, devserver::Bytes& refusal)
    {
        if (id == 23 && m_cycle.bGranted) {
            if (!m_cycle.bConfirmed && m_model.bVoidsUnfinished) {
                if (m_cycle.bBooked) {
                    ledger.LostBack(std::min<int64_t>(row.score, m_cycle.nWin));
                    row.score -= std::min<uint32_t>(row.score, uint32_t(m_cycle.nWin));
                }
                m_cycle.bVoided = true;
            } else if (m_cycle.bConfirmed && m_model.bSettlesAtEnter && !m_cycle.bSettled) {
                Book(row, ledger);
                m_cycle.bSettled = true;
            }
            ++m_nEnters;
            return false;
        }
        const bool bOfCycle = id == 26 || id == 29 || id == 30 || id == 33;
        if (!bOfCycle || !m_cycle.bGranted || !(m_cycle.bVoided || (id == 33 && m_cycle.bSettled)))
            return false;
        devserver::ByteBuilder b;
        b.U16(id).Raw(std::span<const uint8_t>(request.data() + 2, 3)).U8(0);
        refusal = b.Take();
        if (id == 33)
            m_cycle = {};
        ++m_nRefused;
        return true;
    }

    // After the dev server answered (its answers rewritten in place).
    void Answered(uint16_t id, std::vector<devserver::Bytes>& answers,
                  devserver::answers::MachineRow& row, uint32_t scoreBefore,
                  cycle_check::Ledger& ledger)
    {
        for (devserver::Bytes& a : answers) {
            if (a.size() < 6)
                continue;
            if (id == 25 && a.size() >= 14 + 200 && a[13] != 0) {
                const int64_t nWin = int32_t(cycle_check::U32At(a, 14 + 44));
                m_cycle = {true, false, false, false, false, nWin};
                if (m_model.at == BooksModel::BookAt::kSpinData || nWin <= 0) {
                    m_cycle.bBooked = true;
                    ledger.Won(nWin);
                } else {
                    row.score -= std::min<uint32_t>(row.score, uint32_t(nWin));
                    Put(a, 9, row.score);
                }
            }
            if (id == 26 && a[5] != 0 && m_cycle.bGranted) {
                m_cycle.bConfirmed = true;
                if (m_model.at == BooksModel::BookAt::kSpinEnd)
                    Book(row, ledger);
            }
            if (id == 30 && a.size() >= 19 && a[5] != 0 && m_cycle.bGranted) {
                // A card moves the win it stakes: booked, the score as the dev server moved it;
                // not yet, the win to book (the dev server's move of the score undone).
                const int64_t nStake = int32_t(cycle_check::U32At(a, 15));
                if (m_cycle.bBooked) {
                    if (a[14] != 0)
                        ledger.Won(m_cycle.nWin);
                    else
                        ledger.LostBack(m_cycle.nWin);
                } else {
                    row.score = scoreBefore;
                }
                m_cycle.nWin = nStake;
            }
            if (id == 33 && a[5] != 0) {
                Book(row, ledger);
                m_cycle = {};
                if (a.size() >= 14)
                    Put(a, 10, row.score);
            }
        }
    }

    // The enters taken and the requests the model refused, for the report.
    int Enters() const { return m_nEnters; }
    int Refused() const { return m_nRefused; }

private:
    static void Put(devserver::Bytes& a, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            a[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
    // The cycle's win to the score, once.
    void Book(devserver::answers::MachineRow& row, cycle_check::Ledger& ledger)
    {
        if (!m_cycle.bGranted || m_cycle.bBooked || m_cycle.bVoided)
            return;
        m_cycle.bBooked = true;
        row.score += uint32_t(std::max<int64_t>(m_cycle.nWin, 0));
        ledger.Won(std::max<int64_t>(m_cycle.nWin, 0));
    }

    struct Cycle {
        bool bGranted = false;
        bool bConfirmed = false;
        bool bBooked = false;
        bool bSettled = false;
        bool bVoided = false;
        int64_t nWin = 0;
    };
    BooksModel m_model;
    Cycle m_cycle;
    int m_nEnters = 0;
    int m_nRefused = 0;
};

}  // namespace morvane_cycle
