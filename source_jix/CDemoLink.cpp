#include "CDemoLink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "CDemo.h"
#include "CDemoTrace.h"
#include "CJixHost.h"
#include "CXLog.h"
#include "CXSaturate.h"
#include "JixSender.h"
#include "MachineTable.h"

CDemoLink::CDemoLink(CDemo* pOwner, int32_t nGameType, int32_t nMachineNo)
    : m_pOwner(pOwner), m_nGameType(nGameType), m_nMachineNo(nMachineNo)
{
    m_Requests.SetMachine(nGameType, nMachineNo);
}

CDemoLink::~CDemoLink()
{
    delete m_pTrace;
}

void CDemoLink::SetTraceSink(CDemoTrace* pSink)
{
    if (pSink != m_pTrace)
        delete m_pTrace;
    m_pTrace = pSink;
}

void CDemoLink::Trace(const char* pszFormat, ...)
{
    if (!m_pTrace || !pszFormat)
        return;
    char szText[1024] = {};
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    // The trace formats are ASCII; each byte becomes one UTF-16 unit.
    char16_t szWide[1024] = {};
    for (size_t i = 0; i + 1 < std::size(szWide) && szText[i]; ++i)
        szWide[i] = char16_t(static_cast<unsigned char>(szText[i]));
    m_pTrace->WriteLine(szWide);
}

uint32_t CDemoLink::Now() const
{
    CJixHost* pHost = m_pOwner->GetHost();
    return pHost ? pHost->JixNow() : 0;
}

bool CDemoLink::Send(JixRequest request, uint32_t dwValue)
{
    if (!m_pOwner->IsOnline())
        return false;
    if (request != JixRequest::Enter && m_Requests.Halted())
        return false;
    if (!m_pOwner->GetHost()->GetJixSender().Send(request, uint8_t(m_nGameType),
                                                  uint16_t(m_nMachineNo), dwValue))
        return false;
    // The action request has no answer.
    if (request != JixRequest::Action)
        m_Requests.Sent(uint16_t(request), Now());
    return true;
}

bool CDemoLink::TakeAnswer(JixRequest request)
{
    return m_Requests.Take(uint16_t(request));
}

void CDemoLink::Refused(JixRequest request)
{
    if (!m_Requests.Refused(uint16_t(request), Now()))
        Stopped(false);
}

void CDemoLink::Accepted(JixRequest request)
{
    m_Requests.Accepted(uint16_t(request));
    if (request == JixRequest::SpinEnd) {
        m_Requests.Duty().SpinEndAccepted();
        m_bSpinCarried = 0;
    }
}

void CDemoLink::ClearRetries()
{
    m_bSpinEndRetry = 0;
    m_bGameFinRetry = 0;
    m_nBonusRetry = 0;
}

void CDemoLink::Stopped(bool bLost)
{
    if (bLost)
        ClearRetries();
    if (CJixHost* pHost = m_pOwner->GetHost())
        pHost->OnRequestsStopped(bLost);
}

void CDemoLink::ReqEnter()
{
    if (!Send(JixRequest::Enter) && m_pOwner->IsOnline()) {
        CX_LOG_ERROR("CDemoLink::ReqEnter", "enter request not sent; asked again after the wait");
        m_Requests.Sent(uint16_t(JixRequest::Enter), Now());
    }
}

bool CDemoLink::TakeEnter(bool bComplete)
{
    if (m_Requests.Reentering()) {
        m_Requests.TakeReenter(bComplete);
        if (!bComplete) {
            Stopped(true);
            return false;
        }
        // The machine's state starts afresh: the round that waited is over, but for a spin
        // whose end the server confirmed (19 accepted): its game finish (22) is owed, and the
        // round waits for it in its last phase.
        m_bGameFinOwed = m_bSpinDataHeld && m_bSpinEndRequested && m_bSpinEnded;
        m_bEntered = 1;
        // A granted spin is the server's outcome: its round goes on (CarrySpin).
        m_bSpinCarried = m_Requests.Duty().SpinUnderway() && m_bSpinDataHeld;
        if (!m_bSpinCarried)
            TakeOwedGameFin();
        return true;
    }
    if (bComplete || !Outstanding(JixRequest::Enter)) {
        const bool bFirst = !m_bEntered;
        if (!TakeAnswer(JixRequest::Enter))
            return false;
        m_bEntered = 1;
        // A game built afresh for a machine taken again owes what the machine owed when it was
        // left: a confirmed spin's game finish goes out once the machine is back.
        if (bFirst && bComplete && m_Requests.Duty().FinishOwed()) {
            m_bGameFinOwed = 1;
            TakeOwedGameFin();
        } else if (bFirst && bComplete && m_Requests.Duty().SpinUnderway()) {
            // And a granted spin's round that ran when it was left (CarrySpin).
            m_bSpinCarried = 1;
        } else if (bFirst && bComplete) {
            m_Requests.Duty().Finished();
        }
        return true;
    }
    CX_LOG_ERROR("CDemoLink::TakeEnter",
                 "short or malformed enter answer for machine %d/%d not taken; waited on",
                 m_nGameType, m_nMachineNo);
    return false;
}

void CDemoLink::CarrySpin(const CJixSpinData& entered)
{
    CX_LOG_SYSTEM("CDemoLink::CarrySpin", "granted spin carried across the enter. [%d:%d]",
                  m_nGameType, m_nMachineNo);
    m_EnterBlock = entered;
    if (!m_bSpinDataHeld) {
        // A game built afresh for the machine taken again: the spin's reels went with the game
        // that showed them. The enter's meters and block show, and the round waits in its last
        // phase for the spin end and the game finish the server expects.
        RefreshMachine(true);
        m_SpinData = entered;
        m_pOwner->ApplySpinData(true);
        m_bSpinDataHeld = 1;
        m_bPlaying = 1;
        m_pOwner->m_nSpinPhase = 40;
    }
    // A server that books the win at the spin end holds it in the enter's score when it took a
    // 19 whose answer the enter forgot.
    TakeBookedWin();
    // A spin end asked for and not confirmed is asked again, as is one the round's end could not
    // send while the machine was entered again; the game finish of a round that ended waits for
    // it.
    const bool bEnded = m_pOwner->m_nSpinPhase == 40;
    if (bEnded || m_bSpinEndRequested) {
        m_bSpinEndRequested = 1;
        m_bSpinEnded = 0;
        m_bSpinEndRetry = 1;
    }
    if (bEnded)
        m_bGameFinRetry = 1;
    RefreshMachine(true);
}

bool CDemoLink::DropVoidedSpin()
{
    if (!m_bSpinCarried)
        return false;
    CX_LOG_SYSTEM("CDemoLink::DropVoidedSpin", "carried spin refused: voided at the enter. [%d:%d]",
                  m_nGameType, m_nMachineNo);
    m_bGameFinOwed = 0;
    TakeOwedGameFin();
    RefreshMachine(true);
    m_SpinData = m_EnterBlock;
    m_pOwner->ApplySpinData(true);
    return true;
}

void CDemoLink::TakeOwedGameFin()
{
    CMachineDuty& duty = m_Requests.Duty();
    // A spin whose end was not confirmed is not carried on: the enter answer's meters stand.
    if (!m_bGameFinOwed)
        duty.Finished();
    m_bSpinCarried = 0;
    m_bPlaying = m_bGameFinOwed;
    m_bSpinDataHeld = m_bGameFinOwed;
    m_bSpinEnded = 1;
    m_bSpinEndRequested = m_bGameFinOwed;
    m_nWinUnbooked = 0;
    m_bWinCut = false;
    m_bActionSent = 0;
    ClearRetries();
    m_pOwner->AbandonRound();
    if (m_bGameFinOwed) {
        m_pOwner->m_nSpinPhase = 40;
        // The machine is back: the owed game finish goes out now.
        if (!SendGameFin())
            m_bGameFinRetry = 1;
    }
}

bool CDemoLink::SettleOwedGameFin()
{
    if (!m_bGameFinOwed)
        return false;
    // Refused, the game finish kept across a re-enter was settled when the machine was entered
    // again: the enter answer's meters stand, and the round is over. Its re-enters still count
    // (no finish was accepted).
    CX_LOG_SYSTEM("CDemoLink::SettleOwedGameFin",
                  "owed game finish refused: settled at the enter. [%d:%d]", m_nGameType,
                  m_nMachineNo);
    m_bGameFinOwed = 0;
    m_Requests.Duty().Finished();
    m_bGameFinRetry = 0;
    m_bSpinDataHeld = 0;
    m_bPlaying = 0;
    m_pOwner->TicketTest();
    m_pOwner->m_nSpinPhase = 0;
    return true;
}

void CDemoLink::CheckRequests()
{
    if (!m_pOwner->IsOnline() || m_Requests.Lost())
        return;
    const uint32_t dwNow = Now();
    if (m_Requests.Reentering()) {
        if (m_Requests.ReenterExpired(dwNow))
            Stopped(true);
        return;
    }
    if (m_Requests.Overdue(dwNow)) {
        ClearRetries();
        const bool bSent = !m_Requests.ReentersSpent() && Send(JixRequest::Enter);
        if (!m_Requests.BeginReenter(bSent, dwNow))
            Stopped(true);
        return;
    }
    if (m_bSpinEndRetry && m_Requests.MayAsk(uint16_t(JixRequest::SpinEnd), dwNow) && SendSpinEnd())
        m_bSpinEndRetry = 0;
    if (m_bGameFinRetry && !m_bSpinCarried && SpinEndLetsGameFin() &&
        m_Requests.MayAsk(uint16_t(JixRequest::GameFin), dwNow) && SendGameFin())
        m_bGameFinRetry = 0;
    if (m_nBonusRetry > 0 && ReqBonus(m_nBonusRetry))
        m_nBonusRetry = 0;
}

bool CDemoLink::ReqCoinIn(bool bForce)
{
    return (bForce || !Outstanding(JixRequest::CoinIn)) && Send(JixRequest::CoinIn);
}

bool CDemoLink::ReqPlayStart()
{
    if (!m_pOwner->IsOnline())
        return false;
    if (m_pOwner->NeedsTicketOut()) {
        // Between rounds the meters that hold back the play start call for a ticket-out: it is
        // started, so that the game does not wait with nothing asked.
        if (!m_bPlaying && !m_bSpinDataHeld)
            m_pOwner->TicketTest();
        return false;
    }
    if (!m_Requests.MayAsk(uint16_t(JixRequest::PlayStart), Now()))
        return false;
    return Send(JixRequest::PlayStart);
}

bool CDemoLink::ReqBonus(int32_t nLevel)
{
    if (nLevel <= 0 || !m_Requests.MayAsk(uint16_t(JixRequest::Bonus), Now()) ||
        !Send(JixRequest::Bonus, uint32_t(nLevel)))
        return false;
    m_nBonusAsked = nLevel;
    return true;
}

bool CDemoLink::ReqSpinData()
{
    if (!m_pOwner->IsOnline() || m_bPlaying || m_Requests.Halted() ||
        !m_Requests.MayAsk(uint16_t(JixRequest::SpinData), Now()))
        return false;
    Trace("ReqSpinData");
    if (!Send(JixRequest::SpinData)) {
        CX_LOG_ERROR("CDemoLink::ReqSpinData", "spin data request not sent; asked again");
        return false;
    }
    m_bSpinDataHeld = 0;
    return true;
}

bool CDemoLink::ReqSpinEnd()
{
    if (!m_pOwner->IsOnline() || !m_bSpinDataHeld || m_bSpinEndRequested || m_Requests.Halted())
        return false;
    m_bSpinEnded = 0;
    m_bSpinEndRequested = 1;
    // One that could not go out now is asked again as a refused one is.
    if (SendSpinEnd())
        return true;
    m_bSpinEndRetry = 1;
    return false;
}

bool CDemoLink::SendSpinEnd()
{
    Trace("ReqSpinEnd");
    return Send(JixRequest::SpinEnd);
}

bool CDemoLink::ReqGameFin()
{
    if (!m_pOwner->IsOnline() || m_Requests.Halted() ||
        m_Requests.Outstanding(uint16_t(JixRequest::GameFin)))
        return false;
    // A round carried across a re-enter finishes once its spin end is accepted: a server that
    // voided the spin refuses that first. Any round's finish waits for its spin end asked again
    // after a refusal.
    if (m_bSpinCarried || !SpinEndLetsGameFin()) {
        m_bGameFinRetry = 1;
        return false;
    }
    if (SendGameFin())
        return true;
    CX_LOG_ERROR("CDemoLink::ReqGameFin", "game-fin request not sent; asked again");
    m_bGameFinRetry = 1;
    return false;
}

bool CDemoLink::SpinEndLetsGameFin() const
{
    return m_bSpinEnded || Outstanding(JixRequest::SpinEnd);
}

bool CDemoLink::SendGameFin()
{
    Trace("ReqGameFin");
    return Send(JixRequest::GameFin);
}

bool CDemoLink::ReqTicketOut()
{
    if (!m_pOwner->IsOnline() || !m_Requests.MayAsk(uint16_t(JixRequest::TicketOut), Now()))
        return false;
    Trace("ReqTicketOut: save=%d", m_pOwner->m_nScore);
    return Send(JixRequest::TicketOut);
}

bool CDemoLink::ReqAction()
{
    if (m_bActionSent || !Send(JixRequest::Action))
        return false;
    m_bActionSent = 1;
    return true;
}

void CDemoLink::RefreshMachine(bool bWithScoreDigits)
{
    const CMachineState* pRow = g_MachineTable.Find(m_nGameType, m_nMachineNo);
    if (!pRow)
        return;
    m_pOwner->m_nCredit = pRow->m_nCredit;
    m_pOwner->SetCredit(pRow->m_nCredit);
    m_pOwner->m_nSpinsLeft = pRow->m_nWin;
    m_pOwner->SetWin(pRow->m_nWin);
    m_pOwner->m_nScore = pRow->m_nScore;
    if (bWithScoreDigits)
        ShowServerScore(pRow->m_nScore);
}

void CDemoLink::ShowServerScore(int32_t nScore)
{
    if (!m_bSpinDataHeld) {
        m_pOwner->EndCountUp();
        m_pOwner->SetScore(nScore);
        return;
    }
    // A round is open: its score ends at the server's and the part of the win not booked yet.
    // The win shows once its reels stop, counted up from the score before it, whichever answer
    // brings the score meanwhile; a count-up a held spin has yet to play counts from the score
    // shown, never from the one its block carried before the answer.
    // With no win to count, the score shows as sent (the display caps it, its digits do not).
    const int32_t nEnd = CXAddSat32(nScore, m_nWinUnbooked);
    if (m_pOwner->m_nSpinPhase != 0) {
        m_pOwner->MoveCountUpEnd(nEnd, m_bWinCut);
        return;
    }
    const int32_t nPending = m_SpinData.PendingWin;
    if (nPending <= 0 || nPending > 49999) {
        m_pOwner->SetScore(nEnd);
        return;
    }
    const JixCountUp countUp = JixMoveCountUpEnd(m_pOwner->m_nScoreShown, nPending,
                                                 std::min(nEnd, CDemo::kScoreCap), m_bWinCut);
    m_bWinCut = countUp.bWinCut;
    m_SpinData.SavedScore = countUp.nFrom;
    m_SpinData.PendingWin = countUp.nPending;
    m_pOwner->SetScore(countUp.nFrom);
}

void CDemoLink::OnAnsSpinEnd()
{
    // A server that books the win at the spin end raises its score by it with this answer.
    TakeBookedWin();
    RefreshMachine(true);
    m_bSpinEnded = 1;
}

void CDemoLink::TakeBookedWin()
{
    const CMachineState* pRow = g_MachineTable.Find(m_nGameType, m_nMachineNo);
    if (!pRow || m_nWinUnbooked <= 0)
        return;
    const int64_t nBefore = m_pOwner->m_nScore;
    const int64_t nBooks = std::min<int64_t>(nBefore + m_nWinUnbooked, CDemo::kScoreCap) - nBefore;
    if (nBooks > 0 && int64_t(pRow->m_nScore) - nBefore >= nBooks)
        m_nWinUnbooked = 0;
}

void CDemoLink::OnAnsSpinData(const uint8_t* pBlock)
{
    if (!pBlock)
        return;
    RefreshMachine(false);
    if (CJixHost* pHost = m_pOwner->GetHost())
        pHost->AddPlayCredit(100);
    m_SpinData.Read(pBlock, CJixSpinData::kSize);
    m_Requests.Duty().Granted();
    m_bSpinCarried = 0;
    // The score this answer carries holds the win when the server booked it with the spin data;
    // else the win is booked later (at the spin end or the game finish). A win the count-up never
    // counts shows once booked.
    const int32_t nWin = m_SpinData.PendingWin;
    const int64_t nWithWin =
        std::min<int64_t>(int64_t(m_SpinData.SavedScore) + nWin, CDemo::kScoreCap);
    m_nWinUnbooked = nWin > 0 && nWin <= 49999 && m_pOwner->m_nScore < nWithWin ? nWin : 0;
    m_bWinCut = false;
    m_bSpinDataHeld = 1;
    m_bSpinEndRequested = 0;
    m_bSpinEndRetry = 0;
    m_bPlaying = 1;
    m_bActionSent = 0;
}

void CDemoLink::OnAnsPlayStart(bool bOk)
{
    if (!TakeAnswer(JixRequest::PlayStart))
        return;
    // The answer's score is shown as every whole answer's is: where a round's count-up ends,
    // else as it stands.
    RefreshMachine(true);
    if (bOk) {
        Accepted(JixRequest::PlayStart);
        m_pOwner->ChooseWalkAction();
        return;
    }
    m_pOwner->TicketTest();
    Refused(JixRequest::PlayStart);
}

void CDemoLink::OnAnsBonus(bool bOk)
{
    if (!TakeAnswer(JixRequest::Bonus))
        return;
    // The score it carries (the bonus's amount in it) is shown as the play start's is.
    RefreshMachine(true);
    if (!bOk) {
        // The coin's level is asked for again at the refusals' pace; given up, the player is
        // told.
        m_nBonusRetry = m_nBonusAsked;
        Refused(JixRequest::Bonus);
        return;
    }
    Accepted(JixRequest::Bonus);
    if (!m_bPlaying)
        m_pOwner->TicketTest();
}

void CDemoLink::OnAnsCut(JixRequest request)
{
    if (!TakeAnswer(request))
        return;
    if (request == JixRequest::Bonus)
        m_nBonusRetry = m_nBonusAsked;
    // A cut game finish is asked again as a refused one is, never taken as settled at the enter;
    // a cut spin end likewise, never taken as a voided spin.
    if (request == JixRequest::GameFin)
        m_bGameFinRetry = 1;
    if (request == JixRequest::SpinEnd)
        m_bSpinEndRetry = 1;
    Refused(request);
}

void CDemoLink::OnAnsTicketOut(bool bValid)
{
    if (!TakeAnswer(JixRequest::TicketOut))
        return;
    Trace("AnsTicketOut: ticketValid=%d", bValid ? 1 : 0);
    if (bValid) {
        Accepted(JixRequest::TicketOut);
        RefreshMachine(true);
        if (CJixHost* pHost = m_pOwner->GetHost())
            pHost->AddTotalTicket(1);
        m_pOwner->OnTicketPaid();
        return;
    }
    m_pOwner->m_bTicketWanted = 0;
    RefreshMachine(true);
    m_pOwner->TicketTest();
    Refused(JixRequest::TicketOut);
}

void CDemoLink::OnAnsGameFin()
{
    m_bGameFinOwed = 0;
    m_Requests.Duty().Finished();
    m_Requests.CycleFinished();
    // The round is over and its win booked: the server's score stands.
    m_bSpinDataHeld = 0;
    m_nWinUnbooked = 0;
    m_bWinCut = false;
    RefreshMachine(true);
    m_bPlaying = 0;
    m_pOwner->TicketTest();
    m_pOwner->m_nSpinPhase = 0;
}
