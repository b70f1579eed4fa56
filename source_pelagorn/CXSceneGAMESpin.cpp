// The game scene's spin results: asking for the next outcome, applying the server's spin data
// and results, the event record's reel stops and prize effect, and item hits.
#include <algorithm>
#include <cstring>
#include <thread>

#include "CPelagorn.h"
#include "CXDrawBG.h"
#include "CXDrawBGInfo.h"
#include "CXDrawEFFECT.h"
#include "CXDrawITEM.h"
#include "CXDrawPRIZE.h"
#include "CXDrawREEL.h"
#include "CXLog.h"
#include "CXProb.h"
#include "CXSaturate.h"
#include "CXSceneGAME.h"

// Returns at once while a communication gift is pending, an error is set, or GIFT has reached
// m_iGiftMaximum. If a SCROLL_REEL task is found, it logs and gives up unless g_bUseASTask is set.
// With the flag set, it drops and retakes the scene lock around each yield so that the task's
// holder can run, and it goes on only once the task is gone.
void CXSceneGAME::StartScrollReel()
{
    if (m_iCommGift != 0 || m_byError.load() != 0 || m_iGift >= m_iGiftMaximum)
        return;
    // Nothing ever queues this task in this client; the wait only guards a queued one.
    if (m_pTask && m_pTask->FindTask("SCROLL_REEL")) {
        if (!g_bUseASTask.load()) {
            CX_LOG_ERROR("CXSceneGAME::StartScrollReel", "### SCROLL_REEL exist.");
            return;
        }
        while (m_pTask->FindTask("SCROLL_REEL")) {
            UnLock();
            std::this_thread::yield();
            Lock();
        }
    }
    RunScrollReel();
}

void CXSceneGAME::RunScrollReel()
{
    // The catch sits between Lock and UnLock, so an exception thrown by NextSpinResult is logged
    // and can never leave the scene locked.
    Lock();
    try {
        NextSpinResult();
    } catch (...) {
        CX_LOG_ERROR("CXSceneGAME::RunScrollReel", "exception in NextSpinResult.");
    }
    UnLock();
}

void CXSceneGAME::NextSpinResult()
{
    // Demo spins are settled here at once from the local engine. Online spins only send a request.
    if (IsDemoMode()) {
        // The engine's demo record (the first one without a near win, typed 9), or an all-zero
        // record of type 9 when it has none: either way the demo reels turn.
        CXProbDataInfo event;
        event.m_byType = 9;
        if (CXProb* pProb = m_pOwner ? m_pOwner->GetProb() : nullptr)
            pProb->GetDemoSpinData(&event);
        ApplyEventData(event);
        return;
    }
    CPelagornProbClient* pLink = m_pOwner ? m_pOwner->GetProbClient() : nullptr;
    // At most one spin-data request is outstanding, and none is sent while the client still holds
    // a spin.
    if (!pLink || pLink->m_bSpinDataHeld || pLink->IsPending(PelagornRequest::SpinData))
        return;
    pLink->RequestSpinData();
}

void CXSceneGAME::ApplySpinData(const CPelagornSpinRecord& r)
{
    // The spin's win shows once its reels stop; its answer's GIFT holds it only when the server
    // booked it with the spin data.
    m_iWinToShow = std::max(r.state.iTotalWin, 0);
    m_iWinUnbooked = m_iWinToShow;
    TakeMeters(r.iCredit, r.iGift, r.iSpin);
    m_iHighPrizeKind = r.iHighPrizeKind;
    m_iHighPrizeMode = r.iHighPrizeMode;
    m_iHighPrizeStored = r.iStored24;
    m_LastEvent = r.lastEvent;
    // m_Result must be set before ApplyEventData, because online that routine takes the reel stops
    // from m_Result rather than from the event.
    m_Result = r.state;
    ApplyEventData(r.event);
}

void CXSceneGAME::ApplySpinResult(const CPelagornResultRecord& r)
{
    // A result's win is the spin's too, booked with its game finish.
    const int32_t iWin = std::max(r.state.iTotalWin, 0);
    // The result's win adds to the spin's. For example, 100 held plus a result win of 50 gives 150
    // to show and 150 unbooked.
    m_iWinToShow = CXAddSat32(m_iWinToShow, iWin);
    m_iWinUnbooked = CXAddSat32(m_iWinUnbooked, iWin);
    m_Result = r.state;
    m_LastEvent = r.lastEvent;
    ApplyEventData(r.event);
}

void CXSceneGAME::ApplyEventData(const CXProbDataInfo& event)
{
    // Online, m_Result already holds the server's state and only the reels and background are
    // driven from it. Offline or in demo, the state is rebuilt field by field from the event.
    if (!m_bOnline || IsDemoMode()) {
        // Demo: the result state is built from the event itself.
        m_Result = CPelagornResultState();
        m_Result.byResultType = event.m_byType;
        // A mark of 3 gives iReachReel 2 and iReachStop m_byStop[2]. A mark above 4 still sets the
        // reel but leaves iReachStop as the fresh state has it.
        if (event.m_byReach != 0) {
            m_Result.byReach = 1;
            m_Result.iReachReel = event.m_byReach - 1;
            // The near-win reel's stop is the byte at 17 + the mark: a reel stop for marks 1..4.
            if (event.m_byReach >= 1 && event.m_byReach <= 4)
                m_Result.iReachStop = event.m_byStop[event.m_byReach - 1];
            m_Result.iMiddleWin = event.m_wLineWin[1];
        }
        for (int i = 0; i < 4; ++i)
            m_Result.aiReelStop[i] = event.m_byStop[i];
        for (int i = 0; i < 3; ++i)
            m_Result.aiLineWin[i] = event.m_wLineWin[i];
        std::memcpy(m_Result.abyReelMark, event.m_byHit, sizeof m_Result.abyReelMark);
        m_Result.iTotalWin = event.m_wTotalWin;
        m_Result.iPrizeEffect = 0;
        // A prize effect is chosen only for a non-zero total win. A type-4 event uses the fixed
        // index when m_byType4Effect is set, and any other win asks FindItemEffect.
        if (m_Result.iTotalWin != 0) {
            if (m_byType4Effect && event.m_byType == 4)
                m_Result.iPrizeEffect = kType4EffectIndex;
            else
                m_Result.iPrizeEffect = FindItemEffect(event);
        }
    }
    SetReelStops(m_Result.aiReelStop);
    if (m_pReel)
        m_pReel->StartSpin(IsDemoMode() ? m_iDemoSpinCount : m_iSpin);
    // A near-win spin uses up no demo spin, and the count never goes below zero.
    if (IsDemoMode() && m_iDemoSpinCount > 0 && m_Result.byReach == 0)
        m_iDemoSpinCount -= 1;
    ApplyBackground(event);
}

void CXSceneGAME::SetReelStops(const int32_t aiStops[4])
{
    if (!m_pReel)
        return;
    // A negative stop becomes a huge position, which the reels refuse and log.
    uint32_t adwStops[CXDrawREEL::kReelCount];
    for (uint32_t i = 0; i < CXDrawREEL::kReelCount; ++i)
        adwStops[i] = static_cast<uint32_t>(aiStops[i]);
    m_pReel->SetReelPosition(adwStops);
}

void CXSceneGAME::ApplyBackground(const CXProbDataInfo& event)
{
    // Bit 0 of m_bySign drives object group 0 and bit 1 drives group 1. For example, 2 hides group
    // 0 and shows group 1.
    const uint8_t bySign0 = event.m_bySign & 1;
    m_bGroup0Shown = bySign0;
    m_bGroup1Shown = (event.m_bySign >> 1) & 1;
    if (!m_pBG) {
        // Without a background, only the remembered bit is updated, so a later call still compares
        // against the latest sign.
        m_bSignBit0 = bySign0;
        return;
    }
    m_pBG->SetObjectGroupVisible(0, bySign0 != 0);
    m_pBG->SetObjectGroupVisible(1, ((event.m_bySign >> 1) & 1) != 0);
    m_pBG->ChangeSign(event.m_byFOb);
    // The rain animation is switched only when the index changes: the old one is stopped before
    // the new one plays.
    if (event.m_byRai != m_pBG->m_nRainIndex) {
        if (CX2DAnimation* pOld = m_pBG->m_Rain.GetAt(static_cast<uint32_t>(m_pBG->m_nRainIndex)))
            pOld->Stop();
        m_pBG->m_nRainIndex = event.m_byRai;
        if (CX2DAnimation* pRain = m_pBG->m_Rain.GetAt(event.m_byRai))
            pRain->Play();
    }
    m_pBG->ChangeThunder(event.m_byThu);
    // Moving objects start in the layer shown now.
    if (CXDrawBGInfo* pLayer = m_pBG->GetLayer(m_pBG->m_dwCurrentLayer)) {
        pLayer->StartMoveObject(event.m_byMO1, event.m_byMN1);
        pLayer->StartMoveObject(event.m_byMO2, event.m_byMN2);
    }
    m_pBG->ChangeBG(event.m_byBGN);
    // The first group switching on or off fades out every layer's current music.
    if (bySign0 != m_bSignBit0) {
        for (uint32_t i = 0; i < m_pBG->m_Layers.GetSize(); ++i) {
            CXDrawBGInfo* pLayer = m_pBG->GetLayer(i);
            CXDrawBGMusicInfo* pMusic =
                pLayer && pLayer->m_nCurrentMusic >= 0
                    ? pLayer->m_Music.GetAt(static_cast<uint32_t>(pLayer->m_nCurrentMusic))
                    : nullptr;
            if (!pMusic)
                continue;
            pMusic->m_bFading = 1;
            pMusic->m_dwFadeStamp = GetTimeMs();
            pMusic->m_nFadeSteps = 100;
        }
    }
    // This is stored after the comparison above, so each call compares its sign with the previous
    // call's.
    m_bSignBit0 = bySign0;
}

void CXSceneGAME::ApplyItemHit(const CPelagornItemRecord& r)
{
    // GIFT is cleared and shown before the meters below are overwritten from the record. The oil
    // meters are redrawn on every item hit.
    if (r.byGiftReset) {
        m_iGift = 0;
        ShowGift();
    }
    m_iSpin = r.iSpin;
    m_iROil = r.iROil;
    m_iLOil = r.iLOil;
    ShowOil();
    switch (r.iKind) {
    case 1:
        ShowSpin();
        break;
    case 2:
        if (r.iValue != 0 && m_pPrize && m_pEffect) {
            if (CXDrawPrizeInfo* pInfo = m_pPrize->FindPrize(0, r.iValue)) {
                // m_fPlace holds x,y pairs: a non-zero item index uses entries 0 and 1, and zero
                // uses entries 2 and 3.
                const int place = r.byItemIndex != 0 ? 0 : 2;
                m_pEffect->AddAnimation(pInfo->m_fPlace[place], pInfo->m_fPlace[place + 1],
                                        &pInfo->m_Animation, 0);
                pInfo->m_Particle.MoveTo(pInfo->m_fPlace[place], pInfo->m_fPlace[place + 1]);
                pInfo->m_Particle.Fire();
            }
        }
        break;
    case 3:
        // A demo hit never adds to GIFT.
        if (r.iGiftAmount != 0 && !IsDemoMode())
            AddGift(r.iGiftAmount);
        break;
    default:
        break;
    }
}

void CXSceneGAME::ReportItemHit(uint16_t wItemType, int32_t iItemValue, float fCoinX, float fSlotX,
                                float fLineY)
{
    const bool bDemo = IsDemoMode();
    if (!bDemo) {
        CPelagornItemHit hit;
        hit.wItemType = wItemType;
        // The hit is reported online only. A coin x of 500 lies past the 384 midline, so
        // byRightHalf is 1.
        hit.byRightHalf = fCoinX > 384.0f ? 1 : 0;
        hit.fX = fSlotX;
        hit.fY = fLineY;
        if (CPelagornProbClient* pLink = m_pOwner ? m_pOwner->GetProbClient() : nullptr)
            pLink->RequestItemHit(hit);
    }
    // The account counters change only online, and they are saved once at the end. In demo, a spin
    // item instead adds a demo spin.
    int32_t* aiAccounts = m_SaveData.m_aiAccounts;
    switch (wItemType) {
    case 1:
        if (bDemo)
            m_iDemoSpinCount += 1;
        else
            aiAccounts[ACCOUNT_SPIN_ITEM_COUNT] += 1;
        break;
    case 2:
        if (!bDemo)
            aiAccounts[ACCOUNT_OIL_ITEM_COUNT] += 1;
        break;
    case 3:
        if (!bDemo) {
            aiAccounts[ACCOUNT_DIRECT_BONUS] += iItemValue;
            aiAccounts[ACCOUNT_DIRECT_ITEM_COUNT] += 1;
        }
        // The direct-bonus effect plays in both modes.
        if (m_pPrize && m_pEffect) {
            if (CXDrawPrizeInfo* pInfo = m_pPrize->FindPrize(1, iItemValue)) {
                // Centred over the item's slot, at the item line.
                const float fCentre = fSlotX + (m_pItem ? m_pItem->m_fWidth : 0.0f) / 2.0f;
                m_pEffect->AddAnimation(fCentre - pInfo->m_Animation.GetWidth() / 2.0f, fLineY,
                                        &pInfo->m_Animation, 0);
                pInfo->m_Particle.MoveTo(fCentre, fLineY);
                pInfo->m_Particle.Fire();
            }
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        if (!bDemo)
            aiAccounts[ACCOUNT_NOBONUS_ITEM_COUNT] += 1;
        break;
    default:
        break;
    }
    if (!bDemo)
        SaveAccountsData();
}

uint32_t CXSceneGAME::GetResultTotalWin() const
{
    return static_cast<uint32_t>(std::max(m_Result.iTotalWin, 0));
}

int32_t CXSceneGAME::GetResultLineWin(uint32_t line) const
{
    // Any line index from 3 up reads as no win.
    return line < 3 ? m_Result.aiLineWin[line] : 0;
}

void CXSceneGAME::ShowReelPrize()
{
    const uint32_t dwTotalWin = GetResultTotalWin();
    // The symbols are marked with the inverse of whether the reels took a prize effect.
    const bool bEffect = m_pReel && m_pReel->ShowPrizeEffect(dwTotalWin, m_Result.iPrizeEffect);
    m_iLastTotalWin = static_cast<int32_t>(dwTotalWin);
    // This is kept so that FinishReelPrize can pay it later.
    m_iReelPrize = static_cast<int32_t>(dwTotalWin);
    if (m_pReel) {
        for (uint32_t line = 0; line < 3; ++line) {
            for (uint32_t reel = 0; reel < 4; ++reel) {
                // Every cell of the 3×4 mark grid with a non-zero mark is highlighted.
                if (m_Result.abyReelMark[line][reel] != 0)
                    m_pReel->MarkPrizeSymbol(reel, line, !bEffect);
            }
        }
    }
    if (m_Result.byReelPrizeMode == 1)
        m_iReelPrizeCount += 1;
}

void CXSceneGAME::FinishReelPrize(int32_t effect)
{
    // The scene keeps one prize source: the total win ShowReelPrize stored. Online it is the held
    // spin's win, which joins GIFT once: a win voided, or shown already, adds nothing.
    if (m_iReelPrize > 0 && !IsDemoMode()) {
        // With a client, GIFT gains the smaller of the prize and the win still to show. A prize of
        // 300 against 200 to show adds 200 and leaves 0. Without a client, the whole prize is
        // added.
        const int32_t iShown = Link() ? std::min(m_iReelPrize, m_iWinToShow) : m_iReelPrize;
        m_iWinToShow -= Link() ? iShown : 0;
        AddGift(iShown);
    }
    // Clearing the prize means a second call adds nothing.
    m_iReelPrize = 0;
    // An argument of 0 clears any effect. Any other value clears the effect only if it matches.
    if (effect == 0 || effect == m_Result.iPrizeEffect)
        m_Result.iPrizeEffect = 0;
}

bool CXSceneGAME::IsReelsStoppedSent() const
{
    // These queries and requests all report false when Link gives no client.
    const CPelagornProbClient* pLink = Link();
    return pLink && pLink->m_bReelsStoppedSent;
}

bool CXSceneGAME::IsResultPending() const
{
    const CPelagornProbClient* pLink = Link();
    return pLink && pLink->IsPending(PelagornRequest::Result);
}

bool CXSceneGAME::IsSpinEndConfirmed() const
{
    const CPelagornProbClient* pLink = Link();
    return pLink && pLink->m_bSpinEndConfirmed;
}

bool CXSceneGAME::IsSpinDataHeld() const
{
    const CPelagornProbClient* pLink = Link();
    return pLink && pLink->m_bSpinDataHeld;
}

bool CXSceneGAME::IsGameFinPending() const
{
    const CPelagornProbClient* pLink = Link();
    return pLink && pLink->IsPending(PelagornRequest::GameFin);
}

bool CXSceneGAME::SendReelsStopped()
{
    CPelagornProbClient* pLink = Link();
    return pLink && pLink->RequestReelsStopped();
}

bool CXSceneGAME::SendResultRequest()
{
    CPelagornProbClient* pLink = Link();
    return pLink && pLink->RequestResult();
}

bool CXSceneGAME::SendGameFin()
{
    CPelagornProbClient* pLink = Link();
    return pLink && pLink->RequestGameFin();
}

void CXSceneGAME::CheckItemHit(float x, float y)
{
    // A coin still above the belt's line hits nothing yet.
    if (m_pItem && m_pItem->m_fY > y)
        return;
    if (m_pItem) {
        const float fWidth = m_pItem->m_fWidth;
        // The walk starts at minus the belt's scroll offset, and each drawable cell is one item
        // width wide. With offset 10 and width 64, the cells span -10..54 and 54..118, so x 60
        // hits the second cell. Cells lacking a kind or picture take no width.
        float fLeft = -m_pItem->m_fOffset;
        for (auto* e = m_pItem->m_Belt.m_pHead; e && fLeft <= CXDrawITEM::kFieldWidth;
             e = e->m_pNext) {
            CXDrawItemBeltInfo* pCell = e->m_pData;
            if (!pCell || !pCell->m_pKind || !pCell->m_pPicture)
                continue;
            if (fLeft <= x && x <= fLeft + fWidth) {
                HitItem(*pCell, x, fLeft, m_pItem->m_fY);
                break;
            }
            fLeft += fWidth;
        }
    }
    // The coin leaves play once it reaches the line, whether or not a cell was hit.
    CoinLeavesPlay();
}

void CXSceneGAME::HitItem(CXDrawItemBeltInfo& cell, float fCoinX, float fSlotX, float fLineY)
{
    CXDrawItemInfo& kind = *cell.m_pKind;
    // Coin x is mapped to a pan of -100..100 around the 384 midline: x 0 gives -100, 384 gives 0,
    // and 576 gives 50.
    const int nPan = (static_cast<int>(fCoinX) - 384) * 100 / 384;
    kind.m_Effect.GetSound().SetPan(nPan);
    kind.m_Effect2.GetSound().SetPan(nPan);
    kind.m_Particle.GetSound().SetPan(nPan);

    cell.m_bHit = 1;
    cell.m_pPicture->m_Hit.SetFrame(0);
    cell.m_pPicture->m_Hit.Play();
    // m_pItem is used unchecked here. CheckItemHit reaches this only with m_pItem set.
    const float fWidth = m_pItem->m_fWidth;
    if (m_pEffect) {
        CX2DAnimation* effects[] = {&kind.m_Effect, &kind.m_Effect2};
        for (CX2DAnimation* pEffect : effects) {
            // Both effects are centred on the slot with their bottom on the line. The particles
            // spawn once, with the first effect, at the slot's centre half an item height below
            // the line.
            const float fX = fSlotX + (fWidth - pEffect->GetWidth()) / 2.0f;
            const float fY = fLineY - pEffect->GetHeight();
            m_pEffect->AddAnimation(fX, fY, pEffect, 0);
            if (pEffect == &kind.m_Effect)
                m_pEffect->GetParticleManager().SpawnPS(&kind.m_Particle, fSlotX + fWidth / 2.0f,
                                                        fLineY + m_pItem->m_fHeight / 2.0f);
        }
    }
    ReportItemHit(static_cast<uint16_t>(cell.m_nKind), cell.m_nNumber, fCoinX, fSlotX, fLineY);
}
