/*
 * Ties a deck slot to the CDemo engine and its two render targets: Initialize builds the targets,
 * creates the engine, loads its resources and starts the opening. Update opens a scene on the
 * landscape target and passes the frame time to Frame, which polls the link's requests and then
 * runs the fixed-step clock that calls the engine's RunTick. DrawTarget later turns the finished
 * landscape picture into the portrait target. The server's answers arrive through the OnAns
 * methods; most first ask the link to take the answer and then hand it on to the link or the
 * engine.
 */
#include "CJix.h"

#include <cmath>

#include "CAppCore.h"
#include "CDemo.h"
#include "CDemoLink.h"
#include "CDemoTimer.h"
#include "CGameDeck.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXGfxDevice.h"
#include "CXLog.h"
#include "CXSaturate.h"
#include "CXSpriteBatch.h"
#include "GameFactory.h"

namespace {

// The longest frame the clock takes in one go, as the engine's frame loop clamps it.
constexpr float kMaxFrameSeconds = 0.2f;

// Target failures are logged under this file and the line of the failed step.
void LogCreateFail(int nLine, const char* pszText)
{
    // Each failed step passes its own __LINE__, so the log points at that step.
    CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CJix::CreateTarget", nLine, "%s", pszText);
}

}  // namespace

CJix::CJix(CGameDeck* pDeck, int32_t nMachineNo, bool bStandalone)
    : CGameBase(pDeck, nMachineNo, 1, bStandalone)
{
    // Both speeds start at 1.45. RunFrame scales the frame time by m_dCurSpeed.
    m_dBaseSpeed = kSpeed;
    m_dCurSpeed = kSpeed;
}

CJix::~CJix()
{
    // Release nulls each pointer it deletes here, so an earlier Release followed by this one frees
    // none of them twice.
    CJix::Release();
}

CGameBase* CreateJixGame(CGameDeck* pDeck, int32_t nMachineNo, bool bDemo)
{
    // bDemo becomes the standalone flag that IsStandalone reads.
    return new CJix(pDeck, nMachineNo, bDemo);
}

void RegisterJixGameType()
{
    RegisterGameType(1, CreateJixGame);
}

int32_t CJix::GetSoundGroup() const
{
    return m_pDeck ? m_pDeck->m_nSoundGroup : 0;
}

bool CJix::CreateTarget()
{
    // Built in order: landscape target, its sprite, portrait target, its sprite. The first failure
    // returns false, and objects made before it stay in their members.
    m_pTarget = new CX2DTarget();
    if (!m_pTarget || !m_pTarget->Create(kLandscapeWidth, kLandscapeHeight, false)) {
        LogCreateFail(__LINE__, "m_pTarget create fail.");
        return false;
    }
    m_pTargetSprite = new CX2DSprite();
    if (!m_pTargetSprite) {
        LogCreateFail(__LINE__, "m_pTargetSprite create fail.");
        return false;
    }
    if (!m_pTargetSprite->CreateFromTexture(m_pTarget->GetTexture(), 0, 0, kLandscapeWidth,
                                            kLandscapeHeight)) {
        LogCreateFail(__LINE__, "m_pTargetSprite->Create() fail.");
        return false;
    }
    m_pPortraitTarget = new CX2DTarget();
    // The portrait target swaps the sizes, giving 768 x 1280.
    if (!m_pPortraitTarget ||
        !m_pPortraitTarget->Create(kLandscapeHeight, kLandscapeWidth, false)) {
        LogCreateFail(__LINE__, "m_pTarget create fail.");
        return false;
    }
    m_pPortraitSprite = new CX2DSprite();
    if (!m_pPortraitSprite) {
        LogCreateFail(__LINE__, "m_pTargetSprite create fail.");
        return false;
    }
    if (!m_pPortraitSprite->CreateFromTexture(m_pPortraitTarget->GetTexture(), 0, 0,
                                              kLandscapeHeight, kLandscapeWidth)) {
        LogCreateFail(__LINE__, "m_pTargetSprite->Create() fail.");
        return false;
    }
    return true;
}

bool CJix::Initialize(HWND, bool bSendEnter)
{
    // The targets come first, so no engine is created when a target fails.
    if (!CreateTarget())
        return false;
    m_pEngine = new CDemo(this);
    m_pEngine->Reset();
    m_pEngine->CreateResources();
    m_pEngine->LoadSounds();
    m_pEngine->LoadImages();
    // The engine enters the opening with its counter at 0. The timer is armed from JixNow(), which
    // uses the injected clock if one is set.
    m_pEngine->m_nEngineState = CDemo::kEngineOpening;
    m_pEngine->m_nOpeningCounter = 0;
    m_pEngine->GetTimer()->Arm(1, 10, JixNow());
    // Standalone games never send enter. Without the enter answer, m_bFlag stays 0 and Frame never
    // runs the clock unless standalone.
    if (bSendEnter && !IsStandalone())
        m_pEngine->GetLink()->ReqEnter();
    return true;
}

void CJix::Release()
{
    // The engine is deleted before the portrait objects, and each pointer is nulled for a second
    // call.
    delete m_pEngine;
    m_pEngine = nullptr;
    delete m_pPortraitSprite;
    m_pPortraitSprite = nullptr;
    delete m_pPortraitTarget;  // its destructor releases the GPU target
    m_pPortraitTarget = nullptr;
    CGameBase::Release();
}

void CJix::SetCredit(int32_t nCredit)
{
    if (!m_pEngine)
        return;
    // The engine's field is set before its SetCredit runs. Before Initialize the call does
    // nothing.
    m_pEngine->m_nCredit = nCredit;
    m_pEngine->SetCredit(nCredit);
}

void CJix::Update()
{
    CXGfxDevice* pDevice = g_pGfxDevice;
    // A scene begins only with a device and a target, and the sprite batch is opened only inside a
    // begun scene.
    const bool bScene = pDevice && m_pTarget && pDevice->Gfx_BeginScene(m_pTarget->GetTarget());
    CXSpriteBatch* pBatch = bScene ? EngineGetSpriteBatch() : nullptr;
    if (pBatch)
        pBatch->Begin(CXSPRITE_ALPHABLEND);
    // Frame runs even without a scene. Without a device it gets 0 seconds, so no ticks run.
    Frame(pDevice ? pDevice->Timer_GetDelta() : 0.0f);
    if (pBatch)
        pBatch->End();
    if (bScene)
        pDevice->Gfx_EndScene(true);
}

void CJix::Frame(float fSeconds)
{
    // Requests are polled every frame, even before the enter answer. The clock runs only once
    // started (OnAnsEnter sets m_bFlag) or when standalone.
    if (m_pEngine && !IsStandalone())
        m_pEngine->GetLink()->CheckRequests();
    if (IsStandalone() || IsStarted())
        RunFrame(fSeconds);
}

void CJix::RunFrame(float fSeconds)
{
    if (m_bAutoPlay && m_pEngine)
        m_pEngine->CheckPlayable();
    m_nRun = 0;
    // `!(x > 0)` also catches NaN, so a negative or NaN frame time counts as 0.
    if (!(fSeconds > 0.0f))
        fSeconds = 0.0f;
    if (fSeconds > kMaxFrameSeconds)
        fSeconds = kMaxFrameSeconds;
    // Time below one step stays in the accumulator for later frames. Once a step is reached, the
    // ratio joins the fraction and the whole part becomes this frame's tick count. For example,
    // 0.016 s x 1.45 = 0.0232 adds 1.392, giving 1 tick with 0.392 left. The next such frame
    // reaches 1.784, again 1 tick, and the one after reaches 2.176, which gives 2 ticks.
    m_dAccumulator += double(fSeconds) * m_dCurSpeed;
    if (m_dAccumulator >= kStep) {
        m_dFraction += m_dAccumulator / kStep;
        m_dAccumulator = 0.0;
        if (m_dFraction >= 1.0) {
            m_nRun = int32_t(std::floor(m_dFraction));
            m_dFraction -= m_nRun;
        }
    }
    for (int32_t i = 0; m_pEngine && i < m_nRun; ++i) {
        // Only the last tick of the frame draws; the earlier ones only advance state. A frame with
        // no tick draws nothing.
        m_pEngine->m_bDraw = (i == m_nRun - 1) ? 1 : 0;
        m_pEngine->RunTick();
    }
}

void CJix::OnDeviceReset()
{
    // The sprites are pointed again at each target's current texture.
    if (m_pTarget && m_pTargetSprite)
        m_pTargetSprite->SetTexture(m_pTarget->GetTexture());
    if (m_pPortraitTarget && m_pPortraitSprite)
        m_pPortraitSprite->SetTexture(m_pPortraitTarget->GetTexture());
}

CX2DSprite* CJix::DrawTarget()
{
    CXGfxDevice* pDevice = g_pGfxDevice;
    // Without a device or targets, the portrait sprite is returned with nothing drawn into it.
    if (!pDevice || !m_pPortraitTarget || !m_pTargetSprite)
        return m_pPortraitSprite;
    HTARGET hPrevious = pDevice->Gfx_EndScene(false);
    if (pDevice->Gfx_BeginScene(m_pPortraitTarget->GetTarget())) {
        // The portrait target is cleared to white, then the landscape sprite is drawn turned by
        // 1.5707964 rad, a quarter turn.
        pDevice->Gfx_Clear(0xFFFFFFFF);
        CXSpriteBatch* pBatch = EngineGetSpriteBatch();
        if (pBatch && pBatch->Begin(CXSPRITE_ALPHABLEND)) {
            pBatch->Draw(m_pTargetSprite->GetTexture(), m_pTargetSprite->GetHeight(), 0.0f, 0.0f,
                         0.0f, m_pTargetSprite->GetWidth(), m_pTargetSprite->GetHeight(), 1.0f,
                         1.0f, 1.5707964f, 0.0f, 0.0f, 0xFFFFFFFF);
            pBatch->End();
        }
        pDevice->Gfx_EndScene(false);
    }
    pDevice->Gfx_BeginScene(hPrevious);
    return m_pPortraitSprite;
}

void CJix::DrawDebugInfo()
{
    CXFont* pFont = g_pAppCore ? g_pAppCore->Font01 : nullptr;
    if (!m_pEngine || !pFont)
        return;
    // The debug text sits 120 below the deck's position, or at (0, 120) without a deck.
    const float x = m_pDeck ? m_pDeck->m_fX : 0.0f;
    const float y = m_pDeck ? float(m_pDeck->m_nY) : 0.0f;
    m_pEngine->DrawDebugInfo(pFont, x, y + 120.0f);
}

bool CJix::IsCoinInUnderWay()
{
    return !IsStandalone() && m_pEngine && m_pEngine->GetLink()->Outstanding(JixRequest::CoinIn);
}

bool CJix::IsIdle()
{
    // A standalone game, or one without an engine, is never reported idle.
    if (IsStandalone() || !m_pEngine)
        return false;
    // While the machine is entered again the coin waits too.
    const CDemoLink& link = *m_pEngine->GetLink();
    return !link.Outstanding(JixRequest::CoinIn) && !link.Requests().Reentering();
}

bool CJix::RequestCoinIn(bool bForce)
{
    // Standalone games ask for no coin-in and return false.
    if (IsStandalone() || !m_pEngine)
        return false;
    return m_pEngine->GetLink()->ReqCoinIn(bForce);
}

bool CJix::SetAutoPlay(bool bOn)
{
    // The player's press lets requests that were given up be asked again.
    if (bOn && m_pEngine)
        m_pEngine->GetLink()->Requests().PlayerPressed();
    // Switched off, the play not yet taken is not asked for (again): one whose request is on its
    // way is played if its answer grants it.
    if (!bOn && m_pEngine)
        m_pEngine->m_bPlayWanted = 0;
    return CGameBase::SetAutoPlay(bOn);
}

void CJix::OnConnectionLost()
{
    if (m_pEngine && m_pEngine->GetLink())
        m_pEngine->GetLink()->Requests().ConnectionLost();
}

void CJix::OnRequestsStopped(bool bLost)
{
    // The message picks the lost text or the given-up text under one title.
    SetAutoPlay(false);
    if (CGameDeckPanel* pPanel = m_pDeck ? m_pDeck->GetPanel() : nullptr)
        pPanel->ShowMessage(bLost ? kMachineLostText : kGivenUpText, kMachineLostTitle);
}

bool CJix::CanPlay()
{
    return m_pEngine && m_pEngine->IsPlayable();
}

bool CJix::IsOutOfCredit()
{
    // Without an engine the game counts as out of credit.
    if (!m_pEngine)
        return true;
    const CGameRequests& requests = m_pEngine->GetLink()->Requests();
    return requests.Lost() || requests.GivenUp() || m_pEngine->IsOutOfCredit();
}

bool CJix::IsMachineLost()
{
    return !IsStandalone() && m_pEngine && m_pEngine->GetLink()->Requests().Lost();
}

// --- answers ----------------------------------------------------------------------------------

void CJix::OnAnsEnter(const uint8_t* pBlock)
{
    if (!m_pEngine)
        return;
    CDemoLink* pLink = m_pEngine->GetLink();
    // Only a whole block in range is the machine's state.
    CJixSpinData block;
    // TakeEnter receives the read's result and decides whether this answer is taken at all.
    if (!pLink->TakeEnter(CJixSpinData::ReadWhole(pBlock, CJixSpinData::kSize, block)))
        return;
    // This sets the started flag that lets Frame run the clock.
    m_bFlag = 1;
    if (pLink->SpinCarried()) {
        // While a spin is carried, the block goes to the carried spin and the engine's state is
        // not applied now.
        pLink->CarrySpin(block);
        return;
    }
    pLink->RefreshMachine(true);
    pLink->m_SpinData = block;
    m_pEngine->ApplySpinData(true);
}

bool CJix::OnAnsCoinIn(int32_t nCredit)
{
    // An answer the link did not ask for is dropped, and the credit stays as it was.
    if (!m_pEngine || !m_pEngine->GetLink()->TakeAnswer(JixRequest::CoinIn))
        return false;
    // The rise is tested against the engine's credit before SetCredit overwrites it. Each rise
    // adds a fixed 10000, saturating, whatever the amount.
    if (nCredit > m_pEngine->m_nCredit)
        m_nCreditIn = CXAddSat32(m_nCreditIn, 10000);
    SetCredit(nCredit);
    return true;
}

void CJix::OnAnsPlayStart(bool bOk)
{
    if (m_pEngine)
        m_pEngine->GetLink()->OnAnsPlayStart(bOk);
}

void CJix::OnAnsBonus(bool bOk)
{
    if (m_pEngine)
        m_pEngine->GetLink()->OnAnsBonus(bOk);
}

void CJix::OnAnsCut(JixRequest request)
{
    if (m_pEngine)
        m_pEngine->GetLink()->OnAnsCut(request);
}

void CJix::OnAnsSpinData(bool bGranted, const uint8_t* pBlock)
{
    if (!m_pEngine)
        return;
    CDemoLink* pLink = m_pEngine->GetLink();
    // Only an answer to an outstanding spin-data request is handled.
    if (!pLink->TakeAnswer(JixRequest::SpinData))
        return;
    pLink->Trace("AnsSpinData: spin =%d", bGranted ? 1 : 0);
    // A block out of range is no spin the reels can show: it counts as a refusal, and none of
    // its fields reaches the round.
    CJixSpinData block;
    if (bGranted && !CJixSpinData::ReadWhole(pBlock, CJixSpinData::kSize, block)) {
        CX_LOG_ERROR("CJix::OnAnsSpinData", "spin record out of range refused");
        bGranted = false;
    }
    if (!bGranted) {
        CX_LOG_ERROR("CJix::OnAnsSpinData", "spin data refused; asked again");
        // The round asks again (its meters say whether spins are left); meters that call for a
        // ticket-out start it, as a refused play start does, else nothing would ask for it.
        pLink->RefreshMachine(false);
        m_pEngine->TicketTest();
        m_pEngine->m_bRequestMade = 0;
        pLink->Refused(JixRequest::SpinData);
        return;
    }
    // The accepted path hands the link the raw block.
    pLink->Accepted(JixRequest::SpinData);
    pLink->OnAnsSpinData(pBlock);
}

void CJix::OnAnsSpinEnd(bool bOk)
{
    if (!m_pEngine)
        return;
    CDemoLink* pLink = m_pEngine->GetLink();
    if (!pLink->TakeAnswer(JixRequest::SpinEnd))
        return;
    pLink->Trace("AnsSpinEnd: spinend=%d", bOk ? 1 : 0);
    // DropVoidedSpin gets the first say on a refusal. When it takes the refusal, no retry is
    // flagged.
    if (!bOk && pLink->DropVoidedSpin())
        return;
    if (!bOk) {
        CX_LOG_ERROR("CJix::OnAnsSpinEnd", "spin end refused; asked again");
        pLink->m_bSpinEndRetry = 1;
        pLink->Refused(JixRequest::SpinEnd);
        return;
    }
    pLink->Accepted(JixRequest::SpinEnd);
    pLink->OnAnsSpinEnd();
    // Added after the link's OnAnsSpinEnd, so it uses the win sum as that call leaves it. The
    // total saturates.
    m_nTotalGift = CXAddSat32(m_nTotalGift, m_pEngine->m_nWinSum);
}

void CJix::OnAnsTicketOut(bool bValid)
{
    if (m_pEngine)
        m_pEngine->GetLink()->OnAnsTicketOut(bValid);
}

void CJix::OnAnsGameFin(bool bOk)
{
    if (!m_pEngine)
        return;
    CDemoLink* pLink = m_pEngine->GetLink();
    if (!pLink->TakeAnswer(JixRequest::GameFin))
        return;
    pLink->Trace("AnsGameFin=%d", bOk ? 1 : 0);
    // SettleOwedGameFin gets the first say on a refusal, just as DropVoidedSpin does for spin end.
    if (!bOk && pLink->SettleOwedGameFin())
        return;
    if (!bOk) {
        CX_LOG_ERROR("CJix::OnAnsGameFin", "game fin refused; asked again");
        pLink->m_bGameFinRetry = 1;
        pLink->Refused(JixRequest::GameFin);
        return;
    }
    pLink->Accepted(JixRequest::GameFin);
    pLink->OnAnsGameFin();
}
