#pragma once
// A window of 100 by 100 pixels with two edit boxes, typed into as a player does: keys, clicks and
// focus changes pushed as SDL events, in the order typed, through whatever input method the window
// layer took. The edit boxes record the key messages they get.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/line_editor.h"
#include "platform/window_sdl.h"
#include "support/display_focus.h"

namespace typing_window {

// Every edit window's key messages, to see the keys the program gets.
inline std::vector<UINT> g_Keys;
inline WNDPROC g_EditProc = nullptr;
inline HWND g_First = nullptr;
inline HWND g_Second = nullptr;

// Tab in the first box moves the focus on, as the login panel does.
inline LRESULT RecordingEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_KEYDOWN) {
        g_Keys.push_back(static_cast<UINT>(wParam));
        if (wParam == VK_TAB && hwnd == g_First) {
            platform::SetFocus(g_Second);
            return 0;
        }
    }
    return platform::CallWindowProc(g_EditProc, hwnd, msg, wParam, lParam);
}

// The window is 100 pixels wide: the first box lies in its left half, the second in its right. A
// click gives the box under it the focus when the button is released, as the program's edit boxes
// take it.
constexpr int kWindowWidth = 100;

inline LRESULT TopProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONUP) {
        platform::SetFocus(GET_X_LPARAM(l) < kWindowWidth / 2 ? g_First : g_Second);
        return 0;
    }
    return platform::DefWindowProc(h, m, w, l);
}

class TypingWindowTest : public ::testing::Test {
protected:
    // Opens the window with its two boxes, text input on and the first box focused, and gives the
    // window the focus (the input context takes it).
    void OpenWindow(const char* title)
    {
        platform::ResetMessageQueue();
        WindowCreateInfo info;
        info.title = title;
        info.style = WS_POPUP;
        info.width = kWindowWidth;
        info.height = 100;
        info.proc = &TopProc;
        m_top = platform::CreateWindow(info);
        ASSERT_NE(m_top, nullptr) << platform::GetLastWindowError();
        g_First = platform::CreateLineEdit(m_top, ES_AUTOHSCROLL);
        g_Second = platform::CreateLineEdit(m_top, ES_AUTOHSCROLL);
        g_EditProc = platform::SetWindowProc(g_First, &RecordingEditProc);
        platform::SetWindowProc(g_Second, &RecordingEditProc);
        ASSERT_TRUE(platform::StartTextInput(m_top));
        platform::SetFocus(g_First);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = SDL_GetWindowID(platform::GetSdlWindow(m_top));
        platform::HandleSdlEvent(e);
    }
    void TearDown() override
    {
        if (!m_top)
            return;
        platform::StopTextInput();
        Serve();
        platform::DestroyWindow(m_top);
        platform::DestroyRetiredWindows();
        platform::ResetMessageQueue();
    }

    // Serves messages until nothing has come for the quiet time (the daemon answers keys later).
    static void Serve(std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
    {
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - last < quiet) {
            MSG m;
            if (platform::PeekMessage(&m, true)) {
                if (m.message != WM_QUIT) {
                    platform::TranslateMessage(&m);
                    platform::DispatchMessage(&m);
                }
                last = std::chrono::steady_clock::now();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    // Script: letters, digits, ' ', '.', '\t', '\r'; '<' Backspace, 'L' Left arrow, '^' Ctrl+A,
    // 'R' the right Alt key (the Hangul key of a Korean layout),
    // '|' moves the focus to the second box as a click does once all before it is served, '>' a
    // left click on the second box through the window, '-' and '+' the window losing and gaining
    // the display's keyboard focus (Alt+Tab away and back), in the order typed.
    void Type(const std::string& keys, bool served = true)
    {
        const uint32_t window = SDL_GetWindowID(platform::GetSdlWindow(m_top));
        auto key = [&](SDL_Scancode sc, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = window;
            e.key.keysym.scancode = sc;
            platform::HandleSdlEvent(e);
        };
        for (char c : keys) {
            if (c == '|') {
                Serve(std::chrono::milliseconds(600));
                platform::SetFocus(g_Second);
                continue;
            }
            if (c == '-' || c == '+') {
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.event =
                    c == '+' ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
                e.window.windowID = window;
                platform::HandleSdlEvent(e);
                continue;
            }
            if (c == '>') {
                SDL_Event e{};
                e.button.windowID = window;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.clicks = 1;
                e.button.x = kWindowWidth * 3 / 4;
                e.button.y = 50;
                e.type = SDL_MOUSEBUTTONDOWN;
                platform::HandleSdlEvent(e);
                e.type = SDL_MOUSEBUTTONUP;
                platform::HandleSdlEvent(e);
                continue;
            }
            SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
            switch (c) {
            case ' ':
                sc = SDL_SCANCODE_SPACE;
                break;
            case '.':
                sc = SDL_SCANCODE_PERIOD;
                break;
            case '\t':
                sc = SDL_SCANCODE_TAB;
                break;
            case '\r':
                sc = SDL_SCANCODE_RETURN;
                break;
            case '<':
                sc = SDL_SCANCODE_BACKSPACE;
                break;
            case 'L':
                sc = SDL_SCANCODE_LEFT;
                break;
            case 'R':
                sc = SDL_SCANCODE_RALT;
                break;
            case '0':
                sc = SDL_SCANCODE_0;
                break;
            case '^':
                sc = SDL_SCANCODE_A;
                break;
            default:
                sc = c >= '1' && c <= '9' ? static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'))
                                          : static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
            }
            if (c == '^')
                key(SDL_SCANCODE_LCTRL, true);
            key(sc, true);
            key(sc, false);
            if (c == '^')
                key(SDL_SCANCODE_LCTRL, false);
        }
        if (served)
            Serve();
    }
    static std::string Text(HWND edit) { return platform::GetLineEditor(edit)->Text(); }
    // Both boxes empty, the first with the focus.
    static void ClearBoxes()
    {
        platform::SendMessage(g_First, WM_SETTEXT, 0, 0);
        platform::SendMessage(g_Second, WM_SETTEXT, 0, 0);
        platform::SetFocus(g_First);
        Serve();
    }
    // Serves until the boxes and the keys seen are as expected, at most for the time given.
    static void ServeUntil(const std::string& first, const std::vector<UINT>& keys,
                           std::chrono::seconds limit)
    {
        ServeUntil([&] { return Text(g_First) == first && g_Keys == keys; }, limit);
    }
    static void ServeUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && !done())
            Serve(std::chrono::milliseconds(20));
    }
    HWND m_top = nullptr;
    const IgnoreDisplayFocus m_quiet;
};

}  // namespace typing_window
