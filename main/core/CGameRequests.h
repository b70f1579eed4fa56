#pragma once
// Which of a machine's game requests await their answers, and how often a refused or unanswered
// request may be asked again. One per game link; the three games run a server answer one way:
// - an answer is taken only while its request is outstanding, else it is logged and ignored;
// - a refused request is asked again no faster than once a second of game time and at most
//   kMaxRefusals times in a row, then it is given up until the player presses again;
// - a request unanswered for kAnswerWaitMs, or one the game gave up on where asking again cannot
//   help, makes the game ask once to enter the machine again; a re-enter that succeeds starts the
//   machine's requests afresh. The machine is lost, and the player may change it, when a re-enter
//   fails (not sent, refused or short, unanswered), or when it would be the (kMaxReenters + 1)th
//   since a spin cycle last finished or the player last pressed. Answers taken between re-enters
//   do not end that count: a server that grants a spin and then never lets its cycle finish would
//   otherwise hold the machine in a loop of re-enters for ever;
// - once the connection is gone, nothing more is asked, resent or waited for: a request that
//   could not go out, or whose answer cannot come, is neither refused nor given up.
// Several requests of one id may be under way at once (SentAnother): each awaits its own answer,
// the answers end them oldest first, and the oldest's wait is the one that runs.
// Times are the game's own clock in ms (32-bit, wrapping); ids are the game's request message ids.

#include <array>
#include <cstddef>
#include <cstdint>

#include "CMachineDuty.h"

class CGameRequests {
public:
    static constexpr uint32_t kRetryDelayMs = 1000;
    static constexpr uint8_t kMaxRefusals = 3;
    static constexpr uint32_t kAnswerWaitMs = 15000;
    static constexpr uint8_t kMaxReenters = 3;
    static constexpr size_t kMaxIds = 16;
    // Send times kept for the requests under way, all ids together. Every id's oldest has one;
    // one id keeps at most kMaxTimedSends - kMaxIds, and its requests past them wait from the
    // newest time it kept.
    static constexpr size_t kMaxTimedSends = 256;

    // pszGame names the game in the log lines (a string literal).
    explicit CGameRequests(const char* pszGame);

    // The machine's key: its duty record (g_MachineDuties) is the one kept for that key.
    void SetMachine(int32_t nKind, int32_t nMachine)
    {
        m_nKind = nKind;
        m_nMachine = nMachine;
        m_pDuty = &g_MachineDuties.Of(nKind, nMachine);
    }
    // What the machine owes the server; it outlives this book (and the game that holds it).
    CMachineDuty& Duty() { return *m_pDuty; }
    const CMachineDuty& Duty() const { return *m_pDuty; }

    // The request went out at dwNow: it awaits its answer. Sent again while it awaits, it is the
    // same request asked again: one answer ends it, and its wait still runs from its first send.
    void Sent(uint16_t wId, uint32_t dwNow);
    // One more request of the id went out at dwNow, beside those of it that await their answers:
    // it awaits an answer of its own and waits from its own send (see kMaxTimedSends). At most
    // 255 of an id are counted.
    void SentAnother(uint16_t wId, uint32_t dwNow);
    bool Outstanding(uint16_t wId) const { return Underway(wId) > 0; }
    // Requests of the id that await their answers.
    uint8_t Underway(uint16_t wId) const;
    // An answer of wId would be taken now: its request is outstanding, or it is the enter answer
    // (wEnterId) a re-enter awaits.
    bool Awaits(uint16_t wId, uint16_t wEnterId) const
    {
        return Outstanding(wId) || (wId == wEnterId && m_bReentering);
    }
    bool AnyOutstanding() const;
    // An answer arrived: true, and the oldest request of the id no longer awaited, when one
    // was; otherwise the answer is logged as nobody's and false returned (the caller changes
    // nothing).
    bool Take(uint16_t wId);
    // The game's spin cycle finished (its closing request accepted): the re-enters are counted
    // afresh.
    void CycleFinished() { m_byReentersSinceCycle = 0; }

    // A taken answer refused its request: true while it may be asked again (after
    // kRetryDelayMs), false once it was refused kMaxRefusals times in a row (given up). Without
    // a connection nothing is counted, and true is returned.
    bool Refused(uint16_t wId, uint32_t dwNow);
    // A taken answer accepted its request: its run of refusals ends.
    void Accepted(uint16_t wId);
    // Not given up, and kRetryDelayMs passed since its last refusal.
    bool Paced(uint16_t wId, uint32_t dwNow) const;
    // Not outstanding, and paced.
    bool MayAsk(uint16_t wId, uint32_t dwNow) const;
    bool GivenUp() const;
    // A press of the player's asks again: give-ups and refusal runs are cleared, and the
    // re-enters are counted afresh.
    void PlayerPressed();

    // Some request has waited kAnswerWaitMs or more for its answer (of an id's requests, the
    // oldest).
    bool Overdue(uint32_t dwNow) const;
    // An answer of wId changes the server's books whenever it is given (a charge): the request
    // still awaits it while the machine is entered again, though its wait no longer runs. The
    // enter answer forgets it as it does every request.
    void AnsweredAcrossReenter(uint16_t wId);
    // The game sent (bSent) or failed to send its enter request after an overdue answer or a
    // give-up. Outstanding requests are forgotten (but those answered across a re-enter). False
    // when the machine is lost instead: the request was not sent, or the re-enters are spent
    // (ReentersSpent).
    bool BeginReenter(bool bSent, uint32_t dwNow);
    bool Reentering() const { return m_bReentering; }
    // Entered again kMaxReenters times since a cycle finished or the player pressed: a further
    // re-enter would lose the machine (a game that knows it need not send the enter request).
    bool ReentersSpent() const { return m_byReentersSinceCycle >= kMaxReenters; }
    // An enter answer: false when no re-enter awaited it (the caller handles it as it would any
    // enter answer). A complete answer starts afresh; an incomplete one loses the machine.
    bool TakeReenter(bool bComplete);
    // The machine is lost (a first enter answered short holds no state either).
    void Lose(const char* pszWhy);
    // True once, when a re-enter has waited kAnswerWaitMs: the machine is lost.
    bool ReenterExpired(uint32_t dwNow);
    bool Lost() const { return m_bLost; }
    // The connection to the server is gone (for good: the program ends).
    void ConnectionLost() { m_bDisconnected = true; }
    // Re-entering, lost or without a connection: the game neither spins nor buys.
    bool Halted() const { return m_bReentering || m_bLost || m_bDisconnected; }

    // The machine is entered afresh: everything is cleared but the machine's duty.
    void Reset();

private:
    struct Entry {
        uint16_t wId = 0;
        bool bUsed = false;
        bool bGivenUp = false;
        bool bAcrossReenter = false;
        uint8_t byRefusals = 0;
        uint8_t byUnderway = 0;  // requests awaiting answers
        uint32_t dwRefusedAt = 0;
    };
    struct SendTime {
        uint16_t wId = 0;
        uint32_t dwAt = 0;
    };

    Entry* Find(uint16_t wId);
    const Entry* Find(uint16_t wId) const;
    // The entry of wId, made on first use; null (logged) past kMaxIds ids.
    Entry* Slot(uint16_t wId);
    // The entry of wId, its send times ahead of dwNow (the clock set back) moved to dwNow, so
    // that no wait is one that never ends; null past kMaxIds ids.
    Entry* Sending(uint16_t wId, uint32_t dwNow);
    // Keeps the send time of a request of wId going out at dwNow (bOldest: the only one of wId
    // under way, which always has room).
    void KeepSendTime(uint16_t wId, uint32_t dwNow, bool bOldest);
    // bKeepAcrossReenter: the requests answered across a re-enter still await their answers.
    void ForgetOutstanding(bool bKeepAcrossReenter);
    void ClearRefusals();

    const char* m_pszGame;
    int32_t m_nKind = -1;
    int32_t m_nMachine = -1;
    std::array<Entry, kMaxIds> m_Entries{};
    // The send times of the requests under way, in send order: each id's oldest first.
    std::array<SendTime, kMaxTimedSends> m_SendTimes{};
    size_t m_nSendTimes = 0;
    bool m_bReentering = false;
    uint8_t m_byReentersSinceCycle = 0;
    bool m_bLost = false;
    bool m_bDisconnected = false;
    uint32_t m_dwReenterAt = 0;
    // A book without a key keeps its own record.
    CMachineDuty m_KeylessDuty;
    CMachineDuty* m_pDuty = &m_KeylessDuty;
};
