/*
 * Drives the application object through start-up, each frame and shutdown. Init seeds the random
 * generator, builds the screen target, sets the UI scale from the window, creates the fonts listed
 * in kFonts, loads the UI images, creates the main window and the deck list, and leaves the
 * program in loading mode. Each Frame pumps the network, drains input, draws the games and the
 * widgets into the screen target, then stretches that onto the back buffer. Resize, device loss
 * and device reset keep the target, the fonts and the scale in step, and ReleaseAll frees
 * everything; the destructor also calls it.
 */
#include "CGameMain.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CDXWnd.h"
#include "CDlgGameExit.h"
#include "CGameBase.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CUIRes.h"
#include "CWndMain.h"
#include "CX2DEngine.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXImagePrefetch.h"
#include "CXSpriteBatch.h"
#include "KoreanLocale.h"
#include "NetClientGlobal.h"
#include "UIFontFiles.h"
#include "WindowMode.h"
#include "platform/keys.h"

CGameMain* g_pGameMain = nullptr;

namespace {

// One font to create: the member that receives it, the description's height, width and weight,
// which of the two faces to use, and whether the font manager scales it with the UI.
struct FontRow {
    CXFont* CGameMain::*member;
    int32_t height;
    uint32_t width;
    uint32_t weight;
    bool hyFace;  // "HY울릉도E", else "나눔고딕"
    bool scaled;
};

// In the order the fonts are created.
const FontRow kFonts[] = {
    {&CGameMain::Font02, 50, 0, 300, true, false},  {&CGameMain::Font03, 40, 0, 300, true, false},
    {&CGameMain::Font04, 20, 0, 300, true, false},  {&CGameMain::Font05, 30, 0, 300, true, false},
    {&CGameMain::Font01, 20, 0, 600, false, false}, {&CGameMain::Font06, 30, 0, 700, false, true},
    {&CGameMain::Font07, 23, 0, 400, false, true},  {&CGameMain::Font08, 17, 0, 700, false, true},
    {&CGameMain::Font09, 19, 9, 400, false, true},  {&CGameMain::Font10, 26, 9, 700, false, true},
    {&CGameMain::Font11, 40, 9, 900, false, true},  {&CGameMain::Font12, 24, 9, 700, false, true},
    {&CGameMain::Font13, 80, 20, 700, false, true}, {&CGameMain::Font14, 41, 20, 700, false, true},
    {&CGameMain::Font15, 31, 12, 700, false, true},
};

}  // namespace

// Each failing step returns false at once. Whatever was created before it stays in the members,
// and ReleaseAll frees it, including when the destructor runs.
bool CGameMain::Init(const char* uiFolder)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (!CreateScreenTarget())
        return false;
    RECT rc;
    // The scale is the client size over the 1920x1080 layout, e.g. a 1280x720 client gives 0.667
    // on both axes. It is set before LoadFonts, which hands it to the font manager. Without a
    // window, or with an empty client area, the scale keeps its previous value.
    if (g_hWndMain && platform::GetClientRect(g_hWndMain, &rc) && rc.right > 0 && rc.bottom > 0)
        SetUIScale(static_cast<float>(rc.right) / 1920.0f, static_cast<float>(rc.bottom) / 1080.0f);
    if (!LoadFonts())
        return false;
    m_pUIRes = new CUIRes(uiFolder);
    // The images are decoded on the other cores; LoadAll then finds their textures made.
    CXImagePrefetch::PreloadTextures(m_pUIRes->ImagePaths());
    if (!m_pUIRes->LoadAll())
        return false;
    g_hDXWnd = g_hWndMain;
    m_pWndMain = new CWndMain();
    if (!m_pWndMain->Create(1, 0))
        return false;
    m_pDeckList = new CGameDeckList();
    if (!m_pDeckList->BuildDecks())
        return false;
    ToggleWindowMode(true);
    m_nMode = MODE_LOADING;
    if (g_hWndMain)
        platform::UpdateWindow(g_hWndMain);
    platform::ShowCursor(false);
    m_pWndMain->ChangeScreen(CWndMain::kScreenLoading);
    return true;
}

// The members and the globals always receive the same pair, so code reading the global scale sees
// this object's values.
void CGameMain::SetUIScale(float x, float y)
{
    m_fUIScaleX = x;
    m_fUIScaleY = y;
    g_fUIScaleX = x;
    g_fUIScaleY = y;
}

void CGameMain::ReleaseScreenTarget()
{
    delete m_pScreenSprite;
    m_pScreenSprite = nullptr;
    delete m_pScreenTarget;  // its destructor releases the GPU target
    m_pScreenTarget = nullptr;
}

// Called again on every resize, so the old target and sprite are freed first. Returns true with no
// target when the back buffer already has the device's screen size.
bool CGameMain::CreateScreenTarget()
{
    ReleaseScreenTarget();
    // At the back buffer's own size the stretch would copy each pixel onto itself: the frame is
    // drawn straight into the back buffer, which saves a full-screen pass a frame.
    if (g_pGfxDevice &&
        g_nBackBufferWidth == g_pGfxDevice->System_GetState(GFX_STATE_SCREEN_WIDTH) &&
        g_nBackBufferHeight == g_pGfxDevice->System_GetState(GFX_STATE_SCREEN_HEIGHT))
        return true;
    auto* target = new CX2DTarget();
    // A target that cannot be created is deleted here, so no member is left holding it.
    if (!target->Create(g_nBackBufferWidth, g_nBackBufferHeight, false)) {
        delete target;
        return false;
    }
    m_pScreenTarget = target;
    m_pScreenSprite = new CX2DSprite();
    if (!m_pScreenSprite->CreateFromTexture(target->GetTexture(), 0, 0,
                                            static_cast<float>(g_nBackBufferWidth),
                                            static_cast<float>(g_nBackBufferHeight)))
        return false;
    return true;
}

bool CGameMain::LoadFonts()
{
    SetKoreanLocale();
    // The flag is set before the files are added, so ReleaseAll removes them even if loading stops
    // later.
    m_bFontFilesAdded = true;
    AddUIFontFiles();
    m_FontMgr.SetScale(m_fUIScaleX, m_fUIScaleY);
    // Each row fills a fresh description. The face name is copied into at most all but the last
    // byte of its field.
    for (const FontRow& row : kFonts) {
        CXFontDesc desc;
        desc.Height = row.height;
        desc.Width = row.width;
        desc.Weight = row.weight;
        desc.CharSet = 129;
        desc.PitchAndFamily = 0x12;
        std::strncpy(desc.FaceName, row.hyFace ? "HY울릉도E" : "나눔고딕",
                     sizeof desc.FaceName - 1);
        // The row's member pointer stores the new font in the member it names, e.g. the first row
        // fills Font02.
        this->*row.member = m_FontMgr.CreateFont(desc, row.scaled);
    }
    return true;
}

void CGameMain::PumpNetwork()
{
    // The clock is read on every call, connected or not. So elapsed is always the time since the
    // previous frame and never includes earlier disconnected time; the very first call counts 0.
    const uint32_t now = EngineGetClock();
    const uint32_t elapsed = m_bClockRead ? now - m_dwLastClockMs : 0;
    m_dwLastClockMs = now;
    m_bClockRead = true;
    if (!g_NetClient)
        return;
    // Process may release the client (a handler that ends the session): hold it for this frame.
    HiPointer<NetworkClient> client = g_NetClient;
    client->Process();
    if (client->GetState() != HiNetworkClient::STATE_CONNECTED)
        return;
    // This adds the elapsed time but stops at the interval instead of wrapping. m_dwPingMs is
    // always below the interval here, because it is reset on reaching it, so the subtraction
    // cannot underflow. E.g. 29000 counted and 1500 elapsed: 1500 >= 1000 gives 30000, so the ping
    // goes out and the count restarts at 0.
    m_dwPingMs = elapsed >= kPingIntervalMs - m_dwPingMs ? kPingIntervalMs : m_dwPingMs + elapsed;
    if (m_dwPingMs >= kPingIntervalMs) {
        client->SendPing();
        m_dwPingMs = 0;
    }
}

// A frame runs in this order: network, input, the game scene, the widget scene into the same
// target, then the stretch onto the window. The games therefore see this frame's input before they
// draw.
void CGameMain::Frame()
{
    const float dt = EngineGetDelta();
    g_dTotalTime += dt;
    PumpNetwork();
    ProcessInput();
    HTARGET target = m_pScreenTarget ? m_pScreenTarget->GetTarget() : nullptr;
    // Loading and login only clear the target, while the lobby first updates and then draws the
    // games. In any other mode this first pass begins no scene at all.
    if (m_nMode == MODE_LOADING || m_nMode == MODE_LOGIN) {
        if (EngineBeginScene(target)) {
            EngineClear(0);
            EngineEndScene(false);
        }
    } else if (m_nMode == MODE_LOBBY) {
        if (m_pDeckList)
            m_pDeckList->UpdateGames();
        if (EngineBeginScene(target)) {
            EngineClear(0);
            if (m_pDeckList)
                m_pDeckList->DrawGames();
            EngineEndScene(false);
        }
    }
    CXSpriteBatch* batch = EngineGetSpriteBatch();
    if (batch && EngineBeginScene(target)) {
        // The widget pass is scaled by the UI scale. The scale goes back to 1 afterwards, so
        // DrawScreen's stretch is not scaled twice.
        batch->SetScale(m_fUIScaleX, m_fUIScaleY);
        batch->Begin(CXSPRITE_ALPHABLEND);
        if (m_pWndMain) {
            m_pWndMain->Update(dt);
            if (batch->CanBegin())
                m_pWndMain->Draw();
        }
        batch->End();
        batch->SetScale(1.0f, 1.0f);
        EngineEndScene(false);
    }
    DrawScreen();
}

// Begins a scene on the back buffer (a null target) and presents with the final EndScene(true).
// This also happens when there is no screen target.
void CGameMain::DrawScreen()
{
    CXSpriteBatch* batch = EngineGetSpriteBatch();
    if (!batch || !EngineBeginScene(nullptr))
        return;
    // Without a screen target the frame is in the back buffer already.
    if (m_pScreenSprite) {
        batch->Begin(CXSPRITE_ALPHABLEND);
        const float w = m_pScreenSprite->GetWidth();
        const float h = m_pScreenSprite->GetHeight();
        if (w > 0 && h > 0)
            batch->Draw(m_pScreenSprite->GetTexture(), 0, 0, 0, 0, w, h, 1920.0f / w, 1080.0f / h,
                        0, 0, 0, 0xFFFFFFFF);
        batch->End();
    }
    EngineEndScene(true);
}

// Drains every queued event in this frame. Each event other than the Alt+Enter switch goes to the
// game of every deck that has one.
void CGameMain::ProcessInput()
{
    if (!g_pGfxDevice)
        return;
    CXInputEvent event;
    while (g_pGfxDevice->Input_GetEvent(&event)) {
        // Alt as it was when Enter was typed, not as it is now: a quick chord is over by the time
        // a slow frame reads it. Each press switches once: a held Enter's repeats do not, and the
        // events behind a switch are handled in this frame (the engine empties its queue after
        // every frame, so a second press queued behind the first would be lost).
        const bool alt = (event.flags & INPUT_FLAG_ALT) != 0;
        const bool repeat = (event.flags & INPUT_FLAG_REPEAT) != 0;
        if (event.type == INPUT_KEYDOWN && event.key == VK_RETURN && alt && !repeat &&
            m_nMode >= MODE_LOGIN) {
            ToggleWindowMode(true);
            continue;
        }
        if (!m_pDeckList)
            continue;
        for (int32_t i = 0; i < m_pDeckList->GetCount(); ++i)
            if (CGameBase* game = m_pDeckList->GetDeck(i)->GetGame())
                game->OnInputEvent(&event);
    }
}

void CGameMain::OnDeviceLost()
{
    m_FontMgr.ForEach([](CXFont* font) { font->OnLostDevice(); });
    if (m_pDeckList)
        m_pDeckList->NotifyDeviceLost();
}

// The sprite is pointed at the target's texture again before the fonts and the decks are reset.
void CGameMain::RestoreDevice()
{
    if (m_pScreenSprite && m_pScreenTarget)
        m_pScreenSprite->SetTexture(m_pScreenTarget->GetTexture());
    m_FontMgr.ForEach([](CXFont* font) { font->OnResetDevice(); });
    if (m_pDeckList)
        m_pDeckList->NotifyDeviceReset();
}

// Order matters here: the back buffer size is stored before CreateScreenTarget reads it, and the
// UI scale is set before the font manager takes it. E.g. 1280x720 gives a pointer scale of 1.5 and
// a UI scale of 0.667.
void CGameMain::OnResize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    g_nBackBufferWidth = width;
    g_nBackBufferHeight = height;
    CreateScreenTarget();
    g_fPointerScaleX = 1920.0f / static_cast<float>(width);
    g_fPointerScaleY = 1080.0f / static_cast<float>(height);
    SetUIScale(static_cast<float>(width) / 1920.0f, static_cast<float>(height) / 1080.0f);
    m_FontMgr.SetScale(m_fUIScaleX, m_fUIScaleY);
    m_FontMgr.ApplyScale();
    if (m_pWndMain)
        m_pWndMain->OnLayout();
}

// Size, close and sizing messages are handled here before the widget tree. A maximise, or a close
// that opens the exit dialog, returns 1 and never reaches the widgets.
LRESULT CGameMain::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        // Maximising toggles between full screen and windowed instead of resizing to the maximised
        // size.
        if (wParam == SIZE_MAXIMIZED && m_pWndMain) {
            g_bFullScreen = !g_bFullScreen;
            ApplyWindowMode();
            m_pWndMain->Relayout();
            return 1;
        }
        OnResize(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    // The first close shows the exit dialog. While the dialog is shown, or when there is none, 0
    // is returned and the widgets never see the message.
    case WM_CLOSE:
        if (m_pWndMain && m_pWndMain->GetExitDialog() &&
            !m_pWndMain->GetExitDialog()->IsVisible()) {
            m_pWndMain->GetExitDialog()->Show(true);
            return 1;
        }
        return 0;
    case WM_SIZING:
    case WM_MOVING:
        // The window's rectangle is saved while it is dragged or sized; the message then still
        // goes on to the widgets.
        SaveWindowRect();
        break;
    default:
        break;
    }
    if (!m_pWndMain)
        return 0;
    const int r = m_pWndMain->DispatchMessage(msg, wParam, lParam);
    // A negative result from the widget tree is returned as 0.
    return r >= 0 ? r : 0;
}

// Each pointer is nulled after its delete, so a second call, such as the destructor after an
// explicit call, deletes nothing twice.
void CGameMain::ReleaseAll()
{
    delete m_pDeckList;
    m_pDeckList = nullptr;
    delete m_pUIRes;
    m_pUIRes = nullptr;
    delete m_pWndMain;
    m_pWndMain = nullptr;
    m_FontMgr.ReleaseAll();
    // The font members are cleared after the manager's release, so none of them keeps pointing at
    // a released font.
    Font01 = Font02 = Font03 = Font04 = Font05 = Font06 = Font07 = Font08 = nullptr;
    Font09 = Font10 = Font11 = Font12 = Font13 = Font14 = Font15 = nullptr;
    ReleaseScreenTarget();
    // The font files are removed only if LoadFonts added them.
    if (m_bFontFilesAdded) {
        RemoveUIFontFiles();
        m_bFontFilesAdded = false;
    }
}
