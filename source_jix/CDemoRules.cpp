// Credit, score and ticket-out rules, the coin launch and the demo stage.
#include <algorithm>

#include "CDemo.h"
#include "CDemoLink.h"
#include "CXSaturate.h"
#include "JixSoundTable.h"

void JixSplitDigits(int32_t nValue, int32_t* pDigits, int32_t* pQuotients, int nCount)
{
    // Negative values show as zero. The rest is kept in 64 bits; digits above nCount are dropped.
    // Example: 1234 with nCount 3 gives quotients 1234, 123, 12 and digits 4, 3, 2.
    int64_t nRest = nValue < 0 ? 0 : nValue;
    for (int i = 0; i < nCount; ++i) {
        pQuotients[i] = int32_t(nRest);
        pDigits[i] = int32_t(nRest % 10);
        nRest /= 10;
    }
}

JixCountUp JixMoveCountUpEnd(int32_t nShown, int32_t nPending, int32_t nEnd, bool bWinCut)
{
    // nBefore is the score the server held before the unbooked part. Rising end: shown 500,
    // pending 300, end 900 gives nBefore 600, so the count runs from 600 with 300 pending; a cut
    // win runs from 500 with 400 pending. Falling end: shown 900, pending 300, end 200 gives
    // nBefore -100 and floor 0, so the count runs from 0 with 200 pending, and the win is flagged
    // cut.
    const int32_t nBefore = CXSubSat32(nEnd, nPending);
    if (nEnd >= nShown) {
        const int32_t nFrom = bWinCut ? nShown : std::max(nBefore, nShown);
        return {nFrom, nEnd - nFrom, false};
    }
    const int32_t nFloor = std::min(nEnd, 0);
    const int32_t nFrom = std::max(nBefore, nFloor);
    return {nFrom, nEnd - nFrom, bWinCut || nBefore < nFloor};
}

bool CDemo::IsPlayable() const
{
    // Only the score's part below one ticket can pay for a play; whole tickets are kept for the
    // ticket-out.
    return m_nCredit >= kPlayCost || m_nScore % kTicketUnit >= kPlayCost;
}

bool CDemo::IsOutOfCredit() const
{
    // A win still being shown (m_nWinSum) keeps the player from counting as out of credit.
    return m_nCredit < kPlayCost && m_nWinSum == 0 && m_nScore < kPlayCost;
}

bool CDemo::NeedsTicketOut() const
{
    // The ticket-out is due at the score cap, or when the credit cannot pay for a play and the
    // score is a whole, nonzero number of tickets.
    return m_nScore >= kScoreCap ||
           (m_nCredit < kPlayCost && m_nScore > 0 && m_nScore % kTicketUnit == 0);
}

bool CDemo::CheckPlayable()
{
    const bool bPlayable = IsPlayable();
    // A pending ticket-out holds back the wish to play, but the result is still returned.
    if (!m_bTicketWanted && bPlayable)
        m_bPlayWanted = 1;
    return bPlayable;
}

void CDemo::TicketTest()
{
    if (NeedsTicketOut())
        m_bTicketWanted = 1;
}

void CDemo::SetCredit(int32_t nCredit)
{
    m_nCreditShown = nCredit;
    JixSplitDigits(nCredit, m_anCreditDigit, m_anCreditQuot, 10);
}

void CDemo::SetScore(int32_t nScore)
{
    m_nScoreShown = nScore > kScoreCap ? kScoreCap : nScore;
    JixSplitDigits(nScore, m_anScoreDigit, m_anScoreQuot, 10);
}

void CDemo::SetWin(int32_t nSpins)
{
    m_nSpinsShown = nSpins;
    JixSplitDigits(nSpins, m_anSpinsDigit, m_anSpinsQuot, 6);
}

void CDemo::SetActionCode(int32_t nAction)
{
    // The action request goes out only when the code rises from 0, and only once until
    // m_bActionSent is cleared.
    if (m_nActionJix == 0 && nAction > 0 && IsOnline() && !m_pLink->m_bActionSent)
        m_pLink->ReqAction();
    m_nActionJix = nAction;
}

int32_t CDemo::PathCodeForTarget(int32_t nTarget)
{
    // Upper bounds (exclusive) of the bands and their codes: multiples of 50 own 20, the others
    // 10, and 625 owns 30.
    struct Band {
        int32_t nBelow;
        int32_t nCode;
    };
    static constexpr Band kBands[] = {
        {130, 125}, {140, 135}, {160, 150}, {170, 165}, {180, 175}, {190, 185}, {210, 200},
        {220, 215}, {230, 225}, {240, 235}, {260, 250}, {270, 265}, {280, 275}, {290, 285},
        {310, 300}, {320, 315}, {330, 325}, {340, 335}, {360, 350}, {370, 365}, {380, 375},
        {390, 385}, {410, 400}, {420, 415}, {430, 425}, {440, 435}, {460, 450}, {470, 465},
        {480, 475}, {490, 485}, {510, 500}, {520, 515}, {530, 525}, {540, 535}, {560, 550},
        {570, 565}, {580, 575}, {590, 585}, {610, 600}, {620, 615}, {650, 625}};
    // The first band whose bound exceeds the target wins: 175 gives 175, 165 gives 165, anything
    // below 130 gives 125, and 650 or more gives 0.
    for (const Band& band : kBands)
        if (nTarget < band.nBelow)
            return band.nCode;
    return 0;
}

void CDemo::ChooseWalkAction()
{
    m_nLaunchTarget = m_nLaunchHeight + 60;
    // A code of 0 leaves the previous path code in place.
    if (const int32_t nCode = PathCodeForTarget(m_nLaunchTarget))
        m_nPathCode = nCode;
    m_bFlying = 1;
}

void CDemo::CountUpScore()
{
    // Before tick 395, the pending digits are only split once and nothing moves.
    if (m_nStopTick < 395) {
        if (!m_bDigitsShown) {
            int32_t anQuot[5];
            JixSplitDigits(m_nPendingWin, m_anPendingDigit, anQuot, 5);
            m_bDigitsShown = 1;
        }
        return;
    }
    if (m_nStopTick < m_nPresentationLength || !PendingCountsUp())
        return;
    // A pending win of 1050 moves 100 per call down to 950, then 10 per call; the last step moves
    // whatever is left.
    const int32_t nStep = m_nPendingWin >= 1000 ? 100 : 10;
    const int32_t nMove = nStep < m_nPendingWin ? nStep : m_nPendingWin;
    m_nPendingWin -= nMove;
    m_nSavedScore = CXAddSat32(m_nSavedScore, nMove);
    if (m_nSavedScore > kScoreCap)
        m_nSavedScore = kScoreCap;
    int32_t anQuot[5];
    JixSplitDigits(m_nPendingWin, m_anPendingDigit, anQuot, 5);
    SetScore(m_nSavedScore);
}

void CDemo::MoveCountUpEnd(int32_t nEnd, bool& bWinCut)
{
    // With no count-up running, the end is shown at once and any pending win is dropped.
    if (!PendingCountsUp()) {
        EndCountUp();
        SetScore(nEnd);
        return;
    }
    const JixCountUp countUp =
        JixMoveCountUpEnd(m_nScoreShown, m_nPendingWin, std::min(nEnd, kScoreCap), bWinCut);
    bWinCut = countUp.bWinCut;
    m_nSavedScore = countUp.nFrom;
    m_nPendingWin = countUp.nPending;
    if (m_bDigitsShown) {
        int32_t anQuot[5];
        JixSplitDigits(m_nPendingWin, m_anPendingDigit, anQuot, 5);
    }
    // SetScore is called only when the start of the count-up moved.
    if (countUp.nFrom != m_nScoreShown)
        SetScore(countUp.nFrom);
}

void CDemo::EndTicketOut()
{
    m_bTicketWanted = 0;
    m_nTicketsPaid = 0;
    m_nTicketImageStep = 0;
    m_nTicketStepCounter = 0;
    m_bTicketShown = 0;
    m_bSpinsCashed = 0;
    m_nLowScoreWait = 0;
    // Spins not yet played are cashed into the overflow at 100 each before they are cleared.
    m_nScoreOverflow = CXAddSat32(m_nScoreOverflow, CXMulSat32(m_nSpinsLeft, 100));
    m_nSpinsLeft = 0;
    SetWin(0);
}

void CDemo::StepTicketOut(bool bTestOnly)
{
    if (bTestOnly) {
        TicketTest();
        return;
    }
    // The ticket-out waits while the coin is flying.
    if (m_bTicketWanted != 1 || m_bFlying)
        return;
    // The spins are cashed once per ticket-out; m_bSpinsCashed stops a second add on later ticks.
    if (!m_bSpinsCashed) {
        m_nScoreOverflow = CXAddSat32(m_nScoreOverflow, CXMulSat32(m_nSpinsLeft, 100));
        m_bSpinsCashed = 1;
    }
    m_nSpinsLeft = 0;
    SetWin(0);
    m_bTicketShown = 1;

    if (m_nScore < kTicketUnit) {
        // The ticket-out ends once the score has stayed below one ticket for more than 50
        // ticks, however many tickets were paid.
        if (++m_nLowScoreWait > 50) {
            EndTicketOut();
            return;
        }
    } else if (m_nTickCount % 200 == 1 && IsOnline()) {
        m_pLink->ReqTicketOut();
    }

    // Every 10 ticks the image advances, up to a limit that grows with the tickets paid. After
    // more than 4 tickets paid, the image is reset each time and so stays at step 1.
    if (m_nTickCount % 10 == 0) {
        ++m_nTicketStepCounter;
        if (m_nTicketsPaid > 4) {
            m_nTicketStepCounter = 1;
            m_nTicketImageStep = 0;
        }
        const int32_t nLimit = m_nTicketsPaid < 2    ? 15
                               : m_nTicketsPaid == 2 ? 18
                               : m_nTicketsPaid == 3 ? 21
                                                     : 24;
        if (m_nTicketImageStep < nLimit)
            ++m_nTicketImageStep;
    }
    DrawSlot(747 + m_nTicketImageStep, 450, 172);
}

void CDemo::OnTicketPaid()
{
    ++m_nTicketsPaid;
    // Once less than a ticket is left, the spin count display is cleared.
    if (m_nScore < kTicketUnit)
        SetWin(0);
    PlayEntry(JixSndTicketOut);
    m_nScoreAfterWin = 0;
}

int32_t CDemo::GetSeriesMultiplier() const
{
    switch (m_anSeries[0]) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 10;
    default:
        return 1;
    }
}

void CDemo::ApplyStage()
{
    // Stages above 73 wrap back to 25, and stage 25 sets action code 1.
    if (m_nStage > 73)
        m_nStage = 25;
    if (m_nStage == 25)
        SetActionCode(1);
}

void CDemo::DecideBonus(int32_t nLevel)
{
    m_nBonusLevel = nLevel;
    m_bBonusDecided = 1;
    // Online, the server decides the bonus. Standalone, levels 1, 3, 5 and 7 add a spin, levels 4
    // and 6 add 100 to the score up to the cap, and any other level changes nothing.
    if (IsOnline()) {
        PlayEntry(JixSndHitIcon);
        m_pLink->ReqBonus(nLevel);
        return;
    }
    if (nLevel == 1 || nLevel == 3 || nLevel == 5 || nLevel == 7) {
        ++m_nSpinsLeft;
        SetWin(m_nSpinsLeft);
    } else if (nLevel == 4 || nLevel == 6) {
        m_nScore += 100;
        if (m_nScore > kScoreCap)
            m_nScore = kScoreCap;
    }
}
