// A mouse button or a key held down while the window loses the keyboard, and let go over another
// window while it is away: the program has it let go once the focus is back, and the next press
// takes. Driven by synthetic input on an X server of the test's own (no manager), as a player's.
// gtest before the X headers, whose macros (None, Bool) it does not survive.
#include "own_display.h"
// clang-format off
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <algorithm>

namespace {

using namespace own_display;

std::vector<UINT>& Seen()
{
    static std::vector<UINT> seen;
    return seen;
}

// Records the presses and releases the program gets.
LRESULT Recording(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
        Seen().push_back(m);
        break;
    default:
        break;
    }
    return platform::DefWindowProc(h, m, w, l);
}

struct Held {
    const char* name;
    unsigned button;  // X pointer button, or 0 for the key
    int vk;
    UINT down, up;
};

class HeldThroughFocusTest : public OwnDisplayTest {
protected:
    // Whether the window has the keyboard, as SDL was last told.
    bool HasFocus() const
    {
        return SDL_GetKeyboardFocus() && SDL_GetKeyboardFocus() == platform::GetSdlWindow(m_window);
    }
    static bool SeenLast(UINT m) { return !Seen().empty() && Seen().back() == m; }
    void Press(const Held& h, bool down) const
    {
        if (h.button)
            XTestFakeButtonEvent(s_x, h.button, down ? True : False, 0);
        else
            XTestFakeKeyEvent(s_x, XKeysymToKeycode(s_x, XK_a), down ? True : False, 0);
        XFlush(s_x);
    }
    void PointerAt(int x, int y) const
    {
        XTestFakeMotionEvent(s_x, -1, x, y, 0);
        XFlush(s_x);
    }
    void FocusTo(Window w) const
    {
        XSetInputFocus(s_x, w, RevertToParent, CurrentTime);
        XFlush(s_x);
    }
};

TEST_F(HeldThroughFocusTest, WhatWasLetGoAwayIsLetGoOnReturnAndTheNextPressTakes)
{
    const Held cases[] = {
        {"left button", 1, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"right button", 3, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
        {"a key", 0, 'A', WM_KEYDOWN, WM_KEYUP},
    };
    // The framed window with no manager: its client area at (320,189), the root around it.
    MakeWindow(kFramed, &Recording);
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(ServeUntil([&] { return AtClient(kFramed); }, std::chrono::seconds(5)));
    const int insideX = 400, insideY = 300;
    for (const Held& h : cases) {
        SCOPED_TRACE(h.name);
        FocusTo(XWindow());
        PointerAt(insideX, insideY);
        ASSERT_TRUE(ServeUntil([&] { return HasFocus(); }, std::chrono::seconds(5)));
        Serve(std::chrono::milliseconds(100));
        Seen().clear();

        Press(h, true);
        ASSERT_TRUE(ServeUntil([&] { return SeenLast(h.down); }, std::chrono::seconds(5)));
        // The focus goes (as to another program), the pointer leaves and lets go there.
        FocusTo(None);
        ASSERT_TRUE(ServeUntil([&] { return !HasFocus(); }, std::chrono::seconds(5)));
        Serve(std::chrono::milliseconds(200));
        PointerAt(10, 10);
        Press(h, false);
        Serve(std::chrono::milliseconds(200));
        FocusTo(XWindow());
        PointerAt(insideX, insideY);
        ASSERT_TRUE(ServeUntil([&] { return HasFocus(); }, std::chrono::seconds(5)));
        Serve(std::chrono::milliseconds(300));
        const auto count = [&](UINT m) { return std::count(Seen().begin(), Seen().end(), m); };
        EXPECT_EQ(count(h.up), 1) << "let go while away, seen let go " << count(h.up) << " times";
        EXPECT_EQ(platform::GetAsyncKeyState(h.vk), 0) << "still down once the focus is back";

        // The next press and release, both.
        Seen().clear();
        Press(h, true);
        Serve(std::chrono::milliseconds(50));
        Press(h, false);
        ServeUntil([&] { return SeenLast(h.up); }, std::chrono::seconds(5));
        Serve(std::chrono::milliseconds(100));
        EXPECT_EQ(Seen(), (std::vector<UINT>{h.down, h.up})) << "the press after the return";
    }
}

}  // namespace
