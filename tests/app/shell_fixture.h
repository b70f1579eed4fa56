#pragma once
// The application object over a started device whose window stands in for the engine window: its
// UI images from the generated tree, the resource registry, and helpers that run frames of the
// widget tree and read what the message box shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "CDlgCommon.h"
#include "CGameMain.h"
#include "CWndMain.h"
#include "CXFileLoad.h"
#include "NetClientGlobal.h"
#include "WindowMode.h"
#include "engine/device_start.h"
#include "platform/window_sdl.h"

class ShellTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_dev = StartTestDevice(1280, 720, true); }
    static void TearDownTestSuite() { StopTestDevice(s_dev); }

    void SetUp() override
    {
        ASSERT_NE(s_dev, nullptr) << "the device did not start";
        platform::ResetMessageQueue();
        g_hWndMain = reinterpret_cast<HWND>(s_dev->System_GetState(GFX_STATE_HWND));
        g_bFullScreen = false;
        g_nBackBufferWidth = 1280;
        g_nBackBufferHeight = 720;
        platform::MoveWindow(g_hWndMain, 0, 0, 1280, 720);
        SaveWindowRect();
        g_pFileLoad = new CXFileLoad();
        g_pGameMain = new CGameMain();
        ASSERT_TRUE(g_pGameMain->Init((std::string(CX_ASSETS_DIR) + "/data_ui").c_str()));
        ASSERT_NE(g_pWndMain, nullptr);
    }
    void TearDown() override
    {
        ReleaseNetClient();
        delete g_pGameMain;
        g_pGameMain = nullptr;
        delete g_pFileLoad;
        g_pFileLoad = nullptr;
        if (g_hWndMain) {
            g_bFullScreen = false;
            platform::SetWindowStyle(g_hWndMain, kFramedStyle);
            platform::MoveWindow(g_hWndMain, 0, 0, 1280, 720);
        }
        g_hWndMain = nullptr;
        g_hDXWnd = nullptr;
        platform::ResetMessageQueue();
    }

    // Delivers every posted message to the application's window procedure, as the engine's
    // message loop would.
    static void PumpMessages()
    {
        MSG msg;
        for (int i = 0; i < 1000 && platform::PeekMessage(&msg, true); ++i)
            if (msg.message != WM_QUIT)
                g_pGameMain->WndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    // Typing as a fast player does: the key and text events of `keys` ('\t' Tab, '\r' Enter, '\x1b'
    // Esc, lower-case letters, digits, space) all reach the window before any is served.
    static void QueueTyping(std::string_view keys)
    {
        for (char c : keys) {
            SDL_Event e{};
            e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(g_hWndMain));
            e.key.keysym.scancode = c == '\t'     ? SDL_SCANCODE_TAB
                                    : c == '\r'   ? SDL_SCANCODE_RETURN
                                    : c == '\x1b' ? SDL_SCANCODE_ESCAPE
                                    : c == ' '    ? SDL_SCANCODE_SPACE
                                    : c == '0'    ? SDL_SCANCODE_0
                                    : c >= '1' && c <= '9'
                                        ? static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'))
                                        : static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
            e.type = SDL_KEYDOWN;
            platform::HandleSdlEvent(e);
            if (static_cast<unsigned char>(c) >= 0x20) {
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = e.key.windowID;
                text.text.text[0] = c;
                platform::HandleSdlEvent(text);
            }
            e.type = SDL_KEYUP;
            platform::HandleSdlEvent(e);
        }
    }
    // Serves the queued messages as the engine's loop does: each translated, the main window's
    // through the application's procedure, an edit window's through its own.
    static void ServeInput()
    {
        MSG msg;
        for (int i = 0; i < 10000 && platform::PeekMessage(&msg, true); ++i) {
            if (msg.message == WM_QUIT)
                continue;
            platform::TranslateMessage(&msg);
            if (msg.hwnd == g_hWndMain)
                g_pGameMain->WndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            else
                platform::DispatchMessage(&msg);
        }
    }
    static void UpdateWidgets(float seconds = 1.0f / 60)
    {
        g_pWndMain->Update(seconds);
        PumpMessages();
    }

    static CDlgCommon* Box() { return g_pWndMain->GetMessageBox(); }
    static bool BoxShows(const std::string& text)
    {
        return Box()->IsVisible() && Box()->GetText() == text;
    }

    static inline CXGfxDevice* s_dev = nullptr;
};
