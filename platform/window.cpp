// Window and messages over SDL2.
// Stands in for: CreateWindowEx/DestroyWindow, window procedures and subclassing, PeekMessage/
//   TranslateMessage/DispatchMessage, SendMessage/PostMessage/PostQuitMessage, window styles and
//   MoveWindow, focus and capture, ShowCursor (display counter), SetCursor, SetCursorPos,
//   GetAsyncKeyState/GetKeyboardState fed from SDL.
// Not here: the key layout and ToAscii (keys.cpp), the typed order of keys, clicks and focus
//   changes (input_order.cpp), placing the window under a window manager (window_placing.cpp),
//   IME composition from the desktop's input method (input_method_bridge.cpp), edit controls, IME
//   conversion status, non-client painting.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/input_method.h"
#include "platform/keys.h"
#include "platform/window_internal.h"
#include "platform/window_manager.h"
#include "platform/window_sdl.h"

namespace platform::windowing {

// Frame and caption sizes in pixels, shared by Insets and GetSystemMetrics so the frame sizes
// reported match the client rectangles computed here.
constexpr int kDlgFrame = 3;
constexpr int kThickFrame = 4;
constexpr int kCaption = 19;
constexpr int kClientEdge = 2;

namespace {

// The newest top-level window: the target of input that names no window.
HWND MainWindow()
{
    // Windows are appended on creation, so walking from the back finds the newest one that has an
    // SDL window; child windows never have one, so a child is never returned. Null when no
    // top-level window exists.
    auto& ws = S().windows;
    for (auto it = ws.rbegin(); it != ws.rend(); ++it)
        if ((*it)->sdl)
            return it->get();
    return nullptr;
}

// The focus handle is checked with Find because a destroyed window's pointer may still be
// compared; a stale or null focus falls back to the main window, and null means no window can take
// the key.
HWND KeyboardTarget()
{
    if (Find(S().focus))
        return S().focus;
    return MainWindow();
}

// Frame insets of a window style: left/right, top (caption included), bottom.
void Insets(uint32_t style, uint32_t exStyle, int* side, int* top, int* bottom)
{
    int frame = 0;
    int caption = 0;
    // WS_CAPTION is two bits, so both must be set for a caption. Example: caption, thick frame and
    // client edge give frame 4 + 2 = 6, top 6 + 19 = 25, bottom 6.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        frame = (style & WS_THICKFRAME) ? kThickFrame : kDlgFrame;
        caption = kCaption;
    } else if (style & WS_THICKFRAME) {
        frame = kThickFrame;
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += kClientEdge;
    *side = frame;
    *top = frame + caption;
    *bottom = frame;
}

// Only these four messages record their lParam for GetKeyState; WM_CHAR and composition messages
// leave the recorded modifiers as they were.
bool IsKeyMessage(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

// Maps a desktop window event to the queued message a Windows program expects; events for SDL
// windows no longer in the list are ignored.
void HandleWindowEvent(const SDL_WindowEvent& e)
{
    HWND hwnd = FindBySDL(e.windowID);
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return;
    // Computed before the switch but used only for the restored size, which is the client area,
    // not the outer rectangle.
    RECT c = ClientOf(*w);
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close button becomes SC_CLOSE, which DefWindowProc turns into WM_CLOSE and then
        // DestroyWindow, so the application's procedure can refuse it along the way.
        QueueInput(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        QueueFocusChange(e.windowID, true);
        // What was let go while the window was away is let go now.
        platform::LetGoReleasedButtons(w->sdl);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        QueueFocusChange(e.windowID, false);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The application decides what a maximised framed window becomes.
        if (TakeBackMaximise(*w))
            QueueInput(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        QueueInput(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // A window a manager maps is reported restored first: no size of its own.
        if (!w->mapAsked)
            QueueInput(hwnd, WM_SIZE, SIZE_RESTORED,
                       MAKELPARAM(c.right - c.left, c.bottom - c.top));
        break;
    case SDL_WINDOWEVENT_SHOWN:
        Mapped(*w);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
        TakeReport(*w, e.event == SDL_WINDOWEVENT_MOVED, e.data1, e.data2);
        break;
    default:
        break;
    }
}

// One pump, in order: a pending input-method reset, keeping each window placed, the driven input
// method's own events, then every SDL event waiting. Does nothing until video has been started.
void PumpSDL()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    auto& st = S();
    if (st.resetPending) {
        st.resetPending = false;
        ResetInputMethod();
    }
    for (auto& w : st.windows)
        KeepPlaced(*w);
    if (st.imDriven)
        platform::im::Pump();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        platform::HandleSdlEvent(e);
    // SDL_GetTicks is unsigned milliseconds, so the subtraction still measures the wait correctly
    // across a tick-counter wrap.
    if (!st.inputAwaitingCommit.empty() && SDL_GetTicks() - st.awaitingCommitSince >= kCommitWaitMs)
        ReleaseInputAwaitingCommit();
}

// The video subsystem stays up once started: quitting it unloads the X libraries, and starting it
// again for the next window costs a display connection each time.
bool InitVideo()
{
    // Only a success is remembered: after a failed start the next call sets the hints and tries
    // again.
    static bool started = false;
    if (started)
        return true;
    // Hints must be set before the video subsystem starts to take effect.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    started = StartVideoWithInputMethod();
    return started;
}

}  // namespace

// The single window state for the whole program, built on first use; all queues, key bits, focus
// and capture live here.
WindowState& S()
{
    static WindowState state;
    return state;
}

// Handles are raw pointers to PlatformWindow, so a handle is valid only while it is still in the
// list; this lookup is what makes a destroyed handle harmless to pass.
PlatformWindow* Find(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    for (auto& w : S().windows)
        if (w.get() == hwnd)
            return w.get();
    return nullptr;
}

// Takes an SDL window id from an event back to its handle; null when the window was destroyed or
// never had an SDL window.
HWND FindBySDL(uint32_t windowId)
{
    for (auto& w : S().windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == windowId)
            return w.get();
    return nullptr;
}

// Capture wins over the window under the pointer; with neither, the main window takes the mouse
// input.
HWND MouseTarget(HWND over)
{
    if (Find(S().capture))
        return S().capture;
    return over ? over : MainWindow();
}

// Input for no window is dropped rather than queued with a null handle, because a null handle in
// the input queue means keyboard input to be routed at read time.
void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd)
        S().input.push_back(MSG{hwnd, msg, wParam, lParam});
}

// Keys, characters and composition go to the window that has the focus when they are read, not
// when they arrive: a character typed right after Tab reaches the field Tab moved to, however many
// keys one pump brought in. Queued with no window; PeekMessage names it.
void QueueKeyboardInput(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The target is checked only to drop keys when there is no window at all; the message itself
    // is stored without a handle.
    if (KeyboardTarget())
        S().input.push_back(MSG{nullptr, msg, wParam, lParam});
}

// Example: outer {0,0,800,600} with caption, thick frame and client edge gives client
// {6,25,794,594}. The max keeps a too-small window at zero size instead of negative: a
// 5-pixel-wide outer rectangle with side 6 gives left 6, right 6.
RECT ClientOf(const PlatformWindow& w)
{
    int side, top, bottom;
    Insets(w.style, w.exStyle, &side, &top, &bottom);
    RECT r;
    r.left = w.rect.left + side;
    r.top = w.rect.top + top;
    r.right = std::max(r.left, w.rect.right - side);
    r.bottom = std::max(r.top, w.rect.bottom - bottom);
    return r;
}

// The index is masked to 0–255 so any int stays inside the 256-entry table; bit 0x80 is "down".
bool KeyDown(int vk)
{
    return (S().keys[vk & 0xFF] & 0x80) != 0;
}

void SetKey(int vk, bool down)
{
    // Only bit 0x80 changes, so a key's toggle bit 0x01 survives presses and releases.
    uint8_t& k = S().keys[vk & 0xFF];
    k = down ? static_cast<uint8_t>(k | 0x80) : static_cast<uint8_t>(k & ~0x80);
}

void SetToggle(int vk, bool on)
{
    // Only bit 0x01 changes; it records the Caps/Num/Scroll toggle independently of the key being
    // held.
    uint8_t& k = S().keys[vk & 0xFF];
    k = on ? static_cast<uint8_t>(k | 0x01) : static_cast<uint8_t>(k & ~0x01);
}

// Generic Shift/Ctrl/Alt follow their left and right keys.
void UpdateModifierKeys()
{
    // Must run after each change to a sided key so the generic code reads down while either side
    // is held, for example left Shift released with right Shift still down keeps VK_SHIFT down.
    SetKey(VK_SHIFT, KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT));
    SetKey(VK_CONTROL, KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL));
    SetKey(VK_MENU, KeyDown(VK_LMENU) || KeyDown(VK_RMENU));
}

// A key message's lParam carries Alt in its context bit, and here Shift and Ctrl in two bits that
// Windows leaves reserved: each as it was when the key was typed, for platform::GetKeyState.
constexpr LPARAM kShiftContext = LPARAM{1} << 25;
// Bit 29 is the context bit DefWindowProc also tests for Alt+F4.
constexpr LPARAM kCtrlContext = LPARAM{1} << 26;
constexpr LPARAM kAltContext = LPARAM{1} << 29;

// Example: Shift held, Ctrl not, gives 1 << 25; Alt is not packed here.
LPARAM ModifierContext(bool shift, bool ctrl)
{
    return (shift ? kShiftContext : 0) | (ctrl ? kCtrlContext : 0);
}

// The generic code a message carries for a sided modifier key.
int MessageVk(int vk)
{
    // Example: VK_RSHIFT becomes VK_SHIFT in the message wParam, while the key table keeps the
    // sided code too.
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// Built from the live key table at the moment the event is handled. Example: left button with Ctrl
// held gives MK_LBUTTON | MK_CONTROL = 0x0009.
WPARAM MouseKeyFlags()
{
    WPARAM f = 0;
    if (KeyDown(VK_LBUTTON))
        f |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON))
        f |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON))
        f |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT))
        f |= MK_SHIFT;
    if (KeyDown(VK_CONTROL))
        f |= MK_CONTROL;
    return f;
}

// The desktop size is asked once and cached; a failed start or query leaves desktopW as it was,
// not above 0, so the next call tries again.
void QueryDesktop()
{
    auto& st = S();
    if (st.desktopW > 0)
        return;
    if (!InitVideo())
        return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        st.desktopW = mode.w;
        st.desktopH = mode.h;
    }
}

}  // namespace platform::windowing

using namespace platform::windowing;

// lastError is cleared first so a success leaves no stale reason behind.
HWND platform::CreateWindow(const WindowCreateInfo& info)
{
    auto& st = S();
    st.lastError.clear();
    if (!info.proc) {
        st.lastError = "no window procedure";
        return nullptr;
    }
    if (info.parent && !Find(info.parent)) {
        st.lastError = "the parent window does not exist";
        return nullptr;
    }
    auto w = std::make_unique<PlatformWindow>();
    w->proc = info.proc;
    w->parent = info.parent;
    w->style = info.style;
    w->exStyle = info.exStyle;
    w->rect =
        RECT{info.x, info.y, info.x + std::max(0, info.width), info.y + std::max(0, info.height)};
    w->title = info.title;
    if (!info.parent) {
        if (!InitVideo()) {
            st.lastError = std::string("no video: ") + SDL_GetError();
            return nullptr;
        }
        // The SDL window is made at the client rectangle's position and size, since the desktop
        // draws its own frame; at least 1 by 1 because SDL needs a nonzero size.
        RECT c = ClientOf(*w);
        // Shown once made: a window manager maps it when it will.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        // Anything short of a full caption (both caption bits) gets no desktop frame.
        if ((info.style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if (info.exStyle & WS_EX_TOPMOST)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (info.style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        // Titles are kept in CP949 and converted to UTF-8 only for SDL.
        w->sdl = SDL_CreateWindow(platform::Cp949ToUtf8(std::string_view(info.title)).c_str(),
                                  c.left, c.top, std::max(1, c.right - c.left),
                                  std::max(1, c.bottom - c.top), flags);
        if (!w->sdl) {
            st.lastError = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return nullptr;
        }
        PlaceNewWindow(*w);
    }
    HWND hwnd = w.get();
    // The window enters the list before WM_CREATE so Find, SendMessage and other calls made from
    // inside the procedure's WM_CREATE already see it.
    st.windows.push_back(std::move(w));
    // A refused creation still gets the full destroy path, including WM_DESTROY, before null is
    // returned.
    if (platform::SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        platform::DestroyWindow(hwnd);
        st.lastError = "WM_CREATE refused the window";
        return nullptr;
    }
    return hwnd;
}

bool platform::DestroyWindow(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return false;
    auto& st = S();
    // Children are collected first because each recursive destroy erases from st.windows, which
    // would invalidate a loop over that list.
    std::vector<HWND> children;
    for (auto& c : st.windows)
        if (c->parent == hwnd)
            children.push_back(c.get());
    for (HWND c : children)
        platform::DestroyWindow(c);
    // Sent while the window is still in the list, so the procedure can still query it during
    // WM_DESTROY.
    platform::SendMessage(hwnd, WM_DESTROY, 0, 0);
    if (st.focus == hwnd)
        st.focus = nullptr;
    if (st.capture == hwnd)
        st.capture = nullptr;
    // Posted and mouse input for this handle are dropped so no message reaches a freed window;
    // keyboard input with no handle stays and is routed to whatever has the focus when read.
    auto drop = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    st.posted.erase(std::remove_if(st.posted.begin(), st.posted.end(), drop), st.posted.end());
    st.input.erase(std::remove_if(st.input.begin(), st.input.end(), drop), st.input.end());
    if (w->sdl) {
        // Hidden and kept rather than destroyed here; DestroyRetiredWindows frees it later.
        ShowSdl(*w, false);
        st.retired.push_back(w->sdl);
    }
    // Erasing the unique_ptr frees the PlatformWindow, after which the handle only ever fails
    // Find.
    st.windows.erase(std::remove_if(st.windows.begin(), st.windows.end(),
                                    [hwnd](const auto& p) { return p.get() == hwnd; }),
                     st.windows.end());
    return true;
}

// Each retired SDL window is destroyed once and the list emptied, so a second call does nothing.
void platform::DestroyRetiredWindows()
{
    auto& st = S();
    for (SDL_Window* s : st.retired)
        SDL_DestroyWindow(s);
    st.retired.clear();
}

bool platform::IsWindow(HWND hwnd)
{
    return Find(hwnd) != nullptr;
}

WNDPROC platform::SetWindowProc(HWND hwnd, WNDPROC proc)
{
    // A null procedure is refused and null returned, so a window's procedure is never null:
    // CreateWindow requires one and this keeps it that way.
    PlatformWindow* w = Find(hwnd);
    if (!w || !proc)
        return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

WNDPROC platform::GetWindowProc(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

LRESULT platform::CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null procedure gives 0, letting a subclass pass on to an old procedure without checking
    // it.
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT platform::DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd))
        return 0;
    switch (msg) {
    case WM_SYSKEYDOWN:
        // Alt is read from the message's own context bit (bit 29), not from the live key state, so
        // it counts as held when the key was typed.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29)))
            platform::SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before matching, so a command with
        // those bits set still matches.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            platform::SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MAXIMIZE:
            QueryDesktop();
            // Example: a 1920 by 1080 desktop gives lParam 0x04380780. The window's rectangle is
            // not changed here; the procedure decides what to do with the size.
            platform::SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED,
                                  MAKELPARAM(S().desktopW, S().desktopH));
            return 0;
        case SC_MINIMIZE:
            if (PlatformWindow* w = Find(hwnd); w && w->sdl)
                SDL_MinimizeWindow(w->sdl);
            return 0;
        case SC_RESTORE:
            if (PlatformWindow* w = Find(hwnd); w && w->sdl)
                SDL_RestoreWindow(w->sdl);
            return 0;
        default:
            return 0;
        }
    case WM_CLOSE:
        platform::DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

// Synchronous: the procedure runs before this returns, and an unknown handle gives 0 without a
// call.
LRESULT platform::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

// Only live windows can be posted to; the message waits in st.posted until PeekMessage, and is
// dropped if its window is destroyed first.
bool platform::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd))
        return false;
    S().posted.push_back(MSG{hwnd, msg, wParam, lParam});
    return true;
}

// Not queued: a flag served after all other messages, and a second call before it is taken only
// replaces the code.
void platform::PostQuitMessage(int exitCode)
{
    S().quit = true;
    S().quitCode = exitCode;
}

bool platform::PeekMessage(MSG* msg, bool remove)
{
    auto& st = S();
    // SDL is polled only when both queues are empty, so messages already queued are served before
    // new events are read.
    if (st.posted.empty() && st.input.empty())
        PumpSDL();
    const auto taken = [&st](const MSG& m) {
        if (IsKeyMessage(m.message)) {
            st.keyMessageTaken = true;
            st.keyMessageLParam = m.lParam;
        }
    };
    // Posted messages, including WM_CHAR from TranslateMessage, go before any input, so a key's
    // control character is served right after the key itself.
    if (!st.posted.empty()) {
        *msg = st.posted.front();
        if (remove) {
            st.posted.pop_front();
            taken(*msg);
        }
        return true;
    }
    while (!st.input.empty()) {
        *msg = st.input.front();
        // Keyboard input is routed here, at read time. When peeking without removal the queued
        // entry keeps its null handle, so a focus change before the real read still moves it.
        if (!msg->hwnd)
            msg->hwnd = KeyboardTarget();
        // Input that finds no target is dropped even when peeking, and the loop moves on to the
        // next entry.
        if (remove || !msg->hwnd)
            st.input.pop_front();
        if (msg->hwnd) {
            if (remove)
                taken(*msg);
            return true;
        }
    }
    // Example: PostQuitMessage(3) then a removing read gives WM_QUIT with wParam 3, clears the
    // flag, and LastQuitCode returns 3.
    if (st.quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(st.quitCode), 0};
        if (remove) {
            st.quit = false;
            st.takenQuitCode = st.quitCode;
        }
        return true;
    }
    return false;
}

int platform::LastQuitCode()
{
    return S().takenQuitCode;
}

void platform::TranslateMessage(const MSG* msg)
{
    // Only WM_KEYDOWN is translated; WM_SYSKEYDOWN makes no character here.
    if (!msg || msg->message != WM_KEYDOWN)
        return;
    // The keyboard state used includes the modifiers as they were when this key was typed, through
    // GetKeyState.
    uint8_t state[256];
    platform::GetKeyboardState(state);
    char c = 0;
    if (platform::ToAscii(static_cast<int>(msg->wParam), 0, state, &c) != 1)
        return;
    const auto u = static_cast<unsigned char>(c);
    // Control characters and DEL are posted; a printable result such as 'a' (0x61) is skipped
    // because text-input events deliver it. The lParam is cut to its low 32 bits.
    if (u < 0x20 || u == 0x7F)
        platform::PostMessage(msg->hwnd, WM_CHAR, u, msg->lParam & 0xFFFFFFFF);
}

LRESULT platform::DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    return platform::SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Also zeroes every key and toggle bit, so no key reads as held after a reset, and clears
// keyMessageTaken so GetKeyState reads live state again.
void platform::ResetMessageQueue()
{
    auto& st = S();
    st.posted.clear();
    st.input.clear();
    st.quit = false;
    st.quitCode = 0;
    st.takenQuitCode = 0;
    EndComposition(CompositionEnd::Untold);
    st.lateCommit.clear();
    st.resetPending = false;
    st.inputAwaitingInputMethod.clear();
    st.inputAwaitingCommit.clear();
    st.keyPressAwaitingCommitLast = false;
    st.keyMessageTaken = false;
    std::memset(st.keys, 0, sizeof st.keys);
}

bool platform::MoveWindow(HWND hwnd, int x, int y, int width, int height)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return false;
    // Old and new client rectangles are compared, so a frame-only change sends nothing.
    const RECT oldClient = ClientOf(*w);
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    const RECT c = ClientOf(*w);
    ApplySDLGeometry(*w);
    // Example: moving the outer rectangle from (0,0) to (10,0) at the same size sends WM_MOVE
    // only, with the new client origin.
    if (c.left != oldClient.left || c.top != oldClient.top)
        platform::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
    // The window is looked up again because the WM_MOVE handler may have destroyed it.
    if (Find(hwnd) && (c.right - c.left != oldClient.right - oldClient.left ||
                       c.bottom - c.top != oldClient.bottom - oldClient.top))
        platform::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                              MAKELPARAM(c.right - c.left, c.bottom - c.top));
    return true;
}

bool platform::GetWindowRect(HWND hwnd, RECT* rect)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !rect)
        return false;
    *rect = w->rect;
    return true;
}

bool platform::GetClientRect(HWND hwnd, RECT* rect)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !rect)
        return false;
    RECT c = ClientOf(*w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return true;
}

bool platform::ClientToScreen(HWND hwnd, POINT* point)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !point)
        return false;
    // Each level's client origin is added while walking up the parent chain. Example: a frameless
    // child at {10,10,…} inside a top-level client at (6,25) turns point (0,0) into (16,35).
    for (PlatformWindow* p = w; p; p = Find(p->parent)) {
        RECT c = ClientOf(*p);
        point->x += c.left;
        point->y += c.top;
    }
    return true;
}

bool platform::ScreenToClient(HWND hwnd, POINT* point)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !point)
        return false;
    // The exact reverse of ClientToScreen: the same origins are subtracted up the same chain.
    for (PlatformWindow* p = w; p; p = Find(p->parent)) {
        RECT c = ClientOf(*p);
        point->x -= c.left;
        point->y -= c.top;
    }
    return true;
}

void platform::AdjustWindowRect(RECT* rect, uint32_t style, uint32_t exStyle)
{
    if (!rect)
        return;
    int side, top, bottom;
    Insets(style, exStyle, &side, &top, &bottom);
    // The inverse of ClientOf. Example: client {0,0,640,480} with a caption and no thick frame
    // gives {-3,-22,643,483}.
    rect->left -= side;
    rect->right += side;
    rect->top -= top;
    rect->bottom += bottom;
}

uint32_t platform::SetWindowStyle(HWND hwnd, uint32_t style)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return 0;
    // The outer rectangle is rebuilt around the unchanged client rectangle, so adding a frame
    // grows the window outward.
    const RECT c = ClientOf(*w);
    const uint32_t old = w->style;
    w->style = style;
    w->rect = c;
    platform::AdjustWindowRect(&w->rect, w->style, w->exStyle);
    ApplySDLStyle(*w);
    return old;
}

uint32_t platform::SetWindowExStyle(HWND hwnd, uint32_t exStyle)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return 0;
    // Same rule as SetWindowStyle: the client rectangle stays and the outer one follows the new
    // insets.
    const RECT c = ClientOf(*w);
    const uint32_t old = w->exStyle;
    w->exStyle = exStyle;
    w->rect = c;
    platform::AdjustWindowRect(&w->rect, w->style, w->exStyle);
    ApplySDLStyle(*w);
    return old;
}

uint32_t platform::GetWindowStyle(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->style : 0;
}

uint32_t platform::GetWindowExStyle(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->exStyle : 0;
}

bool platform::SetWindowTitle(HWND hwnd, const char* title)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return false;
    // A null title becomes empty rather than being stored as null.
    w->title = title ? title : "";
    if (w->sdl)
        SDL_SetWindowTitle(w->sdl, platform::Cp949ToUtf8(std::string_view(w->title)).c_str());
    return true;
}

bool platform::ShowWindow(HWND hwnd, bool show)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return false;
    // Returns the previous visibility from WS_VISIBLE, not the new one.
    const bool was = (w->style & WS_VISIBLE) != 0;
    w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
    if (w->sdl)
        ShowSdl(*w, show);
    return was;
}

bool platform::UpdateWindow(HWND hwnd)
{
    if (!Find(hwnd))
        return false;
    // Painting is a direct synchronous call, not a queued message.
    platform::SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

HWND platform::GetParent(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->parent : nullptr;
}

int platform::GetSystemMetrics(int index)
{
    // Frame metrics come from the same constants Insets uses; any index not listed gives 0.
    switch (index) {
    case SM_CXSCREEN:
        QueryDesktop();
        return S().desktopW;
    case SM_CYSCREEN:
        QueryDesktop();
        return S().desktopH;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDlgFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kThickFrame;
    default:
        return 0;
    }
}

HWND platform::SetFocus(HWND hwnd)
{
    auto& st = S();
    // A stale focus handle counts as no focus, so no WM_KILLFOCUS goes to a destroyed window.
    HWND prev = Find(st.focus) ? st.focus : nullptr;
    // An unknown non-null handle leaves the focus as it is; null clears the focus.
    if (hwnd && !Find(hwnd))
        return prev;
    if (hwnd == prev)
        return prev;
    // The composition is ended before the focus changes, so it ends in the window losing the
    // focus.
    EndCompositionAtFocusMove();
    st.focus = hwnd;
    if (prev)
        platform::SendMessage(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // Checked again because the WM_KILLFOCUS handler may have moved the focus elsewhere; then no
    // WM_SETFOCUS is sent for the stale target.
    if (hwnd && st.focus == hwnd)
        platform::SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev), 0);
    return prev;
}

HWND platform::GetFocus()
{
    return Find(S().focus) ? S().focus : nullptr;
}

HWND platform::SetCapture(HWND hwnd)
{
    HWND prev = platform::GetCapture();
    // Only a live window can capture; an unknown handle leaves the capture unchanged but still
    // returns the previous one.
    if (Find(hwnd)) {
        S().capture = hwnd;
        // SDL mouse capture keeps motion and button events coming while the pointer is outside the
        // window.
        SDL_CaptureMouse(SDL_TRUE);
    }
    return prev;
}

bool platform::ReleaseCapture()
{
    // Always succeeds, whether or not anything held the capture.
    if (S().capture)
        SDL_CaptureMouse(SDL_FALSE);
    S().capture = nullptr;
    return true;
}

HWND platform::GetCapture()
{
    return Find(S().capture) ? S().capture : nullptr;
}

bool platform::SetForegroundWindow(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    // Only top-level windows can be raised; a child gives false.
    if (!w || !w->sdl)
        return false;
    SDL_RaiseWindow(w->sdl);
    return true;
}

int platform::ShowCursor(bool show)
{
    auto& st = S();
    // The counter changes even before video starts and is applied once video is up. Example: from
    // 0, one hide gives -1 and hides; one show back to 0 shows again.
    st.cursorCounter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(st.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return st.cursorCounter;
}

HCURSOR platform::LoadArrowCursor()
{
    auto& st = S();
    // The arrow is made once and kept in the state; before video starts this returns null.
    if (!st.arrow && SDL_WasInit(SDL_INIT_VIDEO))
        st.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return reinterpret_cast<HCURSOR>(st.arrow);
}

HCURSOR platform::SetCursor(HCURSOR cursor)
{
    auto& st = S();
    HCURSOR prev = st.current;
    st.current = cursor;
    // A cursor handle is an SDL_Cursor cast back; a null cursor is recorded but leaves the SDL
    // cursor as it was.
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    return prev;
}

bool platform::SetCursorPos(int screenX, int screenY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // SDL_WarpMouseGlobal returns 0 on success.
    return SDL_WarpMouseGlobal(screenX, screenY) == 0;
}

bool platform::GetCursorPos(POINT* screenPoint)
{
    if (!screenPoint)
        return false;
    // The stored point is in client coordinates of the last motion event and is turned into screen
    // coordinates through the main window.
    POINT p{S().mouseX, S().mouseY};
    if (HWND main = MainWindow())
        platform::ClientToScreen(main, &p);
    *screenPoint = p;
    return true;
}

int16_t platform::GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    // Out-of-range codes were already refused, so the mask in KeyDown never folds one code onto
    // another here.
    return KeyDown(vk) ? static_cast<int16_t>(-32768) : 0;
}

int16_t platform::GetKeyState(int vk)
{
    auto& st = S();
    const auto context = [&st](LPARAM bit) {
        return (st.keyMessageLParam & bit) ? static_cast<int16_t>(-32768) : int16_t{0};
    };
    // Until a key message has been taken (and again after ResetMessageQueue) every key is read
    // live.
    if (st.keyMessageTaken) {
        switch (vk) {
        case VK_SHIFT:
            return context(kShiftContext);
        case VK_CONTROL:
            return context(kCtrlContext);
        case VK_MENU:
            return context(kAltContext);
        default:
            break;
        }
    }
    return platform::GetAsyncKeyState(vk);
}

void platform::GetKeyboardState(uint8_t state[256])
{
    std::memcpy(state, S().keys, 256);
    // Sided codes such as VK_LSHIFT stay live from the copy; only the generic three follow the
    // last key message, and their toggle bits are kept.
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        const bool down = (platform::GetKeyState(vk) & 0x8000) != 0;
        state[vk] =
            down ? static_cast<uint8_t>(state[vk] | 0x80) : static_cast<uint8_t>(state[vk] & ~0x80);
    }
}

const char* platform::GetLastWindowError()
{
    return S().lastError.c_str();
}

bool platform::SetWindowIcon(HWND hwnd, int width, int height, const uint32_t* argb)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !argb || width <= 0 || height <= 0)
        return false;
    // A child shows no icon of its own: the top-level window it lies in takes it.
    SDL_Window* sdl = platform::GetHostSdlWindow(hwnd);
    if (!sdl)
        return false;
    // ARGB words are the surface's pixels as they are; SDL copies them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) {
        S().lastError = std::string("SDL_CreateRGBSurface: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowIcon(sdl, icon);
    SDL_FreeSurface(icon);
    // The size is recorded on the window named, even when the icon went to its host.
    w->iconWidth = width;
    w->iconHeight = height;
    return true;
}

bool platform::GetWindowIconSize(HWND hwnd, int* width, int* height)
{
    PlatformWindow* w = Find(hwnd);
    if (!w || !width || !height)
        return false;
    *width = w->iconWidth;
    *height = w->iconHeight;
    return true;
}

SDL_Window* platform::GetSdlWindow(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->sdl : nullptr;
}

SDL_Window* platform::GetHostSdlWindow(HWND hwnd)
{
    // Walks up the parent chain to the first window that has an SDL window; null if none does.
    for (PlatformWindow* w = Find(hwnd); w; w = Find(w->parent))
        if (w->sdl)
            return w->sdl;
    return nullptr;
}

void platform::HandleSdlEvent(const SDL_Event& event)
{
    // Events KeepKeyTextWithItsKey holds back are not handled here.
    if (KeepKeyTextWithItsKey(event))
        return;
    switch (event.type) {
    case SDL_KEYDOWN:
        HandleKey(event.key, true);
        break;
    case SDL_KEYUP:
        HandleKey(event.key, false);
        break;
    case SDL_TEXTEDITING:
        // Composition and committed text arrive as UTF-8 and are converted to CP949 before
        // anything else sees them.
        HandleTextEditing(platform::Utf8ToCp949(std::string_view(event.edit.text)));
        break;
    case SDL_TEXTINPUT:
        HandleTextInput(platform::Utf8ToCp949(std::string_view(event.text.text)));
        break;
    case SDL_MOUSEMOTION: {
        const POINT at = ClientPoint(event.motion.windowID, event.motion.x, event.motion.y);
        // The last pointer position is kept in client coordinates for GetCursorPos and the wheel.
        S().mouseX = at.x;
        S().mouseY = at.y;
        QueueMouseInput(event.motion.windowID, WM_MOUSEMOVE, MouseKeyFlags(),
                        MAKELPARAM(at.x, at.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        HandleButton(event.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button, false);
        break;
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        // A flipped wheel reports inverted values, so it is negated back to the usual direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // An event with no vertical movement, such as a horizontal scroll, makes no message.
        if (notches == 0)
            break;
        HWND hwnd = MouseTarget(FindBySDL(event.wheel.windowID));
        POINT p{S().mouseX, S().mouseY};
        platform::ClientToScreen(hwnd, &p);
        // One notch up gives 120, stored as 0x0078 in the high word; one notch down gives -120 as
        // 0xFF88, which GET_WHEEL_DELTA_WPARAM reads back as -120. The wheel's lParam is in screen
        // coordinates.
        const WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << 16) |
                         MouseKeyFlags();
        QueueMouseInput(event.wheel.windowID, WM_MOUSEWHEEL, w, MAKELPARAM(p.x, p.y));
        break;
    }
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    default:
        break;
    }
}
