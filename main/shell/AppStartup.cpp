/*
 * Starts and stops the client. RunClient installs crash reporting, seeds rand, opens the logs,
 * sets the locale and makes the file registry. AppInit then creates the engine and its window,
 * InitGame creates CGameMain, and the engine's main loop runs. The engine callbacks pass frames,
 * device losses and device resets to g_pGameMain whenever it exists. Teardown runs in one fixed
 * order whether or not startup succeeded, and RunClient returns 1 on any startup failure or on a
 * non-zero quit code.
 */
#include "AppStartup.h"

#include <cstdlib>

#include "AppWindow.h"
#include "Base/CXLog.h"
#include "CDXWnd.h"
#include "CGameMain.h"
#include "CX2DEngine.h"
#include "CXFileLoad.h"
#include "KoreanLocale.h"
#include "NetClientGlobal.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/heap.h"
#include "platform/window.h"

namespace {

// While this is null, Trace does nothing.
StartupTrace s_trace = nullptr;

void Trace(const char* step)
{
    if (s_trace)
        s_trace(step);
}

LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // While g_pGameMain is null, the hook returns 0 without forwarding the message.
    return g_pGameMain ? g_pGameMain->WndProc(hwnd, msg, wParam, lParam) : 0;
}

}  // namespace

void SetStartupTrace(StartupTrace trace)
{
    s_trace = trace;
}

bool AppInit()
{
    // Before the window, sound and input method start their threads.
    platform::ShareOneHeap();
    // The layout works on a 1920×1080 virtual screen drawn into a 1280×720 back buffer, with
    // layout scale 1.
    g_nVirtualWidth = 1920;
    g_nVirtualHeight = 1080;
    g_fLayoutScaleX = g_fLayoutScaleY = 1.0f;
    g_nBackBufferWidth = 1280;
    g_nBackBufferHeight = 720;

    CX2DInitParam p;
    p.pFrameFunc = OnEngineFrame;
    p.pLostFunc = OnEngineDeviceLost;
    p.pRestoreFunc = OnEngineDeviceReset;
    p.pWndProcHook = AppWndProc;
    p.pszTitle = "Brisvane";
    p.nScreenWidth = g_nVirtualWidth;
    p.nScreenHeight = g_nVirtualHeight;
    p.nBPP = 32;
    p.nWindowWidth = g_nBackBufferWidth;
    p.nWindowHeight = g_nBackBufferHeight;
    p.bFullScreen = 0;
    p.bRunInactive = 1;
    p.nFrameRate = 60;
    p.dwStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    p.dwExStyle = WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
    p.bRunInactiveFirst = 1;
    HWND hwnd = CX2DInit(p, 4);
    if (!hwnd) {
        // With the device's reason: the error log's lines also go to the terminal.
        CX_LOG_ERROR("AppInit", "CX2DInit fail. [%s]", EngineGetErrorMessage());
        return false;
    }
    g_hWndMain = hwnd;
    platform::SetForegroundWindow(hwnd);
    platform::GetWindowRect(hwnd, &g_rcWindow);
    RECT client;
    // This maps client pixels to virtual ones: a 1280×720 client gives 1.5 on each axis. An empty
    // client area is skipped, which avoids dividing by zero and leaves the scales as they were.
    if (platform::GetClientRect(hwnd, &client) && client.right > 0 && client.bottom > 0) {
        g_fPointerScaleX = 1920.0f / static_cast<float>(client.right);
        g_fPointerScaleY = 1080.0f / static_cast<float>(client.bottom);
    }
    return true;
}

bool InitGame()
{
    platform::ShowCursor(false);
    platform::SleepMs(100);
    g_pGameMain = new CGameMain();
    // On failure g_pGameMain stays allocated; RunClient's teardown deletes it. Sound is turned on
    // only after a successful Init.
    if (!g_pGameMain->Init())
        return false;
    EngineSetSoundOff(false);
    return true;
}

bool OnEngineFrame()
{
    if (g_pGameMain)
        g_pGameMain->Frame();
    return false;
}

bool OnEngineDeviceLost()
{
    if (g_pGameMain)
        g_pGameMain->OnDeviceLost();
    return true;
}

bool OnEngineDeviceReset()
{
    if (g_pGameMain)
        g_pGameMain->RestoreDevice();
    return false;
}

int RunClient()
{
    Trace("crash report");
    platform::InstallCrashReport();
    Trace("seed");
    // Only the low 32 bits of the counter seed rand.
    std::srand(static_cast<unsigned>(platform::PerformanceCounter() & 0xFFFFFFFFu));
    Trace("logs");
    CXLog::SystemLog().OpenLogFile("PG");
    CXLog::ErrorLog().OpenLogFile("PG");
    Trace("locale");
    // A locale failure is logged and startup goes on.
    if (!SetKoreanLocale())
        CX_LOG_SYSTEM("RunClient", "no Korean or UTF-8 locale; the C locale stays.");
    Trace("file registry");
    // An existing registry is kept; teardown deletes the registry in either case.
    if (!g_pFileLoad)
        g_pFileLoad = new CXFileLoad();
    Trace("engine");
    // The flag stays true when AppInit or InitGame fails, so the main loop never runs.
    bool bFailed = true;
    if (AppInit()) {
        Trace("application");
        if (InitGame()) {
            Trace("main loop");
            EngineMainLoop();
            // A quit with a non-zero code ends the program as a failure: the box of a resource
            // error at start, of a screen that cannot be made.
            bFailed = platform::LastQuitCode() != 0;
        }
    }
    Trace("delete file registry");
    delete g_pFileLoad;
    g_pFileLoad = nullptr;
    Trace("stop channels");
    // The channels stop before the game object is deleted, and the engine shuts down only after
    // that, so the game's destructor runs while the engine still exists.
    EngineStopAllChannels();
    Trace("delete application");
    delete g_pGameMain;
    g_pGameMain = nullptr;
    Trace("engine shutdown");
    EngineShutdown();
    // The window handle is cleared only once the engine has shut down.
    g_hWndMain = nullptr;
    Trace("network client");
    // The network client is released after the engine, and crash reporting is the last thing
    // removed.
    ReleaseNetClient();
    Trace("end");
    platform::RemoveCrashReport();
    return bFailed ? 1 : 0;
}
