#pragma once
// The player's data asked again (8) for the money and gift tickets alone, as a check's server
// answers it: with its purse, and with machine rows as they stood at an older moment (a server's
// table may lag the game's own answers). An answer that carried the purse cut short owes the
// player the server's purse on the lobby's labels, which the lobby asks again for.
#include <cstdint>
#include <string>
#include <vector>

#include "Answers.h"
#include "cycle/game_cycle_check.h"

namespace cycle_check {

// Whether an answer that carries the player's money or gift tickets (a coin-in or a ticket-out of
// any game) came cut short of them.
inline bool PurseCut(const std::vector<uint8_t>& a)
{
    if (a.size() < 2)
        return false;
    switch (a[0] | a[1] << 8) {
    case 15:
    case 24:
    case 35:
    case 20:
    case 27:
    case 41: {
        const PurseCarried purse = PurseOf(a);
        return !purse.money && !purse.tickets;
    }
    default:
        return false;
    }
}

// The answer (9) to the player's data asked again: the server's purse, and `rows` as its table
// holds them.
inline std::vector<uint8_t> PurseAnswer(uint32_t dwMoney, uint32_t dwTickets,
                                        const devserver::answers::MachineTable& rows)
{
    return devserver::answers::UserInfo(u"player", dwMoney, dwTickets, rows);
}

// A purse answer cut short, judged by what follows: within kAskedMs of game time the player's data
// is answered again (Answered), or the lobby's labels show the server's purse anyway.
class PurseOwed {
public:
    static constexpr uint32_t kAskedMs = Wire::kTellMs;

    void Cut(uint32_t dwNow)
    {
        if (m_bOwed)
            return;
        m_bOwed = true;
        m_dwCutAt = dwNow;
    }
    void Answered() { m_bOwed = false; }
    // Every frame, with what the player sees and the server's purse: the failure, empty when none.
    std::string Look(uint32_t dwNow, const View& shown, int64_t nMoney, int64_t nTickets,
                     const Wire& wire)
    {
        if (!m_bOwed || dwNow - m_dwCutAt < kAskedMs)
            return {};
        m_bOwed = false;
        View server;
        Add(server, "money label", Thousands(nMoney));
        Add(server, "ticket label", Thousands(nTickets));
        const std::string diff = DiffFromServer(server, shown);
        if (diff.empty())
            return {};
        return "an answer carrying the money or gift tickets came cut short (at " +
               std::to_string(m_dwCutAt) + ") and " + std::to_string(kAskedMs) +
               " ms later the lobby still shows other than the server's purse (server->shown): " +
               diff + wire.History();
    }

private:
    bool m_bOwed = false;
    uint32_t m_dwCutAt = 0;
};

}  // namespace cycle_check
