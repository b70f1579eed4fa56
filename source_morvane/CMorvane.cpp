/*
 * Hosts the Morvane game on a deck. The constructor picks the kind's speed. Initialize builds the
 * 800x600 target and its sprite, then creates CMorvaneMain with the kind's bet, using a test IO
 * and sender when set and the application's otherwise. It loads resources and then either marks a
 * demo as not networked or, when hosted, sends the enter request. Each engine frame, Update calls
 * Frame inside the target's scene. Until SetMorvaneActive sets m_bFlag, a non-demo game only steps
 * its link. After that, AdvanceTime turns scaled frame time into whole steps and RunSteps ticks
 * the game state. The deck's queries are forwarded to the link, and the owner totals add with
 * saturation.
 */
#include "CMorvane.h"

#include "CAppCore.h"
#include "CGameDeck.h"
#include "CMorvaneMain.h"
#include "CX2DEngine.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXFileLoad.h"
#include "CXLog.h"
#include "CXSaturate.h"
#include "GameFactory.h"
#include "NetClientGlobal.h"

namespace {

struct KindInfo {
    int32_t kind;
    int32_t bet;
    double speed;
};
// Each kind with its bet and time-base speed factor. A kind not listed runs at speed 1.0 but fails
// Initialize.
constexpr KindInfo kKinds[] = {{2, 100, 1.272}, {4, 200, 1.172}};

const KindInfo* FindKind(int32_t kind)
{
    for (const KindInfo& info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

}  // namespace

CMorvane::CMorvane(CGameDeck* pDeck, int32_t nMachineNo, int32_t nKind, bool bDemo)
    : CGameBase(pDeck, nMachineNo, nKind, bDemo)
{
    const KindInfo* info = FindKind(nKind);
    m_dBaseSpeed = info ? info->speed : 1.0;
    m_dCurSpeed = m_dBaseSpeed;
    m_dRate = 20.0;
    m_nRun = 0;
}

CMorvane::~CMorvane()
{
    // The destructor and Release share FreeAll, so the game state is deleted before the base
    // releases its part.
    FreeAll();
}

void CMorvane::FreeAll()
{
    delete m_pMain;
    m_pMain = nullptr;
    CGameBase::Release();
}

void CMorvane::Release()
{
    FreeAll();
}

bool CMorvane::CreateTarget()
{
    // The game draws into its own 800x600 target; the sprite wraps that target's texture so the
    // finished frame can be drawn as a sprite.
    m_pTarget = new CX2DTarget;
    if (!m_pTarget || !m_pTarget->Create(800, 600, false)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CMorvane::CreateTarget", __LINE__,
                                "m_pTarget create fail.");
        return false;
    }
    m_pTargetSprite = new CX2DSprite;
    if (!m_pTargetSprite) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CMorvane::CreateTarget", __LINE__,
                                "m_pTargetSprite create fail.");
        return false;
    }
    if (!m_pTargetSprite->CreateFromTexture(m_pTarget->GetTexture(), 0, 0, 800, 600)) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CMorvane::CreateTarget", __LINE__,
                                "m_pTargetSprite->Create() fail.");
        return false;
    }
    return true;
}

bool CMorvane::Initialize(HWND, bool bHosted)
{
    if (!CreateTarget())
        return false;
    // An unknown kind fails here, after the target exists, because its bet is needed to build the
    // game state.
    const KindInfo* info = FindKind(m_nGameType);
    if (!info)
        return false;
    // Deleting the previous state first keeps a repeated Initialize from leaking it.
    delete m_pMain;
    m_pMain = new CMorvaneMain(this, info->bet, m_pTestIO ? m_pTestIO : &m_AppIO);
    m_pMain->GetLink().SetSender(m_pSender ? m_pSender : &m_GlobalSender);
    if (g_pAppCore)
        m_AppIO.m_pFont = g_pAppCore->Font01;
    if (!m_pMain->LoadResources())
        return false;
    // A demo is marked not networked; a hosted game asks to enter the machine; a non-demo game
    // that is not hosted (the registration pass) sends nothing.
    if (m_bDemo)
        m_pMain->m_byNetworked = 0;
    else if (bHosted)
        m_pMain->GetLink().ReqEnter();
    return true;
}

void CMorvane::SetCredit(int32_t nCredit)
{
    if (!m_pMain)
        return;
    m_pMain->m_nCredit = nCredit;
    m_pMain->SetCredit(nCredit, false);
}

int32_t CMorvane::AdvanceTime(double delta)
{
    int32_t steps = 0;
    // Example at speed 1.272 with 1/60 s frames: the accumulator gets 0.0212, which passes
    // kStepLength, so the fraction gains 1.272. That gives 1 step and keeps 0.272. The next frame
    // leaves 0.544 after its step, so extra steps come now and then. Frames shorter than one step
    // keep adding to the accumulator until it crosses.
    m_dAccumulator = m_dCurSpeed * delta + m_dAccumulator;
    if (m_dAccumulator >= kStepLength) {
        m_dFraction = m_dAccumulator / kStepLength + m_dFraction;
        m_dAccumulator = 0.0;
        if (m_dFraction >= 1.0) {
            steps = static_cast<int32_t>(m_dFraction);
            m_dFraction -= steps;
        }
    }
    // m_nRun records how many steps the last frame owed.
    m_nRun = steps;
    return steps;
}

void CMorvane::RunSteps(int32_t steps)
{
    // On the first step, top state 0 becomes 5 and the start time is stamped instead of ticking.
    // Only the frame's last step carries the draw flag, so one frame draws once however many steps
    // it runs.
    for (int32_t i = 0; i < steps; ++i) {
        m_pMain->m_byInStep = 1;
        m_pMain->m_byDrawFlag = (i == steps - 1) ? 1 : 0;
        if (m_pMain->m_nTopState == 0) {
            m_pMain->m_nTopState = 5;
            m_pMain->m_dwStartStamp = m_pMain->GetIO().Now();
        } else {
            m_pMain->Tick(m_pMain->m_nTopState);
        }
    }
}

void CMorvane::Update()
{
    // Without a target (a failed Initialize) there is nothing to draw into; a null target would
    // begin a scene on the screen instead.
    if (!m_pTarget)
        return;
    EngineBeginScene(m_pTarget->GetTarget());
    Frame(EngineGetDelta(), true);
    EngineEndScene(true);
}

void CMorvane::Frame(double delta, bool bDraw)
{
    if (!m_pMain)
        return;
    // Until the first enter answer starts the time base, the link keeps the enter's answer wait.
    if (!m_bDemo && !m_bFlag)
        m_pMain->GetLink().Step();
    // The time base does not advance while the enter answer is awaited, so no steps pile up during
    // the wait.
    if (!m_bDemo && !m_bFlag)
        return;
    m_pMain->m_byAutoPlay = m_bAutoPlay;
    const int32_t steps = AdvanceTime(delta);
    // A frame owing no steps neither clears the target nor opens a sprite batch, so the target
    // keeps its last picture.
    const bool bBatch = bDraw && steps > 0;
    if (bBatch) {
        EngineClear(0);
        EngineBeginSprites();
    }
    RunSteps(steps);
    if (bBatch)
        EngineEndSprites();
}

void CMorvane::OnDeviceReset()
{
    // After a device reset, the sprite is pointed at the target's current texture again.
    if (m_pTarget && m_pTargetSprite)
        m_pTargetSprite->SetTexture(m_pTarget->GetTexture());
}

bool CMorvane::IsIdle()
{
    // A demo or an uninitialized game is never idle; otherwise the game is idle whenever no
    // coin-in is pending.
    if (m_bDemo || !m_pMain)
        return false;
    return !m_pMain->GetLink().CoinInPending();
}

bool CMorvane::IsCoinInUnderWay()
{
    return !m_bDemo && m_pMain && m_pMain->GetLink().CoinInPending();
}

bool CMorvane::IsEnterUnderWay()
{
    return !m_bDemo && m_pMain && m_pMain->GetLink().EnterUnderWay();
}

bool CMorvane::RequestCoinIn(bool bForce)
{
    if (m_bDemo || !m_pMain)
        return false;
    return m_pMain->GetLink().ReqCoinIn(bForce);
}

bool CMorvane::CanPlay()
{
    return m_pMain && m_pMain->CanPlay();
}

bool CMorvane::IsOutOfCredit()
{
    if (!m_pMain)
        return false;
    // A machine that stopped asking the server holds nothing the player can play on.
    if (m_pMain->GetLink().Stopped())
        return true;
    // The player is out only when both credit and score are below the bet: with a bet of 100, a
    // credit of 50 and a score of 120, play goes on.
    return m_pMain->m_nCredit < m_pMain->m_nBet && m_pMain->m_nScore < m_pMain->m_nBet;
}

bool CMorvane::IsMachineLost()
{
    return m_pMain && m_pMain->GetLink().Lost();
}

bool CMorvane::SetAutoPlay(bool bOn)
{
    // Only switching auto play on counts as a press; switching it off leaves given-up requests as
    // they are.
    if (bOn && m_pMain)
        m_pMain->GetLink().PlayerPressed();
    return CGameBase::SetAutoPlay(bOn);
}

void CMorvane::OnConnectionLost()
{
    if (m_pMain)
        m_pMain->GetLink().ConnectionLost();
}

void CMorvane::OnMorvaneStopped(const char* message)
{
    // Calls the base directly, so stopping auto play here is not taken as a player press.
    CGameBase::SetAutoPlay(false);
    if (CGameDeckPanel* pPanel = m_pDeck ? m_pDeck->GetPanel() : nullptr)
        pPanel->ShowMessage(message, kMachineLostTitle);
}

void CMorvane::AddMorvaneTotals(int64_t bet, int64_t win)
{
    // The sums are taken in 64 bits and then saturated to the 32-bit totals.
    m_nCreditPlayed = CXSaturateInt32(m_nCreditPlayed + bet);
    m_nTotalGift = CXSaturateInt32(m_nTotalGift + win);
}

void CMorvane::AddMorvaneMoneyInserted(int64_t amount)
{
    m_nCreditIn = CXSaturateInt32(m_nCreditIn + amount);
}

void CMorvane::ClearMorvaneTotals()
{
    m_nCreditIn = 0;
    m_nCreditPlayed = 0;
    m_nTotalGift = 0;
}

bool CMorvane::AppIO::RegisterPath(const char* path)
{
    // A path is registered only during the registry's register-only pass; at any other time the
    // call returns false.
    if (!g_pFileLoad || !g_pFileLoad->IsRegisterOnly())
        return false;
    g_pFileLoad->Register(path, 1);
    return true;
}

bool CMorvane::GlobalSender::Send(MorvaneRequest request, uint8_t kind, uint16_t machineNo)
{
    // A sender is built on the client current at this call, so a replaced client is picked up.
    return CMorvaneNetSender(g_NetClient.Get()).Send(request, kind, machineNo);
}

bool CMorvane::GlobalSender::SendPerformanceValue(uint8_t kind, uint16_t machineNo, uint32_t stage,
                                                  uint8_t choice)
{
    return CMorvaneNetSender(g_NetClient.Get())
        .SendPerformanceValue(kind, machineNo, stage, choice);
}

void CMorvane::DrawDebugInfo()
{
    if (!m_pMain || !g_pAppCore)
        return;
    const float x = m_pDeck ? m_pDeck->m_fX : 0.0f;
    const float y = m_pDeck ? float(m_pDeck->m_nY) : 0.0f;
    m_pMain->DrawDebugInfo(g_pAppCore->Font01, x, y);
}

int32_t CMorvane::GetDoubleUpState()
{
    if (!m_pMain)
        return 0;
    // A running double-up (2) takes precedence over an offer (1).
    return m_pMain->m_byDoubleDue ? 2 : m_pMain->m_byDoubleUpOffer ? 1 : 0;
}

void CMorvane::OnDoubleUpChoice(int32_t nChoice)
{
    if (!m_pMain)
        return;
    // A networked game ignores choices while an answer is awaited; values other than 1 and 2 are
    // ignored too.
    if (!m_bDemo && m_pMain->GetLink().AwaitsAnswer())
        return;
    if (nChoice == 1)
        m_pMain->DeckKeyRequest = 1;
    else if (nChoice == 2)
        m_pMain->DeckQuickEnd = 1;
}

namespace {

CGameBase* CreateMorvane100(CGameDeck* pDeck, int32_t nMachineNo, bool bDemo)
{
    return new CMorvane(pDeck, nMachineNo, 2, bDemo);
}

CGameBase* CreateMorvane200(CGameDeck* pDeck, int32_t nMachineNo, bool bDemo)
{
    return new CMorvane(pDeck, nMachineNo, 4, bDemo);
}

}  // namespace

void RegisterMorvaneGameType()
{
    // Kind 2 is the 100 bet and kind 4 the 200 bet, matching kKinds.
    RegisterGameType(2, CreateMorvane100);
    RegisterGameType(4, CreateMorvane200);
}
