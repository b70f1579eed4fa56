#include "WindowMode.h"

#include "CWndMain.h"
#include "CXLog.h"
#include "platform/window.h"

// Kept as the framed window's outer rectangle around the client area the window has now, so a
// return from full screen, or a first switch from the engine's start-up styles, gives back the
// same client size under the framed styles.
void SaveWindowRect()
{
    RECT client;
    if (!g_hWndMain || !platform::GetClientRect(g_hWndMain, &client))
        return;
    POINT origin{client.left, client.top};
    platform::ClientToScreen(g_hWndMain, &origin);
    RECT outer{origin.x, origin.y, origin.x + client.right - client.left,
               origin.y + client.bottom - client.top};
    platform::AdjustWindowRect(&outer, kFramedStyle, kFramedExStyle);
    g_rcWindow = outer;
}

void ApplyWindowMode()
{
    if (!g_hWndMain)
        return;
    if (g_bFullScreen) {
        platform::SetWindowStyle(g_hWndMain, kFullScreenStyle);
        platform::SetWindowExStyle(g_hWndMain, kFullScreenExStyle);
        platform::MoveWindow(g_hWndMain, 0, 0, platform::GetSystemMetrics(SM_CXSCREEN),
                             platform::GetSystemMetrics(SM_CYSCREEN));
    } else {
        platform::SetWindowStyle(g_hWndMain, kFramedStyle);
        platform::SetWindowExStyle(g_hWndMain, kFramedExStyle);
        platform::MoveWindow(g_hWndMain, g_rcWindow.left, g_rcWindow.top,
                             g_rcWindow.right - g_rcWindow.left,
                             g_rcWindow.bottom - g_rcWindow.top);
    }
    platform::UpdateWindow(g_hWndMain);
    // One line per switch: what a player's presses did, in order.
    CX_LOG_SYSTEM("ApplyWindowMode", "window mode: %s", g_bFullScreen ? "full screen" : "framed");
}

void ToggleWindowMode(bool saveRect)
{
    if (!g_bFullScreen && saveRect)
        SaveWindowRect();
    g_bFullScreen = !g_bFullScreen;
    ApplyWindowMode();
    if (g_pWndMain)
        g_pWndMain->Relayout();
}
