// What the server link's answers change in the game state.
#include <algorithm>
#include <cstdint>

#include "CGameBase.h"
#include "CMorvaneMain.h"
#include "CMorvaneOwner.h"
#include "CXSaturate.h"

void CMorvaneMain::TakeCredit(int32_t credit)
{
    m_nCredit = credit;
    SetCredit(credit, true);
}

void CMorvaneMain::TakeScore(int32_t score)
{
    m_nScore = score;
    SetScore(ScoreToShow(), true);
}

int32_t CMorvaneMain::ScoreToShow() const
{
    if (!Networked())
        return CXSubSat32(m_nScore, m_nPendingWin);
    const CMorvaneLink& link = *m_pLink;
    if (!link.SpinDataReceived())
        return m_nScore;
    // Where the count-up ends, less the win still hidden. A server's score below the win it
    // says it booked has no score before that win: the hidden win shows from 0 (or from the
    // server's own score when that is below 0), never from a sum below it.
    const int64_t end = int64_t(m_nScore) + link.WinUnbooked();
    const int64_t hidden = int64_t(std::max(m_nWinToShow, 0)) + std::max(m_nPendingWin, 0);
    const int64_t shown = std::max(end - hidden, std::min<int64_t>(m_nScore, 0));
    return int32_t(std::clamp<int64_t>(shown, INT32_MIN, INT32_MAX));
}

void CMorvaneMain::OnTicketOut(bool paid)
{
    if (!paid) {
        m_nTicketState = 2;
        return;
    }
    m_nTicketState = 1;
    ++giftpaid;
    ++m_nTicketsPaid;
    ++m_nPaidCounter;
    m_nTicketCounter = 0;
}

void CMorvaneMain::OnGameFin(bool ok)
{
    if (!ok)
        TicketFlag = 0;
    CheckTicketOut(true);
}

void CMorvaneMain::OnRequestsGivenUp()
{
    m_byAutoPlay = 0;
    if (m_pOwner)
        m_pOwner->OnMorvaneStopped(kGivenUpText);
}

void CMorvaneMain::OnMachineLost()
{
    m_byAutoPlay = 0;
    if (m_pOwner)
        m_pOwner->OnMorvaneStopped(CGameBase::kMachineLostText);
}

void CMorvaneMain::OnReentered()
{
    // Whatever the spin, presentation or double-up stood at, the machine starts from the state
    // the server gave: reels at rest, nothing armed, nothing due.
    m_byArmed = 0;
    m_nArmedTicks = 0;
    m_bySpinInProgress = 0;
    ClearDoubleUp();
    ClearFeverSequence();
    TicketFlag = 0;
    m_nTicketCounter = 0;
    m_nTicketState = 0;
    m_nRefusedCounter = 0;
    StopPresentationSounds();
    ClearSpinState();
    m_nWinToShow = 0;
    SetScore(ScoreToShow(), true);
    ResetReels();
    m_nReelPhase = 0;
    ApplySpinData(true);
}

void CMorvaneMain::OnSpinCarried()
{
    // A card whose answer the enter forgot is asked again, so that the player's press goes on
    // with the double-up; one that cannot go out ends the double-up with the win as it stood.
    if (m_nValueState != 1)
        return;
    const int32_t choice = m_abyChoiceMade[0] ? 1 : 0;
    if (!m_pLink->ReqPerformanceValue(m_nDoubleStage, choice))
        EndPerformance();
}
