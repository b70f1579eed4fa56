#include "CMorvaneLink.h"

#include "CMorvaneLinkHost.h"
#include "CMorvaneOwner.h"
#include "CMorvaneSender.h"
#include "CXLog.h"
#include "MachineTable.h"

CMorvaneLink::CMorvaneLink(CMorvaneLinkHost* host) : m_pHost(host)
{
    if (CMorvaneOwner* owner = host->GetOwner()) {
        m_nKind = owner->GetMorvaneKind();
        m_nMachineNo = owner->GetMorvaneMachineNo();
    }
    m_Requests.SetMachine(m_nKind, m_nMachineNo);
}

bool CMorvaneLink::Send(uint16_t request)
{
    if (!m_pHost->Networked() || !m_pSender)
        return false;
    // While the machine is entered again (or lost) only the enter request goes out.
    if (m_Requests.Halted() && request != kEnter)
        return false;
    return m_pSender->Send(static_cast<MorvaneRequest>(request), static_cast<uint8_t>(m_nKind),
                           static_cast<uint16_t>(m_nMachineNo));
}

bool CMorvaneLink::SendAwaited(uint16_t request)
{
    const bool sent = Send(request);
    if (sent)
        m_Requests.Sent(request, m_pHost->Now());
    return sent;
}

bool CMorvaneLink::ReqEnter()
{
    const bool sent = SendAwaited(kEnter);
    // A first enter that could not go out awaits its answer all the same: the answer wait asks
    // for the machine once more, and then tells the player.
    if (!sent && !m_byEntered && m_pHost->Networked())
        m_Requests.Sent(kEnter, m_pHost->Now());
    return sent;
}

bool CMorvaneLink::ReqCoinIn(bool force)
{
    if (CoinInPending() && !force)
        return false;
    return SendAwaited(kCoinIn);
}

bool CMorvaneLink::ReqSpinData()
{
    return SendAwaited(kSpinData);
}

bool CMorvaneLink::MayAskSpinData() const
{
    const uint32_t now = m_pHost->Now();
    // The spin data asked for just before the machine was entered again (its answer forgotten)
    // is not asked for anew within the second.
    if (m_byReentered && now - m_dwReenteredAt < CGameRequests::kRetryDelayMs)
        return false;
    return m_Requests.MayAsk(kSpinData, now);
}

bool CMorvaneLink::ReqTicketOut()
{
    if (!m_Requests.MayAsk(kTicketOut, m_pHost->Now()))
        return false;
    return SendAwaited(kTicketOut);
}

bool CMorvaneLink::ReqSpinDone()
{
    m_bySpinDoneSent = 1;
    return Send(uint16_t(MorvaneRequest::SpinDone));
}

bool CMorvaneLink::ReqSpinEnd()
{
    SpinEnd = 0;
    m_bySpinEndReq = 1;
    // A request the connection did not take is asked again by the step.
    const bool sent = SendAwaited(kSpinEnd);
    m_bySpinEndRetry = sent ? 0 : 1;
    if (sent)
        m_Requests.Duty().SpinEndSent();
    return sent;
}

bool CMorvaneLink::ReqGameFin()
{
    // A game finish follows its spin's accepted end: while the spin end awaits its answer or is
    // to be asked again (refused, cut, or carried across a re-enter), the finish waits and the
    // step sends it once accepted.
    if (!SpinEnd) {
        m_byGameFinRetry = 1;
        return false;
    }
    const bool sent = SendAwaited(kGameFin);
    m_byGameFinRetry = sent ? 0 : 1;
    return sent;
}

bool CMorvaneLink::ReqDoubleUp()
{
    return Send(uint16_t(MorvaneRequest::DoubleUp));
}

bool CMorvaneLink::ReqPerformanceValue(int32_t stage, int32_t choice)
{
    if (!m_pHost->Networked() || !m_pSender || m_Requests.Halted())
        return false;
    const bool sent = m_pSender->SendPerformanceValue(static_cast<uint8_t>(m_nKind),
                                                      static_cast<uint16_t>(m_nMachineNo),
                                                      static_cast<uint32_t>(stage), choice ? 1 : 0);
    if (sent)
        m_Requests.Sent(kValue, m_pHost->Now());
    return sent;
}

bool CMorvaneLink::ReqPerformanceEnd()
{
    return Send(uint16_t(MorvaneRequest::PerformanceEnd));
}

void CMorvaneLink::Step()
{
    if (!m_pHost->Networked() || m_Requests.Lost())
        return;
    const uint32_t now = m_pHost->Now();
    if (m_byReentered && now - m_dwReenteredAt >= CGameRequests::kRetryDelayMs)
        m_byReentered = 0;
    if (m_Requests.Reentering()) {
        if (m_Requests.ReenterExpired(now))
            m_pHost->OnMachineLost();
        return;
    }
    if (m_Requests.Overdue(now)) {
        // A game finish under way is forgotten with the rest; a cycle carried across the enter
        // asks it again.
        if (GameFinRequested())
            m_byGameFinRetry = 1;
        // A machine entered again too often with no cycle finished is lost without another 23.
        const bool sent = !m_Requests.ReentersSpent() && Send(kEnter);
        if (!m_Requests.BeginReenter(sent, now))
            m_pHost->OnMachineLost();
        return;
    }
    if (m_bySpinEndRetry && m_Requests.MayAsk(kSpinEnd, now))
        ReqSpinEnd();
    if (m_byGameFinRetry && m_Requests.MayAsk(kGameFin, now))
        ReqGameFin();
}

void CMorvaneLink::PlayerPressed()
{
    m_Requests.PlayerPressed();
}

bool CMorvaneLink::Refuse(uint16_t request)
{
    if (m_Requests.Refused(request, m_pHost->Now()))
        return true;
    m_pHost->OnRequestsGivenUp();
    return false;
}

void CMorvaneLink::OnAnsPerformanceValue(uint32_t index, int32_t value, int32_t flag,
                                         int32_t amount)
{
    // A card nobody asked for would change the win and the score though no card was played.
    if (!m_Requests.Take(kValue))
        return;
    m_pHost->AnsPerformanceValue(index, value, flag, amount);
}

void CMorvaneLink::OnAnsPerformanceRefused()
{
    if (!m_Requests.Take(kValue))
        return;
    m_pHost->AnsPerformanceRefused();
}

void CMorvaneLink::RefreshMachine()
{
    const CMachineState* row = g_MachineTable.Find(m_nKind, m_nMachineNo);
    if (!row)
        return;
    m_pHost->TakeCredit(row->m_nCredit);
    m_pHost->TakeScore(row->m_nScore);
}

namespace {

bool TakeRecord(const uint8_t* data, size_t size, CMorvaneSpinData& into, const char* function)
{
    if (!ReadMorvaneSpinData(data, size, into)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, function, __LINE__,
                                "spin record out of range refused.");
        return false;
    }
    // The reels wait for a fever flag of 1 or 0; any other value would hold the spin for good.
    if (ClearStrayFeverFlags(into))
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, function, __LINE__,
                                "fever flag other than 0 or 1 read as 0.");
    return true;
}

}  // namespace

void CMorvaneLink::OnAnsEnter(const uint8_t* record, size_t size)
{
    // A lost machine stays lost: a late answer would start the time base and show a credit on a
    // machine that asks for nothing.
    if (m_Requests.Lost()) {
        CX_LOG_ERROR("CMorvaneLink::OnAnsEnter",
                     "enter answer for machine %d/%d after it was lost ignored", m_nKind,
                     m_nMachineNo);
        return;
    }
    // Only a whole record in range is the machine's state.
    CMorvaneSpinData fresh;
    auto complete = [&] {
        return record && size >= CMorvaneSpinData::kSize &&
               TakeRecord(record, size, fresh, "CMorvaneLink::OnAnsEnter");
    };
    if (m_Requests.Reentering()) {
        // The machine's state after an answer that never came: the spin cycle starts afresh
        // from it, or the machine is lost when the state cannot be read.
        const bool taken = complete();
        m_Requests.TakeReenter(taken);
        if (!taken) {
            m_pHost->OnMachineLost();
            return;
        }
        // A game's first enter answered only once it was asked again: the game holds nothing of
        // the machine yet, so it takes what the machine owes as any first enter does.
        if (!m_byEntered) {
            TakeFirstEnter(fresh);
            return;
        }
        if (m_Requests.Duty().SpinUnderway()) {
            CarrySpin(fresh);
            return;
        }
        m_Record = fresh;
        m_byReentered = 1;
        m_dwReenteredAt = m_pHost->Now();
        // A spin whose end the server confirmed (26 accepted) still owes its game finish (33):
        // the cycle stays played until that is answered, so no new spin starts before it.
        m_byGameFinOwed = SpinDataRecved && m_bySpinEndReq && SpinEnd;
        TakeOwedGameFin();
        RefreshMachine();
        m_pHost->OnReentered();
        Entered();
        // The machine is back: the owed game finish goes out now.
        if (m_byGameFinOwed)
            ReqGameFin();
        return;
    }
    // Once entered, an enter answer inside the machine's play (nobody asked for it) would replace
    // the running spin's record.
    if (m_byEntered && !m_Requests.Take(kEnter))
        return;
    if (!complete()) {
        // Not the machine's state: a first enter waits on as if no answer had come (asked once
        // more after the answer wait); a later one leaves the machine as it stands.
        CX_LOG_ERROR("CMorvaneLink::OnAnsEnter",
                     "short or malformed enter answer for machine %d/%d not taken", m_nKind,
                     m_nMachineNo);
        return;
    }
    if (!m_byEntered) {
        if (m_Requests.Outstanding(kEnter))
            m_Requests.Take(kEnter);
        TakeFirstEnter(fresh);
        return;
    }
    m_Record = fresh;
    RefreshMachine();
    m_pHost->ApplySpinData(true);
    Entered();
}

void CMorvaneLink::TakeFirstEnter(const CMorvaneSpinData& fresh)
{
    // A game built afresh for a machine taken again owes what the machine owed when it was left:
    // a granted spin's cycle that ran then (its reels went with the game that showed them, but
    // the server expects its spin end and game finish), or a confirmed spin's game finish, which
    // goes out once the machine is back.
    if (m_Requests.Duty().SpinUnderway()) {
        m_Record = fresh;
        SpinDataRecved = 1;
        playing = 1;
        CarrySpin(fresh);
        m_pHost->ApplySpinData(true);
        ReqSpinEnd();
        ReqGameFin();
        return;
    }
    m_byGameFinOwed = m_Requests.Duty().FinishOwed();
    TakeOwedGameFin();
    m_Record = fresh;
    RefreshMachine();
    m_pHost->ApplySpinData(true);
    Entered();
    if (m_byGameFinOwed)
        ReqGameFin();
}

void CMorvaneLink::CarrySpin(const CMorvaneSpinData& entered)
{
    CX_LOG_SYSTEM("CMorvaneLink::CarrySpin", "granted spin carried across the enter. [%d:%d]",
                  m_nKind, m_nMachineNo);
    m_EnterRecord = entered;
    m_bySpinCarried = 1;
    // A spin end that went out before the enter with no accepting answer taken may have confirmed
    // the spin at the server, which may then have settled it at the enter.
    m_byEndAskedBeforeEnter = m_Requests.Duty().SpinEndAsked();
    // A server that books the win at the spin end holds it in the enter's score when it took a
    // 26 whose answer the enter forgot.
    if (const CMachineState* row = g_MachineTable.Find(m_nKind, m_nMachineNo);
        row && m_nWinUnbooked > 0 &&
        int64_t(row->m_nScore) - m_pHost->HeldScore() >= m_nWinUnbooked)
        m_nWinUnbooked = 0;
    // A spin end asked for and not confirmed is asked again; the game finish waits for it.
    if (m_bySpinEndReq && !SpinEnd)
        m_bySpinEndRetry = 1;
    RefreshMachine();
    m_pHost->OnSpinCarried();
    Entered();
}

void CMorvaneLink::DropVoidedSpin()
{
    CX_LOG_SYSTEM("CMorvaneLink::DropVoidedSpin",
                  "carried spin refused: voided at the enter. [%d:%d]", m_nKind, m_nMachineNo);
    m_byGameFinOwed = 0;
    TakeOwedGameFin();
    m_Record = m_EnterRecord;
    RefreshMachine();
    m_pHost->OnReentered();
}

void CMorvaneLink::TakeOwedGameFin()
{
    CMachineDuty& duty = m_Requests.Duty();
    // A spin whose end was not confirmed is not carried on: the enter answer's meters stand.
    if (!m_byGameFinOwed)
        duty.Finished();
    m_bySpinCarried = 0;
    SpinDataRecved = m_byGameFinOwed;
    playing = m_byGameFinOwed;
    SpinEnd = 1;
    m_bySpinEndReq = m_byGameFinOwed;
    m_nWinUnbooked = 0;
    m_bySpinDoneSent = 0;
    m_bySpinEndRetry = 0;
    m_byGameFinRetry = 0;
}

void CMorvaneLink::Entered()
{
    m_byEntered = 1;
    if (CMorvaneOwner* owner = m_pHost->GetOwner())
        owner->SetMorvaneActive();
}

bool CMorvaneLink::OnAnsCoinIn(bool accepted)
{
    if (!m_Requests.Take(kCoinIn))
        return false;
    if (const CMachineState* row = g_MachineTable.Find(m_nKind, m_nMachineNo))
        m_pHost->TakeCredit(row->m_nCredit);
    // A refused coin-in put no money in.
    if (accepted)
        if (CMorvaneOwner* owner = m_pHost->GetOwner())
            owner->AddMorvaneMoneyInserted(10000);
    return true;
}

void CMorvaneLink::OnAnsSpinData(bool granted, const uint8_t* record, size_t size)
{
    // A grant the game did not ask for would mark a spin as playing that never runs, and only the
    // end of a run spin clears that mark: the machine would never spin again.
    if (!m_Requests.Take(kSpinData))
        return;
    // A bad record counts as a refused answer: asked again at the refusals' pace. The meters a
    // refusal brought to the machine row are shown, as after any answer that carries them.
    if (!granted || !record || !TakeRecord(record, size, m_Record, "CMorvaneLink::OnAnsSpinData")) {
        RefreshMachine();
        Refuse(kSpinData);
        return;
    }
    m_Requests.Accepted(kSpinData);
    m_Requests.Duty().Granted();
    m_bySpinCarried = 0;
    // The score this answer carries holds the win when the server booked it with the grant (less
    // a bet played from the score); else it is booked at the game finish.
    m_nWinUnbooked = 0;
    if (const CMachineState* row = g_MachineTable.Find(m_nKind, m_nMachineNo)) {
        const int64_t paidFromScore =
            row->m_nCredit < m_pHost->HeldCredit() ? 0 : m_pHost->GetBet();
        const int64_t booked = int64_t(row->m_nScore) - m_pHost->HeldScore() + paidFromScore;
        if (m_Record.nWinAmount > 0 && booked < m_Record.nWinAmount)
            m_nWinUnbooked = m_Record.nWinAmount;
    }
    SpinDataRecved = 1;
    m_pHost->OnSpinGranted(m_Record.nWinAmount);
    RefreshMachine();
    m_bySpinEndReq = 0;
    playing = 1;
    m_bySpinDoneSent = 0;
    if (CMorvaneOwner* owner = m_pHost->GetOwner())
        owner->AddMorvaneTotals(m_pHost->GetBet(), m_Record.nWinAmount);
}

void CMorvaneLink::OnAnsSpinEnd(bool ok)
{
    if (!m_Requests.Take(kSpinEnd))
        return;
    if (!ok && m_bySpinCarried) {
        DropVoidedSpin();
        return;
    }
    if (!ok) {
        CX_LOG_ERROR("CMorvaneLink::OnAnsSpinEnd", "spin end refused");
        Refuse(kSpinEnd);
        m_bySpinEndRetry = 1;
        return;
    }
    m_Requests.Accepted(kSpinEnd);
    m_Requests.Duty().SpinEndAccepted();
    // A carried spin whose end the server may have confirmed before the enter owes its game
    // finish as one kept across the enter: refused, it was settled there.
    if (m_bySpinCarried && m_byEndAskedBeforeEnter)
        m_byGameFinOwed = 1;
    m_bySpinCarried = 0;
    SpinEnd = 1;
    m_pHost->OnSpinEnded();
}

void CMorvaneLink::OnAnsSpinEndCut()
{
    if (!m_Requests.Take(kSpinEnd))
        return;
    CX_LOG_ERROR("CMorvaneLink::OnAnsSpinEndCut", "spin end answer cut short; asked again");
    Refuse(kSpinEnd);
    m_bySpinEndRetry = 1;
}

void CMorvaneLink::OnAnsTicketOut(bool ok)
{
    // A ticket nobody asked for would count as paid on the deck though none was requested.
    if (!m_Requests.Take(kTicketOut))
        return;
    RefreshMachine();
    if (ok)
        m_Requests.Accepted(kTicketOut);
    m_pHost->OnTicketOut(ok);
    // A refused ticket is asked again at the refusals' pace; given up, the player is told.
    if (!ok)
        Refuse(kTicketOut);
}

void CMorvaneLink::OnAnsGameFin(bool ok)
{
    // A finish nobody asked for would end a spin the reels still run: the game would ask for
    // another spin's data inside the same cycle.
    if (!m_Requests.Take(kGameFin))
        return;
    if (!ok && m_byGameFinOwed) {
        // The game finish kept across a re-enter was settled when the machine was entered again:
        // the enter answer's meters stand, and the cycle is over. Its re-enters still count (no
        // finish was accepted).
        CX_LOG_SYSTEM("CMorvaneLink::OnAnsGameFin",
                      "owed game finish refused: settled at the enter. [%d:%d]", m_nKind,
                      m_nMachineNo);
        m_byGameFinOwed = 0;
        m_Requests.Duty().Finished();
        SpinDataRecved = 0;
        playing = 0;
        m_pHost->OnGameFin(true);
        return;
    }
    m_byGameFinOwed = 0;
    if (ok) {
        m_Requests.Duty().Finished();
        m_Requests.Accepted(kGameFin);
        m_Requests.CycleFinished();
        m_nWinUnbooked = 0;
        SpinDataRecved = 0;
        playing = 0;
    } else {
        CX_LOG_ERROR("CMorvaneLink::OnAnsGameFin", "game fin refused");
        Refuse(kGameFin);
        m_byGameFinRetry = 1;
    }
    // A refusal carries no meters, and the row may be older than the game's score: a double-up
    // card moves the score without writing the row, so taking it would lose the card's change.
    if (ok)
        RefreshMachine();
    m_pHost->OnGameFin(ok);
}

void CMorvaneLink::OnAnsGameFinCut()
{
    if (!m_Requests.Take(kGameFin))
        return;
    CX_LOG_ERROR("CMorvaneLink::OnAnsGameFinCut", "game fin answer cut short; asked again");
    Refuse(kGameFin);
    m_byGameFinRetry = 1;
    m_pHost->OnGameFin(false);
}
