/*
 * Runs the Pelagorn game for a deck: it builds a render target, the logo, game and account scenes
 * and a probability client, then drives the current scene each frame. Initialize makes the target,
 * then calls Create for the client and scenes, then either a demo probability object or an enter
 * request. Update wraps RunScene in an engine scene on the target, and RunScene keeps the game
 * scene locked while the current scene processes. The other methods forward deck queries and
 * commands to the game scene or the client, and FreeAll tears everything down.
 */
#include "CPelagorn.h"

#include <cmath>
#include <string>

#include "CGameDeck.h"
#include "CX2DEngine.h"
#include "CX2DGDI.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXGfxDevice.h"
#include "CXLog.h"
#include "CXProb.h"
#include "CXSceneGAME.h"
#include "CXSceneLOGO.h"
#include "CXString.h"
#include "GameFactory.h"

namespace {

double EngineSeconds()
{
    return EngineGetTime();
}

}  // namespace

// The third argument is ignored; the base always gets 3, the same type RegisterPelagornGameType
// registers.
CPelagorn::CPelagorn(CGameDeck* pDeck, int32_t nMachineNo, int32_t, bool bDemo)
    : CGameBase(pDeck, nMachineNo, 3, bDemo)
{
    // The start stamp is taken before the time scale changes.
    m_dwStartStamp = static_cast<uint32_t>(static_cast<int64_t>(EngineGetTime() * 1000.0));
    // GetTimeMs and RunScene scale time by m_dCurSpeed.
    m_dBaseSpeed = kTimeScale;
    m_dCurSpeed = kTimeScale;
    m_dRate = 10.0;
}

CPelagorn::~CPelagorn()
{
    FreeAll();
}

// Nulling each pointer after its delete lets Release and then the destructor both call this
// without freeing anything twice. The current and previous scene pointers only point at scenes
// freed here, so they are just cleared.
void CPelagorn::FreeAll()
{
    delete m_pSceneLOGO;
    m_pSceneLOGO = nullptr;
    delete m_pSceneGAME;
    m_pSceneGAME = nullptr;
    delete m_pSceneAccount;
    m_pSceneAccount = nullptr;
    delete m_pOverlaySprite;
    m_pOverlaySprite = nullptr;
    delete m_pOverlayText;
    m_pOverlayText = nullptr;
    delete m_pProbClient;
    m_pProbClient = nullptr;
    delete m_pProb;
    m_pProb = nullptr;
    m_pCurrentScene = nullptr;
    m_pPreviousScene = nullptr;
    CGameBase::Release();
}

void CPelagorn::Release()
{
    FreeAll();
}

// A null sender falls back to m_NetSender, so m_pSender is never null after this; a client already
// made gets the same sender.
void CPelagorn::SetSender(CPelagornSender* pSender)
{
    m_pSender = pSender ? pSender : &m_NetSender;
    if (m_pProbClient)
        m_pProbClient->SetSender(m_pSender);
}

// Takes seconds from the injected clock, or the engine without one, scales them by m_dCurSpeed and
// returns milliseconds. NaN, infinite or negative times give 0, and values past the 64-bit range
// saturate before the wrap.
uint32_t CPelagorn::GetTimeMs() const
{
    double seconds = m_pClock ? m_pClock->Seconds() : EngineSeconds();
    if (m_dCurSpeed != 1.0)
        seconds *= m_dCurSpeed;
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms) || ms < 0.0)
        return 0;
    // Truncated in 64 bits, then wrapped explicitly to the 32-bit game clock.
    const uint64_t whole = ms >= 18446744073709549568.0 ? UINT64_MAX : static_cast<uint64_t>(ms);
    // Example: 5,000,000 s gives 5,000,000,000 ms, which wraps to 705,032,704.
    return static_cast<uint32_t>(whole & 0xFFFFFFFFu);
}

// The sprite shows the target's texture, so the target must exist first; OnDeviceReset points the
// sprite at that texture again.
bool CPelagorn::CreateTarget()
{
    m_pTarget = new CX2DTarget;
    if (!m_pTarget || !m_pTarget->Create(kWidth, kHeight, false)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::CreateTarget", __LINE__,
                                "m_pTarget create fail.");
        return false;
    }
    m_pTargetSprite = new CX2DSprite;
    if (!m_pTargetSprite) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::CreateTarget", __LINE__,
                                "m_pTargetSprite create fail.");
        return false;
    }
    if (!m_pTargetSprite->CreateFromTexture(m_pTarget->GetTexture(), 0, 0, kWidth, kHeight)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::CreateTarget", __LINE__,
                                "m_pTargetSprite->Create() fail.");
        return false;
    }
    return true;
}

// The client exists before the game scene so it can be given its host, and the save data gets the
// clock before its reel data is checked. On a failed step the objects already made stay until
// FreeAll.
bool CPelagorn::Create()
{
    m_pProbClient = new CPelagornProbClient(nullptr, m_pSender);
    m_pProbClient->SetKey(m_nGameType, m_nMachineNo);

    m_pSceneLOGO = new CXSceneLOGO(this);
    if (!m_pSceneLOGO) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Create", __LINE__,
                                "m_pSceneLOGO create fail.");
        return false;
    }
    m_pSceneGAME = new CXSceneGAME(this);
    if (!m_pSceneGAME) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Create", __LINE__,
                                "m_pSceneGAME create fail.");
        return false;
    }
    m_pProbClient->m_pHost = m_pSceneGAME;
    m_pSceneGAME->m_SaveData.SetClock(m_pClock);
    m_pSceneAccount = new CXSceneAccount(this);
    if (!m_pSceneAccount) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Create", __LINE__,
                                "m_pSceneAccount create fail.");
        return false;
    }
    if (!m_pSceneGAME->m_SaveData.CheckReelData()) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Create", __LINE__,
                                "m_pSceneGAME CheckReelData fail.");
        return false;
    }

    // Scenes load from this machine's data folder; the global base is restored whether or not
    // loading succeeds.
    const std::string savedBase = g_strResourceBase;
    g_strResourceBase = m_strDataFolder;
    const bool bLoaded = InitScenes();
    g_strResourceBase = savedBase;
    if (!bLoaded) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Create", __LINE__, "LoadData fail.");
        return false;
    }

    // ChangeScene runs the logo scene's Init again; the game scene then restores its displays and
    // accounts and resumes gift out.
    ChangeScene(m_pSceneLOGO);
    m_pSceneGAME->RestoreDisplays();
    m_pSceneGAME->m_SaveData.LoadAccountsData();
    m_pSceneGAME->ResumeGiftOut();
    if (m_bDemo)
        m_pSceneGAME->StartDemo(m_pSceneAccount);
    return true;
}

// Both scenes are initialised even if the first fails, so each failure is logged.
bool CPelagorn::InitScenes()
{
    bool bResult = true;
    if (!m_pSceneLOGO->Init(this)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::InitScenes", __LINE__,
                                "m_pSceneLOGO init fail.");
        bResult = false;
    }
    if (!m_pSceneGAME->Init(this)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::InitScenes", __LINE__,
                                "m_pSceneGAME init fail.");
        bResult = false;
    }
    return bResult;
}

bool CPelagorn::Initialize(HWND, bool bHosted)
{
    m_pOverlaySprite = new CX2DSprite;
    m_pOverlayText = new CX2DGDI;
    if (!CreateTarget())
        return false;
    if (!Create())
        return false;
    // With neither demo nor host, no probability object is made and no enter request is sent.
    if (m_bDemo) {
        m_pProb = new CXProb();
        // A demo log is built from prize tables, which this program never fills: without them
        // the demo asks for none and each spin answers the all-zero record.
        if (m_pProb && m_pProb->HasPrizeTables())
            m_pProb->CreateDemoPDO(m_pSceneGAME->m_iSkipSign != 0);
    } else if (bHosted) {
        m_pProbClient->RequestEnter();
    }
    return true;
}

// Null means go back to the previous scene; asking for the scene already shown does nothing and
// skips its Init. The menu switches flag is 1 whenever a scene other than the game scene is
// current.
void CPelagorn::ChangeScene(CX2DSceneObject* pScene)
{
    if (!pScene)
        pScene = m_pPreviousScene;
    if (!pScene || pScene == m_pCurrentScene)
        return;
    m_pPreviousScene = m_pCurrentScene;
    pScene->Init(this);
    m_pCurrentScene = pScene;
    if (m_pSceneGAME)
        m_pSceneGAME->m_bMenuSwitches = pScene != m_pSceneGAME ? 1 : 0;
}

// Plays the credit sound once for credit that arrived during the title, unless it is already
// playing, then clears the flag.
void CPelagorn::OnTitleDone()
{
    if (!m_pSceneGAME)
        return;
    ChangeScene(m_pSceneGAME);
    m_pSceneGAME->ShowCredit(false);
    if (m_pSceneGAME->m_bCreditArrived) {
        if (!m_pSceneGAME->m_InputCreditSound.GetSound().IsPlaying())
            m_pSceneGAME->m_InputCreditSound.GetSound().Play();
        m_pSceneGAME->m_bCreditArrived = 0;
    }
}

// Any exception from the scene is logged and swallowed, so UnLock always runs.
void CPelagorn::RunScene(float dt)
{
    if (!m_pSceneGAME)
        return;
    m_pSceneGAME->Lock();
    try {
        if (m_pCurrentScene) {
            m_nRepeat = 0;
            // Example: dt 0.016 s at speed 2.0 gives a frame time of 0.032 s.
            m_pCurrentScene->m_fFrameTime = static_cast<float>(m_dCurSpeed * dt);
            // One pass, so m_bLastPass is true on it, and it is set true again after the loop.
            m_nRepeat = 1;
            m_pSceneGAME->m_bAutoPlay = m_bAutoPlay;
            for (int32_t i = 0; i < m_nRepeat; ++i) {
                if (g_pGfxDevice)
                    g_pGfxDevice->m_bLastPass = i == m_nRepeat - 1;
                m_pCurrentScene->Process(m_pTarget ? m_pTarget->GetTarget() : 0);
            }
            if (g_pGfxDevice)
                g_pGfxDevice->m_bLastPass = true;
        }
    } catch (...) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CPelagorn::Update", __LINE__,
                                "exception in the scene.");
    }
    m_pSceneGAME->UnLock();
}

void CPelagorn::Update()
{
    // Without a target (a failed Initialize) there is nothing to draw into.
    if (!m_pTarget)
        return;
    EngineBeginScene(m_pTarget->GetTarget());
    RunScene(EngineGetDelta());
    EngineEndScene(true);
}

// Ignored until Create has made the game scene; otherwise overwrites its credit and redraws it.
void CPelagorn::SetCredit(int32_t nCredit)
{
    if (!m_pSceneGAME)
        return;
    m_pSceneGAME->m_iCredit = nCredit;
    m_pSceneGAME->ShowCredit(false);
}

// Points the sprite at the target's texture again and clears the target to 0.
void CPelagorn::OnDeviceReset()
{
    if (!m_pTarget || !m_pTargetSprite)
        return;
    m_pTargetSprite->SetTexture(m_pTarget->GetTexture());
    EngineBeginScene(m_pTarget->GetTarget());
    EngineClear(0);
    EngineEndScene(true);
}

// Idle only outside demo, once the client exists, while no coin-in request is pending.
bool CPelagorn::IsIdle()
{
    return !m_bDemo && m_pProbClient && !m_pProbClient->IsPending(PelagornRequest::CoinIn);
}

bool CPelagorn::RequestCoinIn(bool bForce)
{
    if (m_bDemo || !m_pProbClient)
        return false;
    // Money going in asks nothing else again: a refused request keeps its pace.
    return m_pProbClient->RequestCoinIn(bForce);
}

bool CPelagorn::SetAutoPlay(bool bOn)
{
    if (bOn && m_pProbClient)
        m_pProbClient->PlayerPressed();
    return CGameBase::SetAutoPlay(bOn);
}

void CPelagorn::OnConnectionLost()
{
    if (m_pProbClient)
        m_pProbClient->m_Requests.ConnectionLost();
}

bool CPelagorn::IsOutOfCredit()
{
    // A machine whose state could not be taken again, or whose server refused a request until
    // the game gave it up, holds nothing the player can play on.
    if (m_pProbClient && m_pProbClient->IsStopped())
        return true;
    // Without a game scene this is false; otherwise credit, gift and spins must all be 0.
    return m_pSceneGAME && m_pSceneGAME->m_iCredit == 0 && m_pSceneGAME->m_iGift == 0 &&
           m_pSceneGAME->m_iSpin == 0;
}

bool CPelagorn::IsMachineLost()
{
    return !m_bDemo && m_pProbClient && m_pProbClient->m_Requests.Lost();
}

// Auto play is turned off first, and the message is shown only when the deck has a panel.
void CPelagorn::OnRequestsGivenUp()
{
    SetAutoPlay(false);
    if (CGameDeckPanel* pPanel = m_pDeck ? m_pDeck->GetPanel() : nullptr)
        pPanel->ShowMessage("서버가 요청을 받지 않습니다. 자동을 다시 켜거나 기계를 바꿔 주십시오.",
                            "알림");
}

void CPelagorn::OnMachineLost()
{
    SetAutoPlay(false);
    if (CGameDeckPanel* pPanel = m_pDeck ? m_pDeck->GetPanel() : nullptr)
        pPanel->ShowMessage(kMachineLostText, kMachineLostTitle);
}

// CXSceneGAME converts to CXBoardSerialComm here; the result is null before Create.
CXBoardSerialComm* CPelagorn::GetCabinet()
{
    return m_pSceneGAME;
}

CXSceneGAME_LoadSave* CPelagorn::GetSaveData()
{
    return m_pSceneGAME ? &m_pSceneGAME->m_SaveData : nullptr;
}

// Returns 0 when there is no game scene.
int CPelagorn::SaveAccountsData()
{
    return m_pSceneGAME ? m_pSceneGAME->SaveAccountsData() : 0;
}

namespace {

CGameBase* CreatePelagornGame(CGameDeck* pDeck, int32_t nMachineNo, bool bDemo)
{
    return new CPelagorn(pDeck, nMachineNo, 3, bDemo);
}

}  // namespace

// Maps game type 3 to the factory, which builds a CPelagorn with that same type.
void RegisterPelagornGameType()
{
    RegisterGameType(3, CreatePelagornGame);
}
