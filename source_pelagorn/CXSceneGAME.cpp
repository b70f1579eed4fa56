// The game scene's structure: construction, Init, the tick, the frame, the overlay windows, the
// item-effect table and the demo mode.
#include "CXSceneGAME.h"

#include "CPelagorn.h"
#include "CX2DEngine.h"
#include "CX2DFileConfig.h"
#include "CXDrawBG.h"
#include "CXDrawCOIN.h"
#include "CXDrawFRAME.h"
#include "CXDrawITEM.h"
#include "CXDrawPIN.h"
#include "CXDrawPRIZE.h"
#include "CXDrawREEL.h"
#include "CXDrawWINTABLE.h"
#include "CXGamePaf.h"
#include "CXLog.h"
#include "CXSceneLOGO.h"
#include "CXStringParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The render target's size; CentreWindow and the demo windows use it to centre.
constexpr float kWidth = 768.0f;
constexpr float kHeight = 1280.0f;

// Names in the data folder are written with or without a leading '/'; joined to the folder, the
// name loses it, so "//" never reaches the resource name rule.
const char* DataName(const char* pszName)
{
    // Every leading slash goes, so "//image/x.anf" becomes "image/x.anf"; null stays null.
    while (pszName && *pszName == '/')
        ++pszName;
    return pszName;
}

// Places a window centred in the 768x1280 target: its hot spot minus half of the size beyond it.
void CentreWindow(CX2DAnimation& window, float* pPos)
{
    float hx = 0.0f;
    float hy = 0.0f;
    window.GetHotSpot(&hx, &hy);
    // With hot spot 0 and a window 468 wide, x is 0 - (468 - 768) / 2 = 150, leaving 150 pixels on
    // each side.
    pPos[0] = hx - (window.GetWidth() - kWidth) / 2.0f;
    pPos[1] = hy - (window.GetHeight() - kHeight) / 2.0f;
}

// One row of the item-effect table: the first four fields form its lookup key, the last two are
// the effects for ordinary and type-3 events.
struct ItemEffectRow {
    uint8_t bySymbol;
    uint8_t byLine;
    uint8_t byCount;
    uint16_t wWin;
    uint8_t byEffect;
    uint8_t byEffectType3;
};

// Keys are written in hex, so {9, 1, 3, 10000, ...} is stored as "9.1.3.2710" and {10, 1, 3,
// 15000, ...} as "A.1.3.3A98".
constexpr ItemEffectRow kItemEffects[] = {
    {6, 1, 4, 10000, 1, 11},  {7, 1, 4, 15000, 2, 12},  {8, 1, 4, 15000, 3, 13},
    {9, 1, 3, 10000, 4, 14},  {9, 0, 4, 10000, 4, 14},  {9, 2, 4, 10000, 4, 14},
    {9, 1, 4, 20000, 4, 14},  {10, 1, 3, 15000, 5, 15}, {10, 0, 4, 10000, 5, 15},
    {10, 2, 4, 10000, 5, 15}, {10, 1, 4, 20000, 5, 15}, {12, 0, 4, 10000, 6, 16},
    {12, 2, 4, 10000, 6, 16}, {12, 1, 4, 20000, 6, 16},
};

// "x,y,animation" of the demo frame file.
bool ReadPlacedWindow(CX2DFileConfig& config, const char* pszKey, float* pPos,
                      CX2DAnimation& window)
{
    CXStringParser parser(config.GetValue(pszKey).GetString());
    // Fewer than three fields leaves the position and window untouched and returns false.
    if (parser.Split(',') < 3)
        return false;
    pPos[0] = static_cast<float>(parser.GetValueByNumber(1).ToInteger());
    pPos[1] = static_cast<float>(parser.GetValueByNumber(2).ToInteger());
    CXString file = parser.GetValueByNumber(3);
    file.Trim();
    // The result reflects only the animation load; the position is already set even when that load
    // fails.
    return window.Load(DataName(file.GetString()));
}

}  // namespace

CXSceneGAME::CXSceneGAME(CPelagorn* pOwner)
    : CXBoardSerialComm(&m_CabinetClock), m_pOwner(pOwner), m_SaveData("./DATA_PELAGORN/", "./")
{
    m_SaveData.m_bOnline = m_bOnline;
    m_pBG = new CXDrawBG(pOwner);
    m_pPins = new CXDrawPIN;
    m_pItem = new CXDrawITEM;
    m_pCoins = new CXDrawCOIN;
    // The coin layer is handed the pin layer created just before it.
    m_pCoins->m_pPins = m_pPins;
    m_pDropper = new CXDrawDP;
    m_pReel = new CXDrawREEL;
    m_pWinTable = new CXDrawWINTABLE;
    m_pFrame = new CXDrawFRAME;
    m_pPrize = new CXDrawPRIZE;
    m_pEffect = new CXDrawEFFECT;
    m_pFade = new CXFade;
    // The draw list, from the bottom layer up.
    m_DrawList.Add(m_pBG);
    m_DrawList.Add(m_pPins);
    m_DrawList.Add(m_pItem);
    m_DrawList.Add(m_pCoins);
    m_DrawList.Add(m_pDropper);
    m_DrawList.Add(m_pReel);
    m_DrawList.Add(m_pWinTable);
    m_DrawList.Add(m_pFrame);
    m_DrawList.Add(m_pPrize);
    m_DrawList.Add(m_pEffect);
    m_DrawList.Add(m_pFade);
    m_pTask = new CXASTask("CXSceneGame-Task");
    m_FirstFade.m_fAlpha = 255.0f;
}

CXSceneGAME::~CXSceneGAME()
{
    StopThread();
    delete m_pTask;
    m_pTask = nullptr;
    m_ItemEffects.RemoveAll();
}

int CXSceneGAME::CabinetClock::SaveGameData()
{
    // Forwards the clock's save request to the scene and always reports success.
    m_pScene->SaveGameData();
    return 1;
}

uint32_t CXSceneGAME::GetTimeMs() const
{
    return m_pOwner ? m_pOwner->GetTimeMs() : 0;
}

CPelagornProbClient* CXSceneGAME::Link() const
{
    return m_pOwner ? m_pOwner->GetProbClient() : nullptr;
}

bool CXSceneGAME::IsStandalone() const
{
    // No owner counts as standalone, the same as demo.
    return !m_pOwner || m_pOwner->IsDemo();
}

void CXSceneGAME::SetObjectGroupShown(int32_t group, bool shown)
{
    // Group 0 sets its own flag; any other group number sets group 1's flag.
    if (group == 0)
        m_bGroup0Shown = shown ? 1 : 0;
    else
        m_bGroup1Shown = shown ? 1 : 0;
}

uint32_t CXSceneGAME::Elapsed(uint32_t& dwStamp) const
{
    const uint32_t dwNow = GetTimeMs();
    // A stamp ahead of now, by signed difference, is pulled to now and 0 returned; otherwise
    // unsigned subtraction spans a wrap, e.g. stamp 0xFFFFFFF0 and now 0x10 give 32.
    if (static_cast<int32_t>(dwNow - dwStamp) < 0)
        dwStamp = dwNow;
    return dwNow - dwStamp;
}

bool CXSceneGAME::IsKeyDown(int nVirtualKey) const
{
    // Keyboard input counts only in keyboard mode, which Init turns on.
    return m_bKeyboardMode && EngineGetKeyState(nVirtualKey) != 0;
}

bool CXSceneGAME::IsDemoUnderTitle() const
{
    return m_iMode == MODE_DEMO && m_pOwner && m_pOwner->GetPreviousScene() == this;
}

bool CXSceneGAME::LoadItemEffect()
{
    // Rebuilt from the table on each call; the first failure stops it, keeping the rows already
    // inserted.
    m_ItemEffects.RemoveAll();
    for (const ItemEffectRow& row : kItemEffects) {
        CXItemEffectObject* pObject = new CXItemEffectObject;
        if (!pObject) {
            CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CXSceneGAME::LoadItemEffect", __LINE__,
                                    "CXItemEffectObject create fail.");
            return false;
        }
        // Same format as FindItemEffect's key; the two must stay in step or no event matches.
        pObject->m_strKey.Format("%X.%X.%X.%X", row.bySymbol, row.byLine, row.byCount, row.wWin);
        pObject->m_byEffect = row.byEffect;
        pObject->m_byEffectType3 = row.byEffectType3;
        if (!m_ItemEffects.Insert(pObject, 1)) {
            CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CXSceneGAME::LoadItemEffect", __LINE__,
                                    "CXItemEffectObject add fail.");
            return false;
        }
    }
    return true;
}

int32_t CXSceneGAME::FindItemEffect(const CXProbDataInfo& event) const
{
    // Only the first line with a win is looked up.
    for (int i = 0; i < 3; ++i) {
        if (event.m_wLineWin[i] == 0)
            continue;
        CXString key;
        key.Format("%X.%X.%X.%X", event.m_bySymbol[i], i, event.m_byCount[i], event.m_wLineWin[i]);
        const CXItemEffectObject* pRow = m_ItemEffects.FindNode(key);
        // No row for the first winning line gives 0 even if a later line would match.
        if (!pRow)
            return 0;
        return event.m_byType == 3 ? pRow->m_byEffectType3 : pRow->m_byEffect;
    }
    return 0;
}

bool CXSceneGAME::LoadWindows()
{
    // These four loads are not checked; a failure here does not stop LoadWindows.
    m_TestWindow.Load(DataName("/image/account/test.anf"));
    m_DemoWindow.Load(DataName("/image/demo/demo.anf"));
    m_DemoWindow.Play();
    m_Demo2Window.Load("image/demo/demo2.anf");
    m_FireOverWindow.Load("image/interface/wintable/fire_over.anf");
    // Set before the config load, so play mode holds even if LoadWindows fails.
    m_iMode = MODE_PLAY;

    CX2DFileConfig config;
    if (!config.Load(DataName("/image/demo/mframe.cfg"))) {
        CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CXSceneGAME::Init", __LINE__,
                                "/image/demo/mframe.cfg load fail.");
        return false;
    }
    // The no-credit window plays only if its line was read and its animation loaded.
    if (ReadPlacedWindow(config, "NO_CREDIT", m_afNoCreditPos, m_NoCreditWindow))
        m_NoCreditWindow.Play();
    ReadPlacedWindow(config, "GIFT_OUT", m_afGiftOutPos, m_GiftOutWindow);
    CXString sound = config.GetValue("INPUT_CREDIT_SOUND");
    sound.Trim();
    m_InputCreditSound.Load(DataName(sound.GetString()));

    struct Window {
        CX2DAnimation* pWindow;
        const char* pszFile;
        const char* pszFailure;
    };
    const Window windows[] = {
        {&m_ErrorWindow, "image/demo/errorwindow.anf", "Failed to load the error window."},
        {&m_Error3Window, "image/demo/errorwindow3.anf", "Failed to load the error3 window."},
        {&m_GiftOutMessageWindow, "image/demo/errorwindow_2.anf",
         "Failed to load the gift out message window."},
        {&m_BlackWindow, "image/demo/black.anf", "Failed to load the black window."},
        {&m_CompleteWindow, "image/account/complete.anf",
         "Failed to load the account message window."},
        {&m_NumberWindow, "image/account/jijung.anf", "Failed to load the number message window."},
    };
    // Each of these windows is required: the first that fails is logged and LoadWindows returns
    // false, leaving the rest unloaded.
    for (const Window& w : windows) {
        if (!w.pWindow->Load(w.pszFile)) {
            CXLog::ErrorLog().Write(CX_SOURCE_FILE, "CXSceneGAME::Init", __LINE__, "%s",
                                    w.pszFailure);
            return false;
        }
    }
    m_BlackWindow.Play();
    // Runs after the loads, since the centring uses the error window's loaded size.
    CentreWindow(m_ErrorWindow, m_afErrorPos);
    return true;
}

int CXSceneGAME::Init(void* owner)
{
    // A null argument keeps the owner given to the constructor.
    if (owner)
        m_pOwner = static_cast<CPelagorn*>(owner);
    // Once setup has succeeded, later calls only reset the elapsed time and background 0.
    if (m_bInitialized) {
        m_dElapsed = 0.0;
        if (m_pBG)
            m_pBG->ChangeBG(0);
        return 1;
    }
    m_bKeyboardMode = 1;
    m_iAutoGiftMode = 2;
    m_iSkipSign = 1;
    m_iHighEffectMode = 1;
    // The resource base is the data folder while the scenes start.
    CXHighPrizeRule rule{m_iHighPrizeSkip, m_iHighPrizeRepeat};
    // The rule starts from the current skip and repeat values, and they change only if game.paf
    // loads.
    if (CXGamePaf::Load(g_strResourceBase + "game.paf", &rule, &m_HighPrizeRepeatIndex)) {
        m_iHighPrizeSkip = rule.iSkip;
        m_iHighPrizeRepeat = rule.iRepeat;
    }
    for (CXDrawNUMBER& number : m_aNumbers)
        number.m_Digits.Load(DataName("/image/number/no_be.anf"));
    // A failed effect table is logged by LoadItemEffect and does not stop Init.
    LoadItemEffect();
    ReelWaitPresets().Clear();
    m_DrawList.InitAll(m_pOwner, this);
    ResetBackgroundScroll();
    // On failure m_bInitialized stays false, so the next Init runs the whole setup again, effect
    // table included.
    if (!LoadWindows())
        return 0;
    m_bCreditArrived = 0;
    m_ReelWait = CXReelWaitPreset();
    m_bInitialized = true;
    m_dElapsed = 0.0;
    if (m_pBG)
        m_pBG->ChangeBG(0);
    return 1;
}

void CXSceneGAME::StartReelWait(uint32_t index)
{
    CXReelWaitPreset copy;
    // When Take fails, the running wait is left as it is.
    if (!ReelWaitPresets().Take(index, copy))
        return;
    m_ReelWait = copy;
    m_iReelWaitEntry = 0;
    m_dwReelWaitEntryStamp = GetTimeMs();
    m_dwShakeStamp = m_dwReelWaitEntryStamp;
    m_byShake = 0;
}

void CXSceneGAME::RunReelWait()
{
    if (m_ReelWait.nIndex != 0 && m_ReelWait.nCount > 0) {
        if (m_iReelWaitEntry < 0 || m_iReelWaitEntry >= m_ReelWait.nCount)
            m_iReelWaitEntry = 0;
        const CXReelWaitEntry& entry = m_ReelWait.entries[m_iReelWaitEntry];
        m_byShake = entry.byShake;
        // Each entry holds its shake flag for its duration; a duration of 0 or less ends the entry
        // on the tick it is checked.
        if (Elapsed(m_dwReelWaitEntryStamp) >=
            static_cast<uint32_t>(std::max(entry.nDuration, 0))) {
            m_dwReelWaitEntryStamp = GetTimeMs();
            // After the last entry a repeating wait starts over at entry 0; otherwise the wait
            // ends, shaking stops and the transform returns to no offset and scale 1.
            if (++m_iReelWaitEntry >= m_ReelWait.nCount) {
                m_iReelWaitEntry = 0;
                if (!m_ReelWait.byRepeat) {
                    m_ReelWait.nIndex = 0;
                    m_byShake = 0;
                    EngineSetTransform(0, 0, 0, 0, 0, 1.0f, 1.0f);
                }
            }
        }
    }
    // While shaking, every nShakeInterval ms, 0 if negative, the screen moves by a random offset
    // about zero: for width 10 the x offset is RandomRange(0, 10) - 5.
    if (m_byShake && Elapsed(m_dwShakeStamp) >=
                         static_cast<uint64_t>(std::max<int64_t>(m_ReelWait.nShakeInterval, 0))) {
        m_dwShakeStamp = GetTimeMs();
        const int32_t w = std::max(m_ReelWait.nShakeWidth, 0);
        const int32_t h = std::max(m_ReelWait.nShakeHeight, 0);
        const int32_t dx = RandomRange(int32_t{0}, w) - w / 2;
        const int32_t dy = RandomRange(int32_t{0}, h) - h / 2;
        EngineSetTransform(0, 0, static_cast<float>(dx), static_cast<float>(dy), 0, 1.0f, 1.0f);
    }
}

void CXSceneGAME::DrawDigits(int32_t iValue, float fX, float fY)
{
    // Frames 0..9 of the item belt's digit animation.
    if (!m_pItem)
        return;
    CX2DAnimation& digits = m_pItem->m_NumberFont;
    // The belt's current frame is saved and restored so its own drawing is unchanged.
    const int shown = digits.GetFrame();
    char text[16];
    std::snprintf(text, sizeof text, "%d", iValue);
    float x = fX;
    for (const char* p = text; *p; ++p) {
        // Only digits are drawn, so -12 appears as 12.
        if (*p < '0' || *p > '9')
            continue;
        digits.SetFrame(*p - '0');
        digits.RenderEx(x, fY, 0.0f, 0.9f);
        x += 0.9f * digits.GetWidth();
    }
    digits.SetFrame(shown);
}

void CXSceneGAME::DrawErrorWindow()
{
    m_ErrorWindow.Render(m_afErrorPos[0], 371.0f);
    // Shows whole gift units, e.g. 2500 with a unit of 500 shows 5; a unit of 0 or less shows 0.
    DrawDigits(m_iGiftUnit > 0 ? m_iCommGift / m_iGiftUnit : 0, 335.0f, 403.0f);
}

// A gift-out announced before a restart goes to the board again once the counts match.
void CXSceneGAME::ResendGiftOut()
{
    if (m_bResend && m_iGiftUnit > 0) {
        const int32_t iSendCount = m_iGiftSendCount.load();
        // Sent only when the stored count is nonzero and equals the whole units pending, e.g.
        // count 5, gift 2500, unit 500; until then the resend flag stays set.
        if (iSendCount != 0 && iSendCount == m_iCommGift / m_iGiftUnit) {
            SendGiftOut(iSendCount);
            m_bResend = 0;
        }
    }
}

int CXSceneGAME::Process(HTARGET)
{
    ResendGiftOut();
    const float dt = m_fFrameTime;
    m_bCoinDropPermit = 1;
    if (m_byError.load() == 0 && !m_ErrorWindow.IsPlaying()) {
        // The demo drops its own coins; online the drop switch or auto play asks the server.
        if (IsDemoMode()) {
            if (m_pCoins && m_pDropper && m_pCoins->IsDropTime())
                m_pCoins->DropCoin(m_pDropper->GetDropX(), m_pDropper->m_fDirection);
        } else if ((m_bySwitch[1].load() && !m_bMenuSwitches.load()) || m_bAutoPlay) {
            RequestCoinDrop();
        }
    }
    CreditTick();
    const uint8_t byError = m_byError.load();
    // A new error other than an unanswered gift, with no gift pending, freezes the scene: the
    // frame layer updates, each layer is drawn through Draw rather than the list's Frame, the
    // error window starts, and the rest of the tick is skipped.
    if (!m_ErrorWindow.IsPlaying() && byError != 0 && byError != ERROR_GIFT_UNANSWERED &&
        m_iCommGift < 1) {
        if (m_pFrame)
            m_pFrame->Update(dt);
        for (auto* e = m_DrawList.m_List.m_pHead; e; e = e->m_pNext)
            e->m_pData->Draw();
        m_ErrorWindow.Play();
        DrawErrorWindow();
        return 1;
    }
    // While the error window plays, only the frame layer and the window advance; coin drops, gift
    // checks, the server link and RunFrame wait.
    if (m_ErrorWindow.IsPlaying()) {
        if (m_pFrame)
            m_pFrame->Update(dt);
        for (auto* e = m_DrawList.m_List.m_pHead; e; e = e->m_pNext)
            e->m_pData->Draw();
        m_ErrorWindow.Update(dt);
        DrawErrorWindow();
        return 1;
    }
    // Reached only with no error window playing, so m_dElapsed counts only these ticks.
    RunBackgroundShake();
    CheckAutoGiftOut();
    RequestTicketOut();
    if (CPelagornProbClient* pLink = m_pOwner ? m_pOwner->GetProbClient() : nullptr)
        pLink->Process();
    RunFrame(dt);
    m_dElapsed += dt;
    return 1;
}

void CXSceneGAME::RunFrame(float dt)
{
    // Runs first so its screen offset is set before m_DrawList.Frame runs.
    RunReelWait();
    m_DrawList.Frame(dt);
    // The reels' auto-hold effects, prize symbols and prize effect lie above everything else.
    if (m_pReel) {
        m_pReel->DrawEffects();
        m_pReel->DrawSymbols();
        if (m_pReel->m_pEffect)
            m_pReel->m_pEffect->Render(m_pReel->m_fEffectX, m_pReel->m_fEffectY);
    }
    if (IsDemoMode()) {
        m_DemoWindow.Update(dt);
        m_DemoWindow.Render(kWidth / 2.0f, kHeight / 2.0f);
        CheckIdleReturn();
    }
    // Drawn last, above the reels and the demo window.
    if (m_ErrorWindow.IsPlaying()) {
        m_ErrorWindow.Update(dt);
        DrawErrorWindow();
    }
}

void CXSceneGAME::UpdateOverlays(float dt)
{
    // Each window updates under the condition DrawOverlays draws it, except that the no-credit
    // window updates whatever the credit.
    if (!IsDemoMode())
        m_NoCreditWindow.Update(dt);
    else
        m_Demo2Window.Update(dt);
    if (m_iHighPrizeMode)
        m_FireOverWindow.Update(dt);
    if (m_iCommGift != 0 && m_byError.load() == 0) {
        m_GiftOutWindow.Update(dt);
        m_GiftOutMessageWindow.Update(dt);
    }
}

void CXSceneGAME::DrawOverlays()
{
    if (!IsDemoMode()) {
        // The no-credit window shows only at 1000 credits or fewer.
        if (m_iCredit <= 1000)
            m_NoCreditWindow.Render(m_afNoCreditPos[0], m_afNoCreditPos[1]);
    } else {
        m_Demo2Window.Render(kWidth / 2.0f, kHeight / 2.0f);
        m_BlackWindow.Render(167.0f, 721.0f);
    }
    if (m_iHighPrizeMode)
        m_FireOverWindow.Render(0.0f, 0.0f);
    if (m_iCommGift != 0 && m_byError.load() == 0) {
        CX2DAnimation* windows[] = {&m_GiftOutWindow, &m_GiftOutMessageWindow};
        for (CX2DAnimation* pWindow : windows) {
            // Both gift windows and their sounds are restarted whenever they stop, so they keep
            // looping while a gift is pending.
            if (!pWindow->IsPlaying())
                pWindow->Play();
            if (!pWindow->GetSound().IsPlaying())
                pWindow->GetSound().Play();
        }
        m_GiftOutWindow.Render(m_afGiftOutPos[0], m_afGiftOutPos[1]);
        // The black window lies between the gift-out window and its message, at the message's
        // point.
        m_BlackWindow.Render(167.0f, 721.0f);
        m_GiftOutMessageWindow.Render(167.0f, 721.0f);
    } else {
        m_GiftOutWindow.Stop();
        m_GiftOutMessageWindow.Stop();
    }
}

void CXSceneGAME::StartDemo(CXSceneAccount*)
{
    // A demo starts only with credit and gift below m_iCoinThreshold, no spin, no error window, no
    // gift pending and no error.
    const bool bCanStart = m_iCredit < m_iCoinThreshold && m_iGift < m_iCoinThreshold &&
                           m_iSpin == 0 && !m_ErrorWindow.IsPlaying() && m_iCommGift == 0 &&
                           m_byError.load() == 0;
    if (!bCanStart) {
        // m_dwDemoStamp moves to now, so time is counted afresh from this refusal.
        m_dwDemoStamp = GetTimeMs();
        return;
    }
    m_ReelWait.nIndex = 0;
    m_iMode = MODE_DEMO;
    m_DemoWindow.Play();
    m_Demo2Window.Play();
    m_NoCreditWindow.Stop();
    m_iDemoSpinCount = 0;
    ResetDemoDisplays();
    if (m_pReel)
        m_pReel->ResetReels();
    if (m_pBG) {
        m_pBG->SetObjectGroupVisible(0, false);
        m_pBG->SetObjectGroupVisible(1, false);
    }
    m_bGroup0Shown = 0;
    m_bGroup1Shown = 0;
    if (m_pFrame)
        m_pFrame->SyncTitleAnimation();
    if (m_pBG) {
        m_pBG->ChangeSign(0);
        m_pBG->StopAllSigns();
    }
    if (m_pFrame)
        m_pFrame->ClearSignPieces();
    if (m_pOwner && m_pOwner->GetSceneLOGO())
        m_pOwner->GetSceneLOGO()->StartDemoLogo();
    EngineSetEffectVolume(static_cast<int>(kDemoVolume));
    if (m_pBG)
        m_pBG->SetMusicVolume(static_cast<int32_t>(kDemoVolume));
    if (m_pOwner)
        m_pOwner->ChangeScene(reinterpret_cast<CX2DSceneObject*>(m_pOwner->GetSceneLOGO()));
    m_dwIdleStamp = GetTimeMs();
    CXSerialComm::SendCommand("L601\r");
}

void CXSceneGAME::ResetDemoDisplays()
{
    m_iGift = 0;
    m_iSpin = 0;
    m_iCredit = 0;
    m_iCoinsInPlay = 0;
    ShowGift();
    ShowSpin();
    ShowCredit(false);
    ShowCoinsInPlay();
    ResetBackgroundScroll();
    // Saving here makes the zeroed meters the stored ones.
    SaveGameData();
}

void CXSceneGAME::ResetBackgroundScroll()
{
    // Scroll speed 0.5 is the base that RunBackgroundShake offsets.
    m_fScrollFactor = 0.5f;
    m_iBGShake = 0;
    m_dwBGShakeStamp = GetTimeMs();
    if (m_pBG)
        m_pBG->SetScrollSpeed(m_fScrollFactor);
}

void CXSceneGAME::RunBackgroundShake()
{
    if (!m_pBG || Elapsed(m_dwBGShakeStamp) < m_dwBGShakeInterval)
        return;
    m_dwBGShakeStamp = GetTimeMs();
    // The next interval is random between the two configured times in either order, clamped to
    // 0..INT32_MAX: min 500 and max 200 give 200..500.
    const int64_t iLow =
        std::max<int64_t>(std::min(m_pBG->m_nSpeedChangeMinTime, m_pBG->m_nSpeedChangeMaxTime), 0);
    const int64_t iHigh = std::min<int64_t>(
        std::max(m_pBG->m_nSpeedChangeMinTime, m_pBG->m_nSpeedChangeMaxTime), INT32_MAX);
    m_dwBGShakeInterval = static_cast<uint32_t>(
        RandomRange(static_cast<int32_t>(std::min(iLow, iHigh)), static_cast<int32_t>(iHigh)));
    const int32_t iAmplitude = std::max(m_iShakeAmplitude, 0);
    // The shake walks by -1, 0 or +1 within plus or minus the amplitude; with amplitude 2 at 2, a
    // +1 step clamps back to 2 and SetScrollSpeed is skipped.
    const int32_t iShake =
        std::clamp(m_iBGShake + RandomRange(int32_t{-1}, int32_t{1}), -iAmplitude, iAmplitude);
    if (iShake == m_iBGShake)
        return;
    m_iBGShake = iShake;
    m_pBG->SetScrollSpeed(m_fScrollFactor + static_cast<float>(m_iBGShake));
}

void CXSceneGAME::CheckIdleReturn()
{
    if (!IsDemoMode() || !m_pOwner)
        return;
    // After kIdleReturnMs in demo the logo scene is shown again and the idle timer restarts.
    if (Elapsed(m_dwIdleStamp) > kIdleReturnMs) {
        m_dwIdleStamp = GetTimeMs();
        m_pOwner->ChangeScene(reinterpret_cast<CX2DSceneObject*>(m_pOwner->GetSceneLOGO()));
    }
}

void CXSceneGAME::SaveGameData()
{
    // Meters without a field here stay 0; the demo flag goes with them to the save.
    int32_t aiMeters[GAME_DATA_COUNT] = {};
    aiMeters[GAME_CREDIT] = m_iCredit;
    aiMeters[GAME_GIFT] = m_iGift;
    aiMeters[GAME_SPIN] = m_iSpin;
    aiMeters[GAME_L_OIL] = m_iLOil;
    aiMeters[GAME_R_OIL] = m_iROil;
    aiMeters[GAME_SKIP_COUNT] = m_iSkipCount;
    aiMeters[GAME_NORMAL_BONUS] = m_iNormalBonus;
    aiMeters[GAME_HIGH_BONUS] = m_iHighBonus;
    aiMeters[GAME_LAST_HIGH_PRIZE_GCOUNT] = m_iLastHighPrizeGCount;
    aiMeters[GAME_COMM_GIFT] = m_iCommGift;
    aiMeters[GAME_GIFT_SEND_COUNT] = m_iGiftSendCount.load();
    m_SaveData.SaveGameData(aiMeters, IsDemoMode());
}

int CXSceneGAME::SaveAccountsData()
{
    return m_SaveData.SaveAccountsData(IsDemoMode());
}
