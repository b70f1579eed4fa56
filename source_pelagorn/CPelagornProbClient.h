#pragma once
// The Pelagorn game's side of its conversation with the server (messages 34 to 43): the machine
// key, which requests await their answers (the shared CGameRequests), the spin cycle's state
// bytes, and the last accepted spin record.
//
// A spin cycle: 38 out -> 38 in (held, open) -> the reels run; 42 once when they stop; 39 while
// results are wanted -> 39 in (next event) or a refused/empty 39 -> 40 once -> 40 in (end
// confirmed) -> 43 -> 43 in (held and open cleared) -> a new 38 may go out.
//
// Every answer is taken only while its request is outstanding; any other is logged and changes
// nothing. 40 goes out once per cycle, and its answer confirms the spin end whenever it comes
// (also after a later accepted 39). A refused (or unsent) 40 or 43 is sent again once
// CGameRequests::kRetryDelayMs of game time has passed (Process); once given up the link asks to
// enter the machine again (34) to take its state anew. A refused 36, 38 or 41 is asked again no
// sooner either; once given up the game stops asking and auto play, and tells the player (a
// press of the player's asks again). A request unanswered for CGameRequests::kAnswerWaitMs also
// makes the link enter the machine again. While that answer is awaited no spin, coin drop or
// coin-in goes out (a coin drop's answer is still taken: the server charged the coin); a complete
// answer 34 starts a fresh cycle, but carries on a granted spin's cycle (its reels stop, its
// results, 40 and 43 go out) and keeps a confirmed spin's 43 owed; a short one, an unsent request
// or no answer in time loses the machine: the game tells the player and may be changed. A
// machine that would be entered again a fourth time since a spin cycle last finished (43
// accepted) or the player last pressed is lost too, whatever else was answered between, so a
// server that never lets a cycle finish, silent or refusing, never holds the player in a loop of
// re-enters.

#include <cstdint>

#include "CGameRequests.h"
#include "CPelagornRecords.h"
#include "CPelagornSender.h"

class CPelagornLinkHost;

class CPelagornProbClient {
public:
    static constexpr uint32_t kTicketOutIntervalMs = 1500;
    // Item hits kept while they cannot go out; one more drops the oldest (logged).
    static constexpr uint8_t kMaxKeptItemHits = 16;

    CPelagornProbClient(CPelagornLinkHost* pHost, CPelagornSender* pSender);
    virtual ~CPelagornProbClient() = default;
    CPelagornProbClient(const CPelagornProbClient&) = delete;
    CPelagornProbClient& operator=(const CPelagornProbClient&) = delete;

    void SetKey(int32_t iKind, int32_t iMachine);
    void SetSender(CPelagornSender* pSender) { m_pSender = pSender; }
    bool HasKey() const;

    // Requests; each returns whether it was sent. One that cannot go out now is not lost: the
    // first enter awaits its answer all the same (the answer wait enters the machine again), a
    // result (39) is sent again after the refusals' delay, and item hits are kept in order and
    // sent once the machine is back (at that pace after a failed send). Counted as refusals, they
    // end, like refused requests, with the machine entered again or the player told.
    bool RequestEnter();
    // Refused while a coin-in is pending unless forced.
    bool RequestCoinIn(bool bForce);
    // The scene has checked its own conditions.
    bool RequestCoinDrop();
    // True when it went out now (it is kept otherwise).
    bool RequestItemHit(const CPelagornItemHit& hit);
    // Neither spin data held nor a spin-data request pending.
    bool RequestSpinData();
    // The reels want a result: only while none is pending.
    bool RequestResult();
    // The reels stopped: once per cycle.
    bool RequestReelsStopped();
    // The spin end was confirmed, spin data is held and no game-fin is pending (nor waiting to
    // be sent again after a refusal).
    bool RequestGameFin();
    // Every tick while COMM_GIFT >= 1: at most one try per kTicketOutIntervalMs of game time; a
    // try while the previous answer is not in sends nothing.
    bool RequestTicketOut(int32_t iCommGift);
    // Restarts the ticket-out interval (a gift-out just started).
    void StampTicketOut() { m_dwTicketStamp = Now(); }
    // Sends a refused 40 or 43, an unsent 39 and kept item hits once their delay has passed;
    // enters the machine again when an answer is overdue; ends an unanswered re-enter.
    void Process();
    // A press of the player's (auto play on): given-up requests may be asked again, at once.
    void PlayerPressed() { m_Requests.PlayerPressed(); }
    // The request awaits its answer.
    bool IsPending(PelagornRequest request) const
    {
        return m_Requests.Outstanding(static_cast<uint16_t>(request));
    }
    // An answer of this message id would be taken now.
    bool Awaits(uint16_t wId) const
    {
        return m_Requests.Awaits(wId, static_cast<uint16_t>(PelagornRequest::Enter));
    }
    // Re-entering after a give-up or an overdue answer, the machine lost or the connection gone:
    // the game neither spins nor buys coins.
    bool IsHalted() const { return m_Requests.Halted(); }
    bool IsLost() const { return m_Requests.Lost(); }
    // The machine holds nothing the player can play on: lost, or a request given up (not while
    // the machine is being entered again). The machine may be changed.
    bool IsStopped() const
    {
        return m_Requests.Lost() || (m_Requests.GivenUp() && !m_Requests.Reentering());
    }

    // Answers; each returns whether it was taken (its request was outstanding).
    bool OnEnter(const CPelagornEnterRecord& record);
    bool OnCoinIn(int32_t iCredit);
    bool OnCoinDrop(bool bOk, const CPelagornCoinDropRecord& record);
    bool OnItemHit(bool bOk, const CPelagornItemRecord& record);
    bool OnSpinData(bool bOk, const CPelagornSpinRecord& record);
    // record is null when the answer carried none.
    bool OnSpinResult(bool bOk, const CPelagornResultRecord* pRecord);
    bool OnSpinEnd(bool bOk);
    // Answer 40 cut short: neither accepted nor refused (a carried spin is not voided by it).
    bool OnSpinEndCut();
    bool OnTicketOut(bool bOk, const CPelagornTicketOutRecord& record);
    bool OnGameFin(bool bOk, const CPelagornGameFinRecord& record);
    // Answer 43 cut short: neither accepted nor refused.
    bool OnGameFinCut();

    CPelagornLinkHost* m_pHost;
    int32_t m_iKind = -1;
    int32_t m_iMachine = -1;
    CGameRequests m_Requests{"Pelagorn"};
    uint8_t m_bSpinDataHeld = 0;
    uint8_t m_bSpinCycleOpen = 0;
    uint8_t m_bResultFailed = 0;
    uint8_t m_bSpinEndConfirmed = 1;
    uint8_t m_bSpinEndSent = 0;
    uint8_t m_bReelsStoppedSent = 0;
    // A refused (or unsent) 40 or 43, or an unsent 39, waits for its resend.
    uint8_t m_bSpinEndRetry = 0;
    uint8_t m_bGameFinRetry = 0;
    uint8_t m_bResultRetry = 0;
    // The confirmed spin's game finish (43) kept across a re-enter: sent once the machine is
    // back; refused, it was settled at the enter and ends the cycle.
    uint8_t m_bGameFinOwed = 0;
    // A granted spin's cycle whose end was not confirmed, carried across a re-enter: its reels,
    // results and spin end go on; the server refusing its spin end voided it at the enter.
    uint8_t m_bCycleCarried = 0;
    // Item hits not sent yet, oldest first.
    CPelagornItemHit m_aKeptItemHits[kMaxKeptItemHits] = {};
    uint8_t m_byKeptItemHits = 0;
    uint32_t m_dwTicketStamp = 0;
    CPelagornSpinRecord m_LastSpinData;

private:
    uint32_t Now() const;
    bool Send(PelagornRequest request, const CPelagornItemHit& hit = {});
    // Sends and marks the request outstanding.
    bool Ask(PelagornRequest request, const CPelagornItemHit& hit = {});
    // The answer's request was outstanding: it is no longer.
    bool Take(PelagornRequest request) { return m_Requests.Take(static_cast<uint16_t>(request)); }
    bool MayAsk(PelagornRequest request) const
    {
        return m_Requests.MayAsk(static_cast<uint16_t>(request), Now());
    }
    void SendSpinEnd();
    // Sends the kept item hits in order while they go out; one that does not counts as refused.
    void SendKeptItemHits();
    // A 40 or 43 was refused or could not be sent, or a 39 could not be sent: a resend after the
    // delay until it is given up, then the machine is entered again.
    void CycleRequestRefused(PelagornRequest request);
    // A 36, 38 or 41 was refused: asked again after the delay until it is given up, then the
    // player is told.
    void PlayRequestRefused(PelagornRequest request);
    // Asks to enter the machine once more (or loses it when that cannot help).
    void Reenter(const char* pszWhy);
    // The re-entered machine's state: the spin cycle starts afresh, but for a granted spin's
    // cycle, which is carried on, and a confirmed spin's game finish, which stays owed.
    void RestartCycle();
    // After the enter answer, a carried cycle asks again what the enter forgot: its spin end, or
    // the result its stopped reels wait for. An owed game finish goes out.
    void ResumeCycle();
    // A fresh game's first enter: a game finish the machine owed when it was left goes out.
    void TakeOwedDuty();
    // The server refused the spin end of a spin carried across an enter.
    void VoidCarriedSpin();
    // A held spin ended with no finish accepted: the meters the server holds (the machine row,
    // which its last whole answer wrote) stand, with no win shown.
    void ShowServerMeters();
    void LoseMachine();

    CPelagornSender* m_pSender;
};
