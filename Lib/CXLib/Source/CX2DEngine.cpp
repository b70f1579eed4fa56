// The engine facade: start-up and shutdown around the graphics device, the subclass window
// procedure, the "Random" worker thread and the free functions the program calls.

#include "CX2DEngine.h"

#include <cstring>
#include <memory>

#include "CX2DImm.h"
#include "CX2DPack.h"
#include "CXAutoLock.h"
#include "CXLibStartup.h"
#include "CXLockFast.h"
#include "CXRandom.h"
#include "CXSpriteBatch.h"
#include "CXThread.h"
#include "platform/clock.h"

namespace {

// Advances the shared random source every 50 ms, so that EngineRandom's values depend on timing.
class CX2DRandom final : public CXThread {
public:
    // Stopping here runs before the members are destroyed, so the base destructor never meets a
    // loop that still uses m_Lock or m_Random.
    ~CX2DRandom() override { Stop(); }

    // Each pass advances the thread's own generator once. LOOP_CONTINUE keeps the thread running,
    // with the pause between passes given to ThreadRun.
    int OnThreadLoop() override
    {
        CXAutoLock lock(&m_Lock);
        m_Random.Next();
        return LOOP_CONTINUE;
    }

    // Draws from the source set in place of the thread's own one, when there is one.
    uint32_t Next()
    {
        CXAutoLock lock(&m_Lock);
        // With a source set, the own generator still advances on each pass, but its values are not
        // returned.
        return m_pSet ? m_pSet->Next() : m_Random.Next();
    }
    // Returns the previous source so that the caller can put it back; null returns to the own
    // generator. The caller keeps ownership and must keep the source alive until it is replaced.
    CXRandom* Set(CXRandom* pSource)
    {
        CXAutoLock lock(&m_Lock);
        CXRandom* pOld = m_pSet;
        m_pSet = pSource;
        return pOld;
    }

private:
    CXLockFast m_Lock;
    CXRandom m_Random;
    CXRandom* m_pSet = nullptr;
};

constexpr uint32_t kRandomIntervalMs = 50;

CXGfxDevice* g_pEngineDevice = nullptr;
WNDPROC g_pfnOldWndProc = nullptr;
TextFont g_hEngineFont = nullptr;
bool g_bSoundOff = false;
// Created by the first EngineInit and destroyed by EngineShutdown.
std::unique_ptr<CX2DRandom> g_pRandomThread;

TextFont CreateDefaultFont()
{
    TextFontDesc desc;
    // 9 points at 96 logical pixels per inch, as a character height.
    desc.height = -(96 * 90 / 720);
    desc.quality = TEXT_QUALITY_ANTIALIASED;
    std::strncpy(desc.faceName, "굴림", sizeof desc.faceName - 1);
    return platform::CreateFont(desc);
}

}  // namespace

HWND CX2DInit(const CX2DInitParam& p, int extraSoundGroups)
{
    // Library start-up comes first. EngineShutdown then tears down any earlier engine, and does
    // nothing if there is no device. EngineInit follows, and the device is created last.
    CXLibStartup();
    EngineShutdown();
    EngineInit();
    g_pEngineDevice = CreateGfxDevice(CXGfxDevice::kInterfaceVersion);
    if (!g_pEngineDevice)
        return nullptr;
    CXGfxDevice& d = *g_pEngineDevice;
    // The stored flag is replaced by bRunInactive further down, before System_Initiate runs.
    d.System_SetState(GFX_STATE_RUN_INACTIVE, p.bRunInactiveFirst != 0);
    d.System_SetState(GFX_STATE_FRAME_CALLBACK, p.pFrameFunc);
    d.System_SetState(GFX_STATE_LOST_CALLBACK, p.pLostFunc);
    d.System_SetState(GFX_STATE_RESTORE_CALLBACK, p.pRestoreFunc);
    // Optional settings are passed only when given, so the device keeps its defaults, such as the
    // title "CX2D Engine".
    if (p.pExitFunc)
        d.System_SetState(GFX_STATE_EXIT_CALLBACK, p.pExitFunc);
    if (p.pWndProcHook)
        d.System_SetState(GFX_STATE_WNDPROC_HOOK, p.pWndProcHook);
    if (p.pszIcon)
        d.System_SetState(GFX_STATE_ICON, p.pszIcon);
    if (p.pszTitle)
        d.System_SetState(GFX_STATE_TITLE, p.pszTitle);
    d.System_SetState(GFX_STATE_SCREEN_WIDTH, static_cast<int>(p.nScreenWidth));
    d.System_SetState(GFX_STATE_SCREEN_HEIGHT, static_cast<int>(p.nScreenHeight));
    d.System_SetState(GFX_STATE_SCREEN_BPP, static_cast<int>(p.nBPP));
    d.System_SetState(GFX_STATE_WINDOW_WIDTH, static_cast<int>(p.nWindowWidth));
    d.System_SetState(GFX_STATE_WINDOW_HEIGHT, static_cast<int>(p.nWindowHeight));
    // Both flags are inverted: bFullScreen 0 means windowed, and bPointFilter 0 means linear
    // filtering.
    d.System_SetState(GFX_STATE_WINDOWED, p.bFullScreen == 0);
    d.System_SetState(GFX_STATE_ZBUFFER, p.bZBuffer != 0);
    d.System_SetState(GFX_STATE_TEXTURE_FILTER, p.bPointFilter == 0);
    d.System_SetState(GFX_STATE_RUN_INACTIVE, p.bRunInactive != 0);
    d.System_SetState(GFX_STATE_RESERVED25, p.bNoReserved25 == 0);
    // A zero leaves the device's own value.
    if (p.nSampleRate)
        d.System_SetState(GFX_STATE_SAMPLE_RATE, static_cast<int>(p.nSampleRate));
    if (p.nEffectVolume)
        d.System_SetState(GFX_STATE_EFFECT_VOLUME, static_cast<int>(p.nEffectVolume));
    if (p.nMusicVolume)
        d.System_SetState(GFX_STATE_MUSIC_VOLUME, static_cast<int>(p.nMusicVolume));
    d.System_SetState(GFX_STATE_FRAME_RATE, static_cast<int>(p.nFrameRate));
    // A style of 0 makes SetWindowState fall back to kDefaultWindowStyle.
    d.System_SetState(GFX_STATE_WINDOW_STYLE, static_cast<int>(p.dwStyle));
    d.System_SetState(GFX_STATE_WINDOW_EXSTYLE, static_cast<int>(p.dwExStyle));
    d.System_SetState(GFX_STATE_CURSOR, p.hCursor);

    // On failure the device stays in g_pEngineDevice, so EngineGetErrorMessage can still read its
    // message.
    if (!d.System_Initiate(extraSoundGroups))
        return nullptr;
    g_hEngineFont = CreateDefaultFont();
    HWND hwnd = d.GetWindow();
    platform::SetFocus(hwnd);
    // The old procedure is kept so that EngineWndProc can chain to it and EngineShutdown can put
    // it back.
    g_pfnOldWndProc = platform::SetWindowProc(hwnd, &EngineWndProc);
    // Without text input the program still runs; the failure is in the error log.
    CX2DImm::Get().OpenImm(hwnd);
    return hwnd;
}

const char* EngineGetErrorMessage()
{
    return g_pEngineDevice ? g_pEngineDevice->System_GetErrorMessage() : "";
}

// The string class and the pack file system compute their scrambling from the data itself; they
// have no tables to load.
void EngineInit()
{
    EngineCreatePackList();
    // The random thread is created once; later calls leave the running one alone.
    if (!g_pRandomThread) {
        g_pRandomThread = std::make_unique<CX2DRandom>();
        g_pRandomThread->ThreadRun("Random", 0, kRandomIntervalMs);
    }
}

void EngineShutdown()
{
    // Without a device nothing is torn down, not even the random thread or the pack list.
    if (!g_pEngineDevice)
        return;
    // Text input is closed and the old window procedure put back while the window still exists,
    // before System_Shutdown destroys it.
    CX2DImm::Get().CloseImm();
    if (g_pfnOldWndProc) {
        platform::SetWindowProc(g_pEngineDevice->GetWindow(), g_pfnOldWndProc);
        g_pfnOldWndProc = nullptr;
    }
    g_pEngineDevice->System_Shutdown();
    // Release drops one reference; the device deletes itself only when the last one goes.
    g_pEngineDevice->Release();
    g_pEngineDevice = nullptr;
    if (g_hEngineFont) {
        platform::DeleteFont(g_hEngineFont);
        g_hEngineFont = nullptr;
    }
    EngineDeletePackList();
    g_pRandomThread.reset();
    CXLibShutdown();
}

bool EngineMainLoop()
{
    return g_pEngineDevice && g_pEngineDevice->System_Start();
}

LRESULT EngineWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Before subclassing and after EngineShutdown, every message gets 0.
    if (!g_pfnOldWndProc)
        return 0;
    if (WNDPROC hook = g_pEngineDevice ? g_pEngineDevice->GetWndProcHook() : nullptr) {
        const LRESULT r = hook(hwnd, msg, wParam, lParam);
        // A nonzero hook result is final. A zero result passes the message on to the old
        // procedure, so a hook cannot claim a message and still return 0.
        if (r != 0)
            return r;
    }
    return platform::CallWindowProc(g_pfnOldWndProc, hwnd, msg, wParam, lParam);
}

TextFont EngineGetFont()
{
    return g_hEngineFont;
}
float EngineGetDelta()
{
    return g_pEngineDevice ? g_pEngineDevice->Timer_GetDelta() : 0.0f;
}
uint32_t EngineGetClock()
{
    // Without a device the raw tick count is returned.
    return g_pGfxDevice ? g_pGfxDevice->Timer_GetClock() : platform::TickCount();
}
double EngineGetTime()
{
    return g_pEngineDevice ? g_pEngineDevice->Timer_GetTotal() : 0.0;
}
// The frame's last key, and its modifiers as typed, from the one device.
int EngineGetKey()
{
    return g_pGfxDevice ? g_pGfxDevice->Input_GetKey() : 0;
}

uint32_t EngineGetKeyFlags()
{
    return g_pGfxDevice ? g_pGfxDevice->Input_GetKeyFlags() : 0;
}

int EngineGetKeyState(int vk)
{
    return g_pEngineDevice && g_pEngineDevice->Input_GetKeyState(vk) ? 1 : 0;
}

uint32_t EngineRandom()
{
    // EngineInit makes sure the thread exists, so random numbers work even before CX2DInit.
    EngineInit();
    return g_pRandomThread->Next();
}

CXRandom* EngineSetRandomSource(CXRandom* pSource)
{
    EngineInit();
    return g_pRandomThread->Set(pSource);
}

uint32_t RandomRange(uint32_t a, uint32_t b)
{
    if (b < a)
        std::swap(a, b);
    // For a = 0 and b = 4294967295, n wraps to 0.
    const uint32_t n = b - a + 1;
    // The whole 32-bit range wraps n to 0: every value is in range.
    if (n == 0)
        return EngineRandom();
    return a + EngineRandom() % n;
}

int32_t RandomRange(int32_t a, int32_t b)
{
    if (b < a)
        std::swap(a, b);
    // Up to 2^32 values: counted in 64 bits, so the whole range needs no special case.
    const int64_t n = int64_t{b} - a + 1;
    return static_cast<int32_t>(a +
                                static_cast<int64_t>(EngineRandom() % static_cast<uint64_t>(n)));
}

int EngineBeginScene(HTARGET target)
{
    return g_pEngineDevice && g_pEngineDevice->Gfx_BeginScene(target) ? 1 : 0;
}

void EngineClear(uint32_t colour)
{
    if (g_pEngineDevice)
        g_pEngineDevice->Gfx_Clear(colour);
}

bool EngineBeginSprites()
{
    CXSpriteBatch* batch = EngineGetSpriteBatch();
    // False when no sprite batch is registered (InitiateGraphics registers one) or when Begin
    // fails.
    return batch && batch->Begin(16);
}

void EngineEndSprites()
{
    if (CXSpriteBatch* batch = EngineGetSpriteBatch())
        batch->End();
}

HTARGET EngineEndScene(bool present)
{
    return g_pEngineDevice ? g_pEngineDevice->Gfx_EndScene(present) : nullptr;
}

void EngineRenderQuad(const CXQuad& quad)
{
    if (g_pEngineDevice)
        g_pEngineDevice->Gfx_RenderQuad(quad);
}

void EngineSetTransform(float x, float y, float dx, float dy, float rotation, float hscale,
                        float vscale)
{
    if (g_pEngineDevice)
        g_pEngineDevice->Gfx_SetTransform(x, y, dx, dy, rotation, hscale, vscale);
}

void EngineSetSoundOff(bool off)
{
    // Only stores the flag; nothing here stops sounds that are already playing.
    g_bSoundOff = off;
}
bool EngineIsSoundOff()
{
    return g_bSoundOff;
}

void EngineStopAllChannels()
{
    if (g_pEngineDevice)
        g_pEngineDevice->Channel_StopAll();
}

void EngineSetEffectVolume(int volume)
{
    // Goes through the state table, which only stores m_nEffectVolume in SetSoundState.
    if (g_pEngineDevice)
        g_pEngineDevice->System_SetState(GFX_STATE_EFFECT_VOLUME, volume);
}
