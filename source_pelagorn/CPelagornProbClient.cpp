#include "CPelagornProbClient.h"

#include <algorithm>

#include "CPelagornLinkHost.h"
#include "CXLog.h"
#include "MachineTable.h"

namespace {

uint16_t Id(PelagornRequest request)
{
    return static_cast<uint16_t>(request);
}

}  // namespace

CPelagornProbClient::CPelagornProbClient(CPelagornLinkHost* pHost, CPelagornSender* pSender)
    : m_pHost(pHost), m_pSender(pSender)
{
    // The server charges a coin drop when it answers: one answered while the machine is entered
    // again still falls.
    m_Requests.AnsweredAcrossReenter(Id(PelagornRequest::CoinDrop));
}

void CPelagornProbClient::SetKey(int32_t iKind, int32_t iMachine)
{
    m_iKind = iKind;
    m_iMachine = iMachine;
    m_Requests.SetMachine(iKind, iMachine);
}

bool CPelagornProbClient::HasKey() const
{
    return m_iKind >= 0 && m_iKind <= 0xFF && m_iMachine >= 0 && m_iMachine <= 0xFFFF;
}

uint32_t CPelagornProbClient::Now() const
{
    return m_pHost ? m_pHost->GetTimeMs() : 0;
}

bool CPelagornProbClient::Send(PelagornRequest request, const CPelagornItemHit& hit)
{
    if (!m_pSender || !HasKey())
        return false;
    return m_pSender->Send(request, static_cast<uint8_t>(m_iKind),
                           static_cast<uint16_t>(m_iMachine), hit);
}

bool CPelagornProbClient::Ask(PelagornRequest request, const CPelagornItemHit& hit)
{
    if (!Send(request, hit))
        return false;
    // Several item hits may be under way at once, each awaiting its own answer.
    if (request == PelagornRequest::ItemHit)
        m_Requests.SentAnother(Id(request), Now());
    else
        m_Requests.Sent(Id(request), Now());
    return true;
}

bool CPelagornProbClient::RequestEnter()
{
    if (Ask(PelagornRequest::Enter))
        return true;
    CX_LOG_ERROR("CPelagornProbClient::RequestEnter",
                 "enter request not sent; asked again after the wait. [%d:%d]", m_iKind,
                 m_iMachine);
    m_Requests.Sent(Id(PelagornRequest::Enter), Now());
    return false;
}

bool CPelagornProbClient::RequestCoinIn(bool bForce)
{
    if (IsHalted() || (IsPending(PelagornRequest::CoinIn) && !bForce))
        return false;
    return Ask(PelagornRequest::CoinIn);
}

bool CPelagornProbClient::RequestCoinDrop()
{
    return !IsHalted() && MayAsk(PelagornRequest::CoinDrop) && Ask(PelagornRequest::CoinDrop);
}

bool CPelagornProbClient::RequestItemHit(const CPelagornItemHit& hit)
{
    if (m_byKeptItemHits == kMaxKeptItemHits) {
        CX_LOG_ERROR("CPelagornProbClient::RequestItemHit",
                     "more than %u item hits kept; the oldest dropped. [%d:%d]",
                     unsigned(kMaxKeptItemHits), m_iKind, m_iMachine);
        std::copy(m_aKeptItemHits + 1, m_aKeptItemHits + kMaxKeptItemHits, m_aKeptItemHits);
        --m_byKeptItemHits;
    }
    m_aKeptItemHits[m_byKeptItemHits++] = hit;
    // Hits kept before this one go first; all wait while the machine is entered again.
    if (m_byKeptItemHits > 1 || IsHalted() ||
        !m_Requests.Paced(Id(PelagornRequest::ItemHit), Now()))
        return false;
    SendKeptItemHits();
    return m_byKeptItemHits == 0;
}

void CPelagornProbClient::SendKeptItemHits()
{
    uint8_t bySent = 0;
    while (bySent < m_byKeptItemHits && Ask(PelagornRequest::ItemHit, m_aKeptItemHits[bySent]))
        ++bySent;
    std::copy(m_aKeptItemHits + bySent, m_aKeptItemHits + m_byKeptItemHits, m_aKeptItemHits);
    m_byKeptItemHits = static_cast<uint8_t>(m_byKeptItemHits - bySent);
    if (m_byKeptItemHits > 0)
        PlayRequestRefused(PelagornRequest::ItemHit);
}

bool CPelagornProbClient::RequestSpinData()
{
    if (m_bSpinDataHeld || IsHalted() || !MayAsk(PelagornRequest::SpinData) ||
        !Ask(PelagornRequest::SpinData))
        return false;
    m_bSpinCycleOpen = 0;
    m_bResultFailed = 0;
    return true;
}

bool CPelagornProbClient::RequestResult()
{
    if (IsHalted() || !MayAsk(PelagornRequest::Result))
        return false;
    m_bResultRetry = 0;
    if (Ask(PelagornRequest::Result))
        return true;
    CycleRequestRefused(PelagornRequest::Result);
    return false;
}

bool CPelagornProbClient::RequestReelsStopped()
{
    if (m_bReelsStoppedSent || IsHalted() || !Send(PelagornRequest::ReelsStopped))
        return false;
    m_bReelsStoppedSent = 1;
    return true;
}

bool CPelagornProbClient::RequestGameFin()
{
    if (!m_bSpinEndConfirmed || !m_bSpinDataHeld || m_bGameFinRetry || IsHalted() ||
        !MayAsk(PelagornRequest::GameFin))
        return false;
    return Ask(PelagornRequest::GameFin);
}

bool CPelagornProbClient::RequestTicketOut(int32_t iCommGift)
{
    if (iCommGift < 1 || IsHalted())
        return false;
    const uint32_t dwNow = Now();
    // A stamp later than now (the clock set back) counts from now.
    if (static_cast<int32_t>(dwNow - m_dwTicketStamp) < 0)
        m_dwTicketStamp = dwNow;
    if (dwNow - m_dwTicketStamp < kTicketOutIntervalMs)
        return false;
    m_dwTicketStamp = dwNow;
    return MayAsk(PelagornRequest::TicketOut) && Ask(PelagornRequest::TicketOut);
}

void CPelagornProbClient::CycleRequestRefused(PelagornRequest request)
{
    uint8_t& bRetry = request == PelagornRequest::SpinEnd  ? m_bSpinEndRetry
                      : request == PelagornRequest::Result ? m_bResultRetry
                                                           : m_bGameFinRetry;
    if (m_Requests.Refused(Id(request), Now())) {
        bRetry = 1;
        return;
    }
    bRetry = 0;
    Reenter(request == PelagornRequest::SpinEnd  ? "spin end (40) given up"
            : request == PelagornRequest::Result ? "result (39) not sent"
                                                 : "game finish (43) given up");
}

void CPelagornProbClient::PlayRequestRefused(PelagornRequest request)
{
    if (!m_Requests.Refused(Id(request), Now()) && m_pHost)
        m_pHost->OnRequestsGivenUp();
}

void CPelagornProbClient::Reenter(const char* pszWhy)
{
    if (IsHalted())
        return;
    CX_LOG_ERROR("CPelagornProbClient::Reenter", "%s. [%d:%d]", pszWhy, m_iKind, m_iMachine);
    // A machine entered again too often with no cycle finished has not come back: no further
    // request.
    const bool bSent = !m_Requests.ReentersSpent() && Send(PelagornRequest::Enter);
    if (!m_Requests.BeginReenter(bSent, Now()))
        LoseMachine();
}

void CPelagornProbClient::RestartCycle()
{
    // A spin whose end the server confirmed still owes its game finish (43): the cycle stays
    // held until that is answered, so the server books the win once, whatever the re-enter's
    // cause. A granted spin whose end is not confirmed yet is the server's outcome too: its cycle
    // is carried on (a server that voided it at the enter refuses its spin end).
    m_bGameFinOwed = m_bSpinDataHeld && m_bSpinEndConfirmed;
    m_bCycleCarried = m_bSpinDataHeld && !m_bSpinEndConfirmed;
    if (!m_bGameFinOwed && !m_bCycleCarried)
        m_Requests.Duty().Finished();
    m_bSpinDataHeld = m_bGameFinOwed || m_bCycleCarried;
    m_bSpinCycleOpen = m_bSpinDataHeld;
    m_bGameFinRetry = 0;
    m_bResultRetry = 0;
    if (m_bCycleCarried) {
        // Its results are over once one failed or its spin end went out: the spin end is asked
        // (again). The reels' stop was reported once: it is not reported again.
        m_bSpinEndRetry = m_bResultFailed || m_bSpinEndSent || m_bSpinEndRetry;
        m_bSpinEndSent = 0;
        return;
    }
    m_bResultFailed = 0;
    m_bSpinEndConfirmed = 1;
    m_bSpinEndSent = 0;
    m_bReelsStoppedSent = 0;
    m_bSpinEndRetry = 0;
}

void CPelagornProbClient::ResumeCycle()
{
    if (m_bGameFinOwed) {
        if (!RequestGameFin())
            CycleRequestRefused(PelagornRequest::GameFin);
        return;
    }
    if (!m_bCycleCarried)
        return;
    if (m_bSpinEndRetry)
        SendSpinEnd();
    else if (m_pHost && m_pHost->ReelsAwaitResult())
        RequestResult();
}

void CPelagornProbClient::TakeOwedDuty()
{
    CMachineDuty& duty = m_Requests.Duty();
    // The spin record of a granted spin went with the game that played it: only a confirmed
    // spin's finish is carried into a fresh game.
    if (!duty.FinishOwed()) {
        duty.Finished();
        return;
    }
    m_bGameFinOwed = 1;
    m_bSpinDataHeld = 1;
    m_bSpinCycleOpen = 1;
    m_bSpinEndConfirmed = 1;
}

void CPelagornProbClient::LoseMachine()
{
    CX_LOG_ERROR("CPelagornProbClient::LoseMachine", "machine state not taken again. [%d:%d]",
                 m_iKind, m_iMachine);
    if (m_pHost)
        m_pHost->OnMachineLost();
}

void CPelagornProbClient::SendSpinEnd()
{
    m_bSpinEndRetry = 0;
    if (Ask(PelagornRequest::SpinEnd))
        m_bSpinEndSent = 1;
    else
        CycleRequestRefused(PelagornRequest::SpinEnd);
}

void CPelagornProbClient::Process()
{
    const uint32_t dwNow = Now();
    if (m_Requests.ReenterExpired(dwNow)) {
        LoseMachine();
        return;
    }
    if (IsHalted())
        return;
    if (m_Requests.Overdue(dwNow)) {
        Reenter("an answer did not come in time");
        return;
    }
    // A cycle that ended or whose end is confirmed leaves nothing to resend.
    if (m_bSpinEndRetry && (!m_bSpinCycleOpen || m_bSpinEndConfirmed))
        m_bSpinEndRetry = 0;
    if (m_bSpinEndRetry && MayAsk(PelagornRequest::SpinEnd))
        SendSpinEnd();
    if (m_bGameFinRetry && !m_bSpinDataHeld)
        m_bGameFinRetry = 0;
    if (m_bGameFinRetry && MayAsk(PelagornRequest::GameFin)) {
        m_bGameFinRetry = 0;
        if (!RequestGameFin())
            CycleRequestRefused(PelagornRequest::GameFin);
    }
    // A result is wanted only while its cycle is open.
    if (m_bResultRetry && !m_bSpinCycleOpen)
        m_bResultRetry = 0;
    if (m_bResultRetry)
        RequestResult();
    if (m_byKeptItemHits > 0 && m_Requests.Paced(Id(PelagornRequest::ItemHit), dwNow))
        SendKeptItemHits();
}

bool CPelagornProbClient::OnEnter(const CPelagornEnterRecord& record)
{
    if (m_Requests.Reentering()) {
        // A short answer carries no state of the machine: the server refused it.
        m_Requests.TakeReenter(record.bComplete);
        if (!record.bComplete) {
            LoseMachine();
            return true;
        }
        RestartCycle();
        CX_LOG_SYSTEM("CPelagornProbClient::OnEnter", "machine state taken again. [%d:%d]", m_iKind,
                      m_iMachine);
        if (m_pHost)
            m_pHost->ApplyEnterData(record);
        // The machine is back: what the cycle owes goes out now.
        ResumeCycle();
        return true;
    }
    if (!Take(PelagornRequest::Enter))
        return false;
    if (!record.bComplete) {
        // A short first answer carries no state either: the machine cannot be played.
        m_Requests.Lose("short first enter answer");
        LoseMachine();
        return true;
    }
    TakeOwedDuty();
    if (m_pHost)
        m_pHost->ApplyEnterData(record);
    ResumeCycle();
    return true;
}

bool CPelagornProbClient::OnCoinIn(int32_t iCredit)
{
    if (!Take(PelagornRequest::CoinIn))
        return false;
    if (m_pHost)
        m_pHost->ApplyCoinInCredit(iCredit);
    return true;
}

bool CPelagornProbClient::OnCoinDrop(bool bOk, const CPelagornCoinDropRecord& record)
{
    if (!Take(PelagornRequest::CoinDrop))
        return false;
    if (bOk) {
        m_Requests.Accepted(Id(PelagornRequest::CoinDrop));
        if (m_pHost)
            m_pHost->ApplyCoinDrop(record.dwFromCredit != 0);
        return true;
    }
    if (m_pHost && record.bComplete)
        m_pHost->ApplyMeters(record.iCredit, record.iGift, 0, false);
    PlayRequestRefused(PelagornRequest::CoinDrop);
    return true;
}

bool CPelagornProbClient::OnItemHit(bool bOk, const CPelagornItemRecord& record)
{
    if (!Take(PelagornRequest::ItemHit))
        return false;
    // Any answer ends a run of hits that could not be sent.
    m_Requests.Accepted(Id(PelagornRequest::ItemHit));
    if (!m_pHost)
        return true;
    if (bOk) {
        if (record.bComplete)
            m_pHost->ApplyItemHit(record);
        return true;
    }
    // While a spin's data is held the spin's own answers own the meters.
    if (m_bSpinDataHeld || !record.bComplete)
        return true;
    m_pHost->ApplyMeters(record.iCredit, record.iGift, record.iSpin, true);
    m_pHost->RefreshSpin();
    return true;
}

bool CPelagornProbClient::OnSpinData(bool bOk, const CPelagornSpinRecord& record)
{
    if (!Take(PelagornRequest::SpinData))
        return false;
    if (bOk && record.bComplete) {
        m_Requests.Accepted(Id(PelagornRequest::SpinData));
        if (m_pHost)
            m_pHost->ApplySpinData(record);
        m_LastSpinData = record;
        m_Requests.Duty().Granted();
        m_bCycleCarried = 0;
        m_bSpinCycleOpen = 1;
        m_bSpinEndConfirmed = 0;
        m_bSpinEndSent = 0;
        m_bSpinEndRetry = 0;
        m_bGameFinRetry = 0;
        m_bResultRetry = 0;
        m_bSpinDataHeld = 1;
        m_bReelsStoppedSent = 0;
        return true;
    }
    if (bOk) {
        // An accepted answer without its record has no event to show: no cycle starts, and the
        // next spin asks again as after a refusal.
        CX_LOG_ERROR("CPelagornProbClient::OnSpinData", "short spin record ignored.");
    } else if (record.bComplete && m_pHost) {
        m_pHost->ApplyMeters(record.iCredit, record.iGift, record.iSpin, true);
        m_pHost->RefreshSpin();
    }
    PlayRequestRefused(PelagornRequest::SpinData);
    return true;
}

bool CPelagornProbClient::OnSpinResult(bool bOk, const CPelagornResultRecord* pRecord)
{
    if (!Take(PelagornRequest::Result))
        return false;
    // Any answer ends a run of results that could not be sent.
    m_Requests.Accepted(Id(PelagornRequest::Result));
    if (bOk && pRecord && pRecord->bComplete && pRecord->byStatus == 0) {
        m_bResultFailed = 0;
        if (m_pHost)
            m_pHost->ApplySpinResult(*pRecord);
        return true;
    }
    m_bResultFailed = 1;
    // Once per cycle: a 40 already sent or waiting to go again is not asked for anew.
    if (m_bSpinCycleOpen && !m_bSpinEndConfirmed && !m_bSpinEndSent && !m_bSpinEndRetry)
        SendSpinEnd();
    return true;
}

bool CPelagornProbClient::OnSpinEnd(bool bOk)
{
    if (!Take(PelagornRequest::SpinEnd))
        return false;
    if (m_bSpinEndConfirmed || !m_bSpinCycleOpen)
        return true;
    if (bOk) {
        m_Requests.Accepted(Id(PelagornRequest::SpinEnd));
        m_Requests.Duty().SpinEndAccepted();
        m_bSpinEndConfirmed = 1;
        m_bSpinEndRetry = 0;
        return true;
    }
    if (m_bCycleCarried) {
        VoidCarriedSpin();
        return true;
    }
    CycleRequestRefused(PelagornRequest::SpinEnd);
    return true;
}

bool CPelagornProbClient::OnSpinEndCut()
{
    if (!Take(PelagornRequest::SpinEnd))
        return false;
    // Asked again as a refused one is, never read as the server voiding a carried spin.
    if (!m_bSpinEndConfirmed && m_bSpinCycleOpen)
        CycleRequestRefused(PelagornRequest::SpinEnd);
    return true;
}

void CPelagornProbClient::VoidCarriedSpin()
{
    // The spin carried across the enter was voided there: the cycle is over, and the meters the
    // server holds stand with no win shown. Its re-enters still count (no finish was accepted).
    CX_LOG_SYSTEM("CPelagornProbClient::VoidCarriedSpin",
                  "spin carried across the enter refused: voided at the enter. [%d:%d]", m_iKind,
                  m_iMachine);
    m_Requests.Duty().Finished();
    m_bCycleCarried = 0;
    m_bSpinCycleOpen = 0;
    m_bSpinDataHeld = 0;
    m_bSpinEndRetry = 0;
    m_bResultRetry = 0;
    m_bSpinEndConfirmed = 1;
    ShowServerMeters();
}

void CPelagornProbClient::ShowServerMeters()
{
    const CMachineState* pRow = g_MachineTable.Find(m_iKind, m_iMachine);
    if (m_pHost && pRow)
        m_pHost->VoidHeldWin(pRow->m_nCredit, pRow->m_nScore, pRow->m_nWin);
}

bool CPelagornProbClient::OnTicketOut(bool bOk, const CPelagornTicketOutRecord& record)
{
    if (!Take(PelagornRequest::TicketOut))
        return false;
    if (m_pHost && record.bComplete)
        m_pHost->ApplyTicketOut(bOk, record);
    if (bOk)
        m_Requests.Accepted(Id(PelagornRequest::TicketOut));
    else
        PlayRequestRefused(PelagornRequest::TicketOut);
    return true;
}

bool CPelagornProbClient::OnGameFin(bool bOk, const CPelagornGameFinRecord& record)
{
    if (!Take(PelagornRequest::GameFin))
        return false;
    if (bOk) {
        m_bSpinCycleOpen = 0;
        m_bSpinDataHeld = 0;
        m_bGameFinRetry = 0;
        m_bGameFinOwed = 0;
        m_bCycleCarried = 0;
        m_Requests.Duty().Finished();
        m_Requests.Accepted(Id(PelagornRequest::GameFin));
        m_Requests.CycleFinished();
        if (m_pHost && record.bComplete)
            m_pHost->ApplyGameFin(record);
        return true;
    }
    if (m_bGameFinOwed) {
        // The game finish kept across a re-enter is refused: the server settled (or voided) the
        // spin when the machine was entered again, and the meters it holds stand. The cycle is
        // over; nothing is asked again (its re-enters still count: no finish was accepted).
        CX_LOG_SYSTEM("CPelagornProbClient::OnGameFin",
                      "owed game finish refused: settled at the enter. [%d:%d]", m_iKind,
                      m_iMachine);
        m_bGameFinOwed = 0;
        m_Requests.Duty().Finished();
        m_bSpinCycleOpen = 0;
        m_bSpinDataHeld = 0;
        m_bGameFinRetry = 0;
        ShowServerMeters();
        return true;
    }
    if (m_bSpinDataHeld)
        CycleRequestRefused(PelagornRequest::GameFin);
    return true;
}

bool CPelagornProbClient::OnGameFinCut()
{
    if (!Take(PelagornRequest::GameFin))
        return false;
    // A cut answer says nothing of the finish: it is asked again as a refused one is (and, once
    // given up, the machine's state is taken again), never read as settled at the enter.
    if (m_bSpinDataHeld)
        CycleRequestRefused(PelagornRequest::GameFin);
    return true;
}
