// The window layer on an X server of the test program's own (a window manager, or the test's
// synthetic input, takes the whole display): the server, window managers started and ended by the
// test, the program's two window modes, and the window's place read from outside through a
// display connection of the test's own.
#pragma once

// gtest before the X headers, whose macros (None, Bool) it does not survive.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_sdl.h"
#include "support/own_xvfb.h"

namespace own_display {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

inline bool HasProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program in a process group of its own, quiet.
inline pid_t Start(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Gone with the test program, also when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        dup2(fileno(null), 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Ends the program started by Start with the signal (SIGTERM: asked to end; SIGKILL: killed) and
// waits for it.
using own_xvfb::End;

inline LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return platform::DefWindowProc(h, m, w, l);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool framed = false;  // its parent is not the root: a manager's frame
    bool operator==(const Geometry&) const = default;
};

inline std::string Describe(const Geometry& g)
{
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " at (" +
           std::to_string(g.x) + "," + std::to_string(g.y) + ")";
}

// The program's two modes: borderless and topmost over the display, and its framed window (a
// 1280x720 client area where it first stands).
struct Mode {
    const char* name;
    uint32_t style, exStyle;
    RECT client;
};
inline constexpr Mode kFullScreen{"full screen", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST,
                                  RECT{0, 0, kScreenW, kScreenH}};
inline constexpr Mode kFramed{"framed",
                              WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
                              RECT{320, 189, 320 + 1280, 189 + 720}};

class OwnDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_hasXvfb = HasProgram("Xvfb");
        if (!s_hasXvfb)
            return;
        // Xvfb takes the first display number it finds free, and another server starting at the
        // same moment (a test run beside this one) can take it first: this one then ends, with or
        // without naming the number (no connection to it then), and a new start picks the next
        // free one.
        for (int attempt = 0; attempt < 10 && !s_x; ++attempt) {
            s_display = own_xvfb::Start(
                std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24", &s_server);
            if (s_display.empty())
                continue;
            s_x = XOpenDisplay(s_display.c_str());
            if (!s_x) {
                End(s_server);
                s_server = -1;
                s_display.clear();
            }
        }
        // The window layer and the managers meet this server only.
        if (s_x)
            setenv("DISPLAY", s_display.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        if (s_x)
            XCloseDisplay(s_x);
        s_x = nullptr;
        End(s_server);
    }

    void SetUp() override
    {
        if (!s_hasXvfb)
            GTEST_SKIP() << "no Xvfb";
        // With Xvfb there, a server of the test's own is owed: not a reason to skip.
        ASSERT_NE(s_x, nullptr) << "no Xvfb of the test's own (display \"" << s_display << "\")";
        platform::ResetMessageQueue();
    }
    void TearDown() override
    {
        End(m_manager);
        m_manager = -1;
        if (m_window)
            platform::DestroyWindow(m_window);
        m_window = nullptr;
        platform::DestroyRetiredWindows();
        Serve(std::chrono::milliseconds(100));
        platform::ResetMessageQueue();
    }

    static void Serve(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            if (platform::PeekMessage(&m, true)) {
                if (m.message != WM_QUIT)
                    platform::DispatchMessage(&m);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    // Serves messages until the condition holds; false when it did not within the limit.
    static bool ServeUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Serve(std::chrono::milliseconds(20));
        }
        return true;
    }

    static bool ManagerRuns()
    {
        XWindowAttributes root;
        return XGetWindowAttributes(s_x, DefaultRootWindow(s_x), &root) &&
               (root.all_event_masks & SubstructureRedirectMask);
    }

    // Ends the manager, waits until it has let go of the display, and destroys the window.
    void EndManagerAndWindow()
    {
        End(m_manager);
        m_manager = -1;
        ASSERT_TRUE(ServeUntil([] { return !ManagerRuns(); }, std::chrono::seconds(10)));
        platform::DestroyWindow(m_window);
        m_window = nullptr;
        platform::DestroyRetiredWindows();
        Serve(std::chrono::milliseconds(200));
    }

    // Makes the window in the mode, with the window procedure given.
    void MakeWindow(const Mode& mode, WNDPROC proc = &Proc)
    {
        RECT outer = mode.client;
        platform::AdjustWindowRect(&outer, mode.style, mode.exStyle);
        WindowCreateInfo info;
        info.title = "own display";
        info.style = mode.style;
        info.exStyle = mode.exStyle;
        info.x = outer.left;
        info.y = outer.top;
        info.width = outer.right - outer.left;
        info.height = outer.bottom - outer.top;
        info.proc = proc;
        m_window = platform::CreateWindow(info);
        ASSERT_NE(m_window, nullptr) << platform::GetLastWindowError();
    }

    // The X window of the window.
    Window XWindow() const
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(platform::GetSdlWindow(m_window), &info))
            return None;
        return info.info.x11.window;
    }

    // The window's own place and size as the X server has them.
    Geometry Outside() const
    {
        Geometry g;
        const Window w = XWindow();
        XWindowAttributes attributes;
        Window child = None;
        if (w == None || !XGetWindowAttributes(s_x, w, &attributes) ||
            !XTranslateCoordinates(s_x, w, DefaultRootWindow(s_x), 0, 0, &g.x, &g.y, &child))
            return g;
        g.width = attributes.width;
        g.height = attributes.height;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(s_x, w, &root, &parent, &children, &count)) {
            g.framed = parent != root;
            if (children)
                XFree(children);
        }
        return g;
    }

    // Whether the window stands with its client area where the mode puts it (framed or not).
    bool AtClient(const Mode& mode) const
    {
        const Geometry g = Outside();
        return g.x == mode.client.left && g.y == mode.client.top &&
               g.width == mode.client.right - mode.client.left &&
               g.height == mode.client.bottom - mode.client.top;
    }

    HWND m_window = nullptr;
    pid_t m_manager = -1;
    static inline bool s_hasXvfb = false;
    static inline pid_t s_server = -1;
    static inline std::string s_display;
    static inline Display* s_x = nullptr;
};

}  // namespace own_display
