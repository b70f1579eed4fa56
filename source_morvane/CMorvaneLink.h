#pragma once
// The Morvane game's side of the server: the machine key, the request and answer flags of the
// spin cycle and the last spin record from the server.

#include <cstdint>

#include "CGameRequests.h"
#include "CMorvaneSender.h"
#include "CMorvaneSpinData.h"

class CMorvaneLinkHost;

class CMorvaneLink {
public:
    // Kind and machine number are taken from the host's owner.
    explicit CMorvaneLink(CMorvaneLinkHost* host);

    // Requests; each is sent only while the owner is networked, and none but the enter request
    // while the machine is entered again or lost. Flags that guard a request are set only when it
    // was sent, so a request the connection refused goes out again later.
    bool ReqEnter();
    bool ReqCoinIn(bool force);
    bool ReqSpinData();
    bool ReqTicketOut();
    bool ReqSpinDone();
    bool ReqSpinEnd();
    bool ReqGameFin();
    bool ReqDoubleUp();
    // Id 30 for a double-up stage; sets the value-request byte when sent.
    bool ReqPerformanceValue(int32_t stage, int32_t choice);
    bool ReqPerformanceEnd();

    // Once per game step, and once per frame until the first enter answer starts the steps: a
    // refused spin end or game finish is asked again at its pace; a request unanswered for the
    // answer wait (the first enter included) makes the game enter the machine again, and an
    // unanswered enter loses the machine (the host is told).
    void Step();
    // The player switched auto play on: requests given up are asked again.
    void PlayerPressed();

    // What the game asks of the spin cycle: requests sent and not yet answered, and where the
    // round stands with the server.
    bool CoinInPending() const { return m_Requests.Outstanding(kCoinIn); }
    bool SpinDataRequested() const { return m_Requests.Outstanding(kSpinData); }
    // The spin data may be asked for now: not awaited, not given up, its pace kept.
    bool MayAskSpinData() const;
    bool SpinDataReceived() const { return SpinDataRecved != 0; }
    // The part of the granted spin's win that the server's score does not hold yet (a server that
    // books it at the game finish); a double-up card moves it with the win.
    int32_t WinUnbooked() const { return m_nWinUnbooked; }
    void SetWinUnbooked(int32_t win) { m_nWinUnbooked = win; }
    bool Playing() const { return playing != 0; }
    bool SpinDoneSent() const { return m_bySpinDoneSent != 0; }
    bool SpinEndRequested() const { return m_bySpinEndReq != 0; }
    // The server ended the last spin (or none was started).
    bool SpinEnded() const { return SpinEnd != 0; }
    bool ValueRequested() const { return m_Requests.Outstanding(kValue); }
    bool GameFinRequested() const { return m_Requests.Outstanding(kGameFin); }
    bool TicketOutRequested() const { return m_Requests.Outstanding(kTicketOut); }
    // Any of the spin-data, double-up card, ticket-out and game-fin requests awaits its answer.
    bool AwaitsAnswer() const
    {
        return SpinDataRequested() || ValueRequested() || TicketOutRequested() ||
               GameFinRequested();
    }
    // An answer of this message id would be taken now (the first enter answer always is, unless
    // the machine was lost).
    bool Awaits(uint16_t id) const
    {
        return m_Requests.Awaits(id, kEnter) ||
               (id == kEnter && !m_byEntered && !m_Requests.Lost());
    }
    // A request was refused too often, or the machine's state could not be taken again: the
    // player has been told and may change the machine.
    bool Stopped() const { return m_Requests.GivenUp() || m_Requests.Lost(); }
    // The machine's state could not be taken again: only choosing it again goes on.
    bool Lost() const { return m_Requests.Lost(); }
    // An enter awaits its answer, the machine's first or one asked again: its meters are on the
    // way.
    bool EnterUnderWay() const
    {
        return !m_Requests.Lost() &&
               (m_Requests.Reentering() || (!m_byEntered && m_Requests.Outstanding(kEnter)));
    }
    // Entering the machine again, lost, or no connection: the game neither spins nor asks.
    bool Halted() const { return m_Requests.Halted(); }
    // No connection any more: nothing is asked, resent or waited for.
    void ConnectionLost() { m_Requests.ConnectionLost(); }
    // The last spin record from the server.
    const CMorvaneSpinData& Record() const { return m_Record; }
    // Where requests go (borrowed; null sends nothing).
    void SetSender(CMorvaneSender* sender) { m_pSender = sender; }

    // Credit and score from the machine's row of the machine table (unchanged when the machine is
    // not in the table).
    void RefreshMachine();

    // Answers. Each is taken only while its request is outstanding; any other is logged and
    // changes nothing. Records are checked on receipt: a record whose stops or reel set are out of
    // range is refused (logged) and never reaches the game; a fever flag other than 0 or 1 is read
    // as 0 (logged).
    // The first enter answer of a machine not yet entered is taken whether or not its request
    // went out; none is taken once the machine was lost. Only a whole enter record in range is the
    // machine's state: a short or malformed answer to a re-enter loses the machine, and one to the
    // first enter is waited on as no answer.
    void OnAnsEnter(const uint8_t* record, size_t size);
    // accepted: the answer's code was 0 (only then was money inserted). False when not taken.
    bool OnAnsCoinIn(bool accepted);
    void OnAnsPerformanceValue(uint32_t index, int32_t value, int32_t flag, int32_t amount);
    void OnAnsPerformanceRefused();
    // `record` is null for a refused answer; a bad record counts as a refusal.
    void OnAnsSpinData(bool granted, const uint8_t* record, size_t size);
    // A refusal of a spin end carried across a re-enter means the server voided the spin.
    void OnAnsSpinEnd(bool ok);
    // A spin end's answer cut short: neither accepted nor refused; asked again as a refused one
    // is, never taken as the server voiding a carried spin (the answer to the one asked again
    // tells, after an enter too).
    void OnAnsSpinEndCut();
    void OnAnsTicketOut(bool ok);
    // A refusal of the game finish owed across a re-enter ends the cycle: the server settled it.
    void OnAnsGameFin(bool ok);
    // A game finish's answer cut short: neither accepted nor refused; asked again as a refused one
    // is, never taken as settled at the enter.
    void OnAnsGameFinCut();

private:
    static constexpr uint16_t kEnter = uint16_t(MorvaneRequest::Enter);
    static constexpr uint16_t kCoinIn = uint16_t(MorvaneRequest::CoinIn);
    static constexpr uint16_t kSpinData = uint16_t(MorvaneRequest::SpinData);
    static constexpr uint16_t kSpinEnd = uint16_t(MorvaneRequest::SpinEnd);
    static constexpr uint16_t kTicketOut = uint16_t(MorvaneRequest::TicketOut);
    static constexpr uint16_t kValue = uint16_t(MorvaneRequest::PerformanceValue);
    static constexpr uint16_t kGameFin = uint16_t(MorvaneRequest::GameFin);

    // The machine's state was taken from an enter answer: the owner's time base runs.
    void Entered();
    // The game's first enter answered whole: the machine's state, and what the machine owed
    // when a game before this one left it.
    void TakeFirstEnter(const CMorvaneSpinData& fresh);
    // The spin cycle after an enter answer: over, but for the game finish owed
    // (m_byGameFinOwed), which it waits for in its last step.
    void TakeOwedGameFin();
    // A re-enter's answer while a granted spin's cycle runs (its end not confirmed): the cycle
    // goes on with the granted record; the enter's meters are the server's, its record kept for
    // a server that voided the spin.
    void CarrySpin(const CMorvaneSpinData& entered);
    // The carried cycle refused: the server voided the spin at the enter. The enter's meters and
    // record stand, with no win shown.
    void DropVoidedSpin();
    bool Send(uint16_t request);
    // Sends a request whose answer is awaited: outstanding from now when it went out.
    bool SendAwaited(uint16_t request);
    // A taken answer refused: true while it may be asked again; false once given up (the host is
    // told).
    bool Refuse(uint16_t request);

    CMorvaneLinkHost* m_pHost;
    CMorvaneSender* m_pSender = nullptr;  // borrowed; null sends nothing
    int32_t m_nKind = -1;
    int32_t m_nMachineNo = 0;
    CGameRequests m_Requests{"Morvane"};
    uint8_t m_byEntered = 0;  // an enter answer was taken
    // Entered again after an answer that never came, less than a second ago (since the stamp).
    uint8_t m_byReentered = 0;
    uint32_t m_dwReenteredAt = 0;
    uint8_t SpinDataRecved = 0;
    uint8_t m_bySpinDoneSent = 0;
    uint8_t SpinEnd = 1;
    uint8_t m_bySpinEndReq = 0;
    uint8_t playing = 0;
    // A refused spin end or game finish waits to be asked again.
    uint8_t m_bySpinEndRetry = 0;
    uint8_t m_byGameFinRetry = 0;
    // The confirmed spin's game finish kept across an enter, a re-enter or the machine taken
    // again (sent once the machine is back; refused, it was settled at the enter); so too a
    // carried spin's once its end is accepted, when that end went out before the enter.
    uint8_t m_byGameFinOwed = 0;
    // A granted spin's cycle carried across a re-enter until its spin end is accepted; the
    // record the enter answer brought.
    uint8_t m_bySpinCarried = 0;
    // The carried spin's end went out before the enter with no accepting answer taken.
    uint8_t m_byEndAskedBeforeEnter = 0;
    CMorvaneSpinData m_EnterRecord;
    int32_t m_nWinUnbooked = 0;
    CMorvaneSpinData m_Record;
};
