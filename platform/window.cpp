// Window and messages over SDL2.
// Stands in for: CreateWindowEx/DestroyWindow, window procedures and subclassing, PeekMessage/
//   TranslateMessage/DispatchMessage, SendMessage/PostMessage/PostQuitMessage, window styles and
//   MoveWindow, focus and capture, ShowCursor (display counter), SetCursor, SetCursorPos,
//   GetAsyncKeyState/GetKeyboardState fed from SDL, IME composition from the desktop's input
//   method (ibus driven directly where it runs, else SDL's text input).
// Not here: the key layout and ToAscii (keys.cpp), the ibus bus itself (ibus_input.cpp), edit
//   controls, IME conversion status, non-client painting. Without a window manager (Xvfb) the
//   geometry asked for is applied directly and reported synchronously; under one, a frameless
//   window over the whole display takes the manager's full-screen state where the manager takes
//   it, and any other window (a full-screen one too, where it does not) is put where it was asked
//   to go once the manager has framed it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/ibus_input.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "platform/window_manager.h"
#include "platform/window_sdl.h"

struct PlatformWindow {
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    RECT rect;  // outer rectangle; screen coordinates for top-level windows
    std::string title;
    SDL_Window* sdl = nullptr;
    int iconWidth = 0;  // of the icon set on the window; 0 for the desktop's default
    int iconHeight = 0;
    // Under a window manager: the geometry asked for waits for the next pump (a mode switch sets
    // the style and then the place; only the last counts), the window is in the manager's
    // full-screen state, or it is being put at `wanted` (its client rectangle) while the manager
    // frames it.
    bool placePending = false;
    bool managedFullScreen = false;
    uint32_t fullScreenAskedAt = 0;
    bool fullScreenSeen = false;     // the manager was seen to cover the display with it
    bool fullScreenRefused = false;  // the manager said it takes the state and did not
    bool placing = false;
    RECT wanted;
    // What is added to `wanted` when asking: where a manager that publishes no frame puts the
    // window off by its frame, learned from where it put it.
    POINT shift{0, 0};
    uint32_t placingSince = 0;
    uint32_t placeAskedAt = 0;
    int placeTries = 0;
    // The manager's reports of the window's place and size, counted; and the count when the last
    // place was asked for.
    int reports = 0;
    int reportsAtAsk = 0;
};

namespace {

constexpr int kDlgFrame = 3;
constexpr int kThickFrame = 4;
constexpr int kCaption = 19;
constexpr int kClientEdge = 2;
constexpr uint32_t kHeldKeyWaitMs = 200;
// How long, how many times and how often a window that a window manager put elsewhere is asked
// again for the place wanted. A busy manager may restore a place of its own seconds after a switch.
constexpr uint32_t kPlacingMs = 5000;
constexpr int kPlaceTries = 8;
constexpr uint32_t kPlaceAgainMs = 250;

struct WindowState {
    std::vector<std::unique_ptr<PlatformWindow>> windows;
    std::vector<SDL_Window*> retired;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    int takenQuitCode = 0;
    HWND focus = nullptr;
    HWND capture = nullptr;
    int cursorCounter = 0;
    HCURSOR current = nullptr;
    SDL_Cursor* arrow = nullptr;
    uint8_t keys[256] = {};
    bool composing = false;
    std::string composition;
    // The syllable this layer ended itself (a key came first, or the focus moved): the input
    // method's own commit of it, when it comes later, is not typed a second time.
    std::string lateCommit;
    // Keys go through ibus (SDL's text input stays off) rather than SDL's text input.
    bool resetPending = false;  // the input method is reset before the next pump
    // ibus hid the syllable shown: it is taken as dropped with ibus's next word (the answer to the
    // key that dropped it, a commit, a new syllable). A daemon that ends says no next word: the
    // syllable then stays where it stands.
    bool preeditHidden = false;
    bool ibus = false;
    bool textInput = false;  // on the ibus path: keys are offered to the input method
    // A key offered to ibus, or a mouse message that came after such a key (mouse: it waits in
    // its place, answered from the start; vk holds its wParam, window the SDL window it came to).
    struct PendingKey {
        uint64_t ticket = 0;
        UINT msg = 0;
        WPARAM vk = 0;
        LPARAM lParam = 0;
        uint32_t keycode = 0;
        bool down = false;
        WPARAM chr = 0;
        bool answered = false;
        bool deliver = false;
        bool mouse = false;
        uint32_t window = 0;
    };
    std::deque<PendingKey> pendingKeys;  // in the order typed
    // On SDL's text input path SDL may deliver the key that ends a syllable (and that key's own
    // text) before the input method's commit of the syllable, even before its last update of it.
    // Such keys wait, in the order typed, for that commit, or at most kHeldKeyWaitMs.
    struct HeldInput {
        UINT msg = 0;  // 0: the text of the key before it
        WPARAM vk = 0;
        LPARAM lParam = 0;
        std::string text;
    };
    std::deque<HeldInput> held;
    uint32_t heldSince = 0;
    bool heldKeyDownLast = false;  // the last event was a held key press: its text may follow
    uint64_t nextTicket = 1;
    int mouseX = 0;
    int mouseY = 0;
    int desktopW = 0;
    int desktopH = 0;
    std::string lastError;
    // The lParam of the key message last taken from the queue (platform::GetKeyState).
    bool keyMessageTaken = false;
    LPARAM keyMessageLParam = 0;

    ~WindowState()
    {
        for (auto& w : windows)
            if (w->sdl)
                retired.push_back(w->sdl);
        windows.clear();
        platform::DestroyRetiredWindows();
    }
};

WindowState& S()
{
    static WindowState state;
    return state;
}

PlatformWindow* Find(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    for (auto& w : S().windows)
        if (w.get() == hwnd)
            return w.get();
    return nullptr;
}

HWND FindBySDL(uint32_t windowId)
{
    for (auto& w : S().windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == windowId)
            return w.get();
    return nullptr;
}

// The newest top-level window: the target of input that names no window.
HWND MainWindow()
{
    auto& ws = S().windows;
    for (auto it = ws.rbegin(); it != ws.rend(); ++it)
        if ((*it)->sdl)
            return it->get();
    return nullptr;
}

HWND KeyboardTarget()
{
    if (Find(S().focus))
        return S().focus;
    return MainWindow();
}

HWND MouseTarget(HWND over)
{
    if (Find(S().capture))
        return S().capture;
    return over ? over : MainWindow();
}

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
    if (KeyboardTarget())
        S().input.push_back(MSG{nullptr, msg, wParam, lParam});
}

// Frame insets of a window style: left/right, top (caption included), bottom.
void Insets(uint32_t style, uint32_t exStyle, int* side, int* top, int* bottom)
{
    int frame = 0;
    int caption = 0;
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

void QueryDesktop();

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window is to stand at the client rectangle `c`: reports of other places are answered for a
// while (see Settled).
void StartPlacing(PlatformWindow& w, const RECT& c)
{
    w.wanted = c;
    w.placing = true;
    w.placingSince = w.placeAskedAt = SDL_GetTicks();
    w.placeTries = 0;
}

void RequestPlace(PlatformWindow& w)
{
    w.placeAskedAt = SDL_GetTicks();
    w.reportsAtAsk = w.reports;
    // A frame the manager publishes, SDL allows for itself.
    if (platform::WindowFrameKnown(w.sdl))
        w.shift = POINT{0, 0};
    SDL_SetWindowPosition(w.sdl, w.wanted.left + w.shift.x, w.wanted.top + w.shift.y);
    SDL_SetWindowSize(w.sdl, std::max(1, w.wanted.right - w.wanted.left),
                      std::max(1, w.wanted.bottom - w.wanted.top));
}

RECT Desktop()
{
    QueryDesktop();
    return RECT{0, 0, S().desktopW, S().desktopH};
}

// Under a window manager, which decides where windows and their frames go: a frameless window
// over the whole display takes the manager's full-screen state where the manager takes it (it
// covers the display exactly and gives back the framed place afterwards); any other window, and
// that one under a manager without the state, is asked for at its client rectangle, and while the
// manager frames it, a report of another place is answered by asking again (see Settled).
void PlaceManaged(PlatformWindow& w)
{
    w.placePending = false;
    const RECT c = ClientOf(w);
    const bool frameless = SameRect(c, w.rect);
    if (frameless && SameRect(c, Desktop())) {
        if (w.managedFullScreen) {
            w.placing = false;
            return;
        }
        if (!w.fullScreenRefused && platform::WindowManagerTakesFullScreen(w.sdl)) {
            w.placing = false;
            w.managedFullScreen = true;
            w.fullScreenSeen = false;
            w.fullScreenAskedAt = SDL_GetTicks();
            SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
    }
    // Back from full screen to the place it had before, the manager puts it there itself.
    const bool restored = w.managedFullScreen && SameRect(c, w.wanted);
    if (w.managedFullScreen) {
        w.managedFullScreen = false;
        SDL_SetWindowFullscreen(w.sdl, 0);
    }
    // SDL leaves a full-screen window's frame and size limits alone: they are set once it is out.
    SDL_SetWindowBordered(w.sdl, (w.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w.sdl, (w.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    StartPlacing(w, c);
    if (!restored)
        RequestPlace(w);
}

bool AtWanted(PlatformWindow& w)
{
    RECT real;
    return platform::RealWindowRect(w.sdl, &real) && SameRect(real, w.wanted);
}

// The window's client rectangle as the application has it follows a report of the window's size
// or place from the window manager.
void TakeSize(PlatformWindow& w, int width, int height)
{
    const RECT c = ClientOf(w);
    if (width == c.right - c.left && height == c.bottom - c.top)
        return;
    w.rect.right += width - (c.right - c.left);
    w.rect.bottom += height - (c.bottom - c.top);
    QueueInput(&w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void TakeMove(PlatformWindow& w, int x, int y)
{
    const RECT c = ClientOf(w);
    if (x == c.left && y == c.top)
        return;
    const int dx = x - c.left;
    const int dy = y - c.top;
    w.rect.left += dx;
    w.rect.right += dx;
    w.rect.top += dy;
    w.rect.bottom += dy;
    QueueInput(&w, WM_MOVE, 0, MAKELPARAM(x, y));
}

// Placing is over: the place the manager gave, whatever it is, is the window's (the reports
// swallowed while placing may have been its last word).
void EndPlacing(PlatformWindow& w)
{
    w.placing = false;
    RECT real;
    if (!platform::RealWindowRect(w.sdl, &real))
        return;
    TakeMove(w, real.left, real.top);
    TakeSize(w, real.right - real.left, real.bottom - real.top);
}

// A window manager's report of the window's place while the window is in its full-screen state or
// being put somewhere: true when the report is the manager's own doing and changes nothing here.
// A place other than the one wanted is asked for again (the manager reports the frame it put
// around the window before or with such a move, so the next request lands); when the tries are
// spent, the place the manager chose is taken. After the placing period a move is the manager's
// or the player's (a drag, the maximise box).
bool Settled(PlatformWindow& w)
{
    ++w.reports;
    if (w.managedFullScreen)
        return true;
    if (!w.placing)
        return false;
    if (SDL_GetTicks() - w.placingSince > kPlacingMs) {
        w.placing = false;
        return false;
    }
    if (AtWanted(w))
        return true;
    if (w.placeTries >= kPlaceTries) {
        w.placing = false;
        return false;
    }
    // Off by a frame the manager does not publish: asked again once it has answered (KeepPlacing).
    if (!platform::WindowFrameKnown(w.sdl))
        return true;
    ++w.placeTries;
    RequestPlace(w);
    return true;
}

// The frameless window covers the display itself, as any other place.
void CoverDisplay(PlatformWindow& w)
{
    SDL_SetWindowBordered(w.sdl, SDL_FALSE);
    SDL_SetWindowResizable(w.sdl, SDL_FALSE);
    StartPlacing(w, Desktop());
    RequestPlace(w);
}

// A manager that says it takes the full-screen state is given a while to cover the display with
// the window; one that has not by then does not take it, and the window covers the display itself.
// The window is looked at a few times a second, paced as the requests to place it are.
void WatchFullScreen(PlatformWindow& w, uint32_t now)
{
    if (w.fullScreenSeen || now - w.placeAskedAt < kPlaceAgainMs)
        return;
    w.placeAskedAt = now;
    RECT real;
    if (platform::RealWindowRect(w.sdl, &real) && SameRect(real, Desktop())) {
        w.fullScreenSeen = true;
        return;
    }
    if (now - w.fullScreenAskedAt <= kPlacingMs)
        return;
    w.fullScreenRefused = true;
    w.managedFullScreen = false;
    SDL_SetWindowFullscreen(w.sdl, 0);
    CoverDisplay(w);
}

// Once a pump while placing: a manager that put the window elsewhere without a report the window
// heard (or before its frame was known) is asked again, a few times a second at most. Where the
// manager publishes no frame, the window is asked for that much further off as it landed off the
// place wanted, once the manager has answered the last request.
void KeepPlacing(PlatformWindow& w)
{
    const uint32_t now = SDL_GetTicks();
    if (w.managedFullScreen) {
        WatchFullScreen(w, now);
        return;
    }
    if (!w.placing)
        return;
    if (now - w.placingSince > kPlacingMs) {
        EndPlacing(w);
        return;
    }
    if (now - w.placeAskedAt < kPlaceAgainMs || w.placeTries >= kPlaceTries || AtWanted(w))
        return;
    if (!platform::WindowFrameKnown(w.sdl)) {
        RECT real;
        if (w.reports == w.reportsAtAsk || !platform::RealWindowRect(w.sdl, &real))
            return;
        w.shift.x += w.wanted.left - real.left;
        w.shift.y += w.wanted.top - real.top;
    }
    ++w.placeTries;
    RequestPlace(w);
}

void ApplySDLGeometry(PlatformWindow& w)
{
    if (!w.sdl)
        return;
    if (platform::WindowManagerPlaces(w.sdl)) {
        w.placePending = true;
        return;
    }
    RECT c = ClientOf(w);
    SDL_SetWindowBordered(w.sdl, (w.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(w.sdl, c.left, c.top);
    SDL_SetWindowSize(w.sdl, std::max(1, c.right - c.left), std::max(1, c.bottom - c.top));
}

void ApplySDLStyle(PlatformWindow& w)
{
    if (!w.sdl)
        return;
    SDL_SetWindowAlwaysOnTop(w.sdl, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w.sdl, (w.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    if (w.style & WS_VISIBLE)
        SDL_ShowWindow(w.sdl);
    else
        SDL_HideWindow(w.sdl);
    ApplySDLGeometry(w);
}

bool KeyDown(int vk)
{
    return (S().keys[vk & 0xFF] & 0x80) != 0;
}

void SetKey(int vk, bool down)
{
    uint8_t& k = S().keys[vk & 0xFF];
    k = down ? static_cast<uint8_t>(k | 0x80) : static_cast<uint8_t>(k & ~0x80);
}

void SetToggle(int vk, bool on)
{
    uint8_t& k = S().keys[vk & 0xFF];
    k = on ? static_cast<uint8_t>(k | 0x01) : static_cast<uint8_t>(k & ~0x01);
}

// Generic Shift/Ctrl/Alt follow their left and right keys.
void UpdateModifierKeys()
{
    SetKey(VK_SHIFT, KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT));
    SetKey(VK_CONTROL, KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL));
    SetKey(VK_MENU, KeyDown(VK_LMENU) || KeyDown(VK_RMENU));
}

// A key message's lParam carries Alt in its context bit, and here Shift and Ctrl in two bits that
// Windows leaves reserved: each as it was when the key was typed, for platform::GetKeyState.
constexpr LPARAM kShiftContext = LPARAM{1} << 25;
constexpr LPARAM kCtrlContext = LPARAM{1} << 26;
constexpr LPARAM kAltContext = LPARAM{1} << 29;

LPARAM ModifierContext(bool shift, bool ctrl)
{
    return (shift ? kShiftContext : 0) | (ctrl ? kCtrlContext : 0);
}

bool IsKeyMessage(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

// The generic code a message carries for a sided modifier key.
int MessageVk(int vk)
{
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

// First character code of CP949 text (a double-byte character as lead << 8 | trail).
WPARAM FirstCharCode(const std::string& s)
{
    if (s.empty())
        return 0;
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0x81 && s.size() >= 2)
        return (static_cast<WPARAM>(lead) << 8) | static_cast<unsigned char>(s[1]);
    return lead;
}

// Keys that only change what the next key means: they leave a composition as it is.
bool IsModifier(int vk)
{
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// Starts the input method afresh after this layer ended its composition for it. Only before a
// pump (WindowState::resetPending): stopping SDL's text input drops the text events SDL holds.
void ResetInputMethod()
{
    if (S().ibus) {
        platform::ibus::Reset();
    } else if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
        SDL_StartTextInput();
    }
}

// Ends the composition shown with its syllable as the result, in the order of the queue: the
// syllable reaches the edit box before whatever comes next. A key that ends it needs no reset:
// the input method saw that key first and ends its composition itself.
bool FinishComposition()
{
    auto& st = S();
    if (!st.composing)
        return false;
    const std::string text = st.composition;
    st.composing = false;
    st.composition.clear();
    st.preeditHidden = false;
    QueueKeyboardInput(WM_IME_COMPOSITION, FirstCharCode(text), GCS_RESULTSTR);
    QueueKeyboardInput(WM_IME_ENDCOMPOSITION, 0, 0);
    for (char c : text)
        QueueKeyboardInput(WM_CHAR, static_cast<unsigned char>(c), 1);
    st.lateCommit = text;
    return true;
}

// A key the program gets: a key that is not a modifier ends the composition first.
void DeliverKey(UINT msg, WPARAM vk, LPARAM lParam, WPARAM chr)
{
    const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (down && !IsModifier(static_cast<int>(vk)))
        FinishComposition();
    QueueKeyboardInput(msg, vk, lParam);
    if (chr)
        QueueKeyboardInput(WM_CHAR, chr, 1);
}

bool IsButtonDown(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK;
}

// A mouse message the program gets. A click takes the focus from the edit box: the syllable in
// progress stays there, before the click.
void DeliverMouse(uint32_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsButtonDown(msg) && FinishComposition() && !S().ibus)
        S().resetPending = true;
    QueueInput(MouseTarget(FindBySDL(window)), msg, wParam, lParam);
}

// Input the input method does not see keeps its place among the keys typed: behind the keys still
// waiting for its answer, so that those reach the field that had the focus when they were typed.
// False when nothing waits: the input is the program's now.
bool WaitInOrder(WindowState::PendingKey entry)
{
    auto& st = S();
    if (st.pendingKeys.empty())
        return false;
    entry.answered = true;
    entry.deliver = true;
    st.pendingKeys.push_back(entry);
    return true;
}

void QueueMouseInput(uint32_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowState::PendingKey entry;
    entry.msg = msg;
    entry.vk = wParam;
    entry.lParam = lParam;
    entry.mouse = true;
    entry.window = window;
    if (!WaitInOrder(entry))
        DeliverMouse(window, msg, wParam, lParam);
}

void QueueText(const std::string& text)
{
    for (char c : text)
        QueueKeyboardInput(WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Whether the key, under the keyboard's state, types that text.
bool IsTextOfKey(WPARAM vk, const std::string& text)
{
    char c = 0;
    return text.size() == 1 && platform::ToAscii(static_cast<int>(vk), 0, S().keys, &c) == 1 &&
           text[0] == c;
}

// The keys that waited for a commit go on, in the order typed; the first ends whatever
// composition is still shown, with its syllable as the result.
void ReleaseHeldInput()
{
    auto& st = S();
    st.heldKeyDownLast = false;
    while (!st.held.empty()) {
        const WindowState::HeldInput in = std::move(st.held.front());
        st.held.pop_front();
        if (in.msg)
            DeliverKey(in.msg, in.vk, in.lParam, 0);
        else
            QueueText(in.text);
    }
}

// The modifier state of the keyboard as X reports it with a key.
uint32_t X11State()
{
    uint32_t state = 0;
    if (KeyDown(VK_SHIFT))
        state |= platform::ibus::kShiftMask;
    if (S().keys[VK_CAPITAL] & 0x01)
        state |= platform::ibus::kLockMask;
    if (KeyDown(VK_CONTROL))
        state |= platform::ibus::kControlMask;
    if (KeyDown(VK_MENU))
        state |= platform::ibus::kAltMask;
    if (S().keys[VK_NUMLOCK] & 0x01)
        state |= platform::ibus::kNumLockMask;
    return state;
}

// The printable character a key types on the ibus path (SDL's text input is off there): its
// keysym when that is printable ASCII and neither Ctrl nor Alt is held. Control characters come
// from TranslateMessage.
WPARAM KeyChar(bool down, uint32_t keysym, uint32_t state)
{
    if (!down || (state & (platform::ibus::kControlMask | platform::ibus::kAltMask)))
        return 0;
    return keysym >= 0x20 && keysym < 0x7F ? keysym : 0;
}

// Delivers the answered keys at the front of the queue of offered keys, in the order typed.
void FlushAnsweredKeys()
{
    auto& pending = S().pendingKeys;
    while (!pending.empty() && pending.front().answered) {
        const auto key = pending.front();
        pending.pop_front();
        if (key.mouse)
            DeliverMouse(key.window, key.msg, key.vk, key.lParam);
        else if (key.deliver)
            DeliverKey(key.msg, key.vk, key.lParam, key.chr);
    }
}

void HandleTextEditing(const std::string& cp949);
void HandleTextInput(const std::string& cp949);

// ibus's next word after it hid the syllable shown: the syllable was dropped.
void DropHiddenPreedit()
{
    if (!S().preeditHidden)
        return;
    S().preeditHidden = false;
    HandleTextEditing(std::string());
}

void OnIbusAnswer(uint64_t ticket, bool taken)
{
    DropHiddenPreedit();
    for (auto& key : S().pendingKeys)
        if (key.ticket == ticket && !key.answered) {
            key.answered = true;
            key.deliver = !taken;
        }
    FlushAnsweredKeys();
}

// The input method gave up its context: the syllable it showed stays as it stands, and that
// context's commit of it never comes.
void OnIbusLost()
{
    FinishComposition();
    S().lateCommit.clear();
}

// A commit takes the place of the syllable shown, hidden or not.
void OnIbusCommit(const std::string& utf8)
{
    S().preeditHidden = false;
    HandleTextInput(platform::Utf8ToCp949(std::string_view(utf8)));
}

void OnIbusPreedit(const std::string& utf8)
{
    const std::string text = platform::Utf8ToCp949(std::string_view(utf8));
    if (text.empty() && S().composing) {
        S().preeditHidden = true;
        return;
    }
    DropHiddenPreedit();
    HandleTextEditing(text);
}

// A key the input method hands back: the key it is answering (delivered now, before its answer),
// or a key of its own.
void OnIbusForward(uint32_t keysym, uint32_t keycode, uint32_t state)
{
    DropHiddenPreedit();
    auto& st = S();
    const bool down = (state & platform::ibus::kReleaseMask) == 0;
    for (auto& key : st.pendingKeys) {
        if (key.answered)
            continue;
        if (key.keycode == keycode && key.down == down) {
            key.answered = true;
            key.deliver = true;
            FlushAnsweredKeys();
            return;
        }
        break;
    }
    const int scancode = platform::ScancodeFromX11Keycode(keycode);
    const int vk = MessageVk(platform::VirtualKeyFromScancode(scancode));
    if (vk == 0)
        return;
    const bool alt = (state & platform::ibus::kAltMask) != 0;
    const bool ctrl = (state & platform::ibus::kControlMask) != 0;
    LPARAM l = 1 | (static_cast<LPARAM>(scancode & 0xFF) << 16) | (alt ? (LPARAM{1} << 29) : 0) |
               ModifierContext((state & platform::ibus::kShiftMask) != 0, ctrl);
    if (!down)
        l |= (LPARAM{1} << 30) | static_cast<LPARAM>(uint32_t{1} << 31);
    const UINT msg = down ? (((alt && !ctrl) || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN)
                          : ((alt && !ctrl) ? WM_SYSKEYUP : WM_KEYUP);
    DeliverKey(msg, static_cast<WPARAM>(vk), l, KeyChar(down, keysym, state));
}

void HandleKey(const SDL_KeyboardEvent& e, bool down)
{
    auto& st = S();
    const SDL_Keymod mod = static_cast<SDL_Keymod>(e.keysym.mod);
    SetToggle(VK_CAPITAL, (mod & KMOD_CAPS) != 0);
    SetToggle(VK_NUMLOCK, (mod & KMOD_NUM) != 0);
    SetToggle(VK_SCROLL, (mod & KMOD_SCROLL) != 0);
    const int vk = platform::VirtualKeyFromScancode(e.keysym.scancode);
    if (vk == 0)
        return;
    // What X would report with this key: the state before it.
    uint32_t keycode = 0;
    uint32_t keysym = 0;
    const bool x11Key = platform::X11KeyFromScancode(e.keysym.scancode, st.keys, &keycode, &keysym);
    const uint32_t state = X11State() | (down ? 0 : platform::ibus::kReleaseMask);
    const bool wasDown = KeyDown(vk);
    const bool altHeld = KeyDown(VK_MENU);
    const bool ctrlHeld = KeyDown(VK_CONTROL);
    SetKey(vk, down);
    UpdateModifierKeys();
    const int msgVk = MessageVk(vk);
    const LPARAM scan = static_cast<LPARAM>(e.keysym.scancode & 0xFF) << 16 |
                        ModifierContext(KeyDown(VK_SHIFT), KeyDown(VK_CONTROL));
    UINT msg = 0;
    LPARAM l = 0;
    if (down) {
        const bool alt = KeyDown(VK_MENU);
        const bool repeat = e.repeat != 0 || wasDown;
        l = 1 | scan | (alt ? (LPARAM{1} << 29) : 0) | (repeat ? (LPARAM{1} << 30) : 0);
        msg = ((alt && !ctrlHeld) || msgVk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        l = 1 | scan | (altHeld ? (LPARAM{1} << 29) : 0) | (LPARAM{1} << 30) |
            static_cast<LPARAM>(uint32_t{1} << 31);
        msg = (altHeld && !ctrlHeld) ? WM_SYSKEYUP : WM_KEYUP;
    }
    if (!st.ibus) {
        if (!st.held.empty() || (down && st.composing && !IsModifier(msgVk))) {
            if (st.held.empty())
                st.heldSince = SDL_GetTicks();
            st.held.push_back({msg, static_cast<WPARAM>(msgVk), l, {}});
            st.heldKeyDownLast = down;
            return;
        }
        DeliverKey(msg, static_cast<WPARAM>(msgVk), l, 0);
        return;
    }
    const WPARAM chr = x11Key ? KeyChar(down, keysym, state) : 0;
    if (!x11Key || !st.textInput || !platform::ibus::IsOpen()) {
        // Not for the input method (or it has gone): behind the keys it still has.
        WindowState::PendingKey key;
        key.msg = msg;
        key.vk = static_cast<WPARAM>(msgVk);
        key.lParam = l;
        key.chr = chr;
        if (!WaitInOrder(key))
            DeliverKey(msg, static_cast<WPARAM>(msgVk), l, chr);
        return;
    }
    // The input method sees the key first; the key waits for its answer behind the keys typed
    // before it.
    WindowState::PendingKey key;
    key.ticket = st.nextTicket++;
    key.msg = msg;
    key.vk = static_cast<WPARAM>(msgVk);
    key.lParam = l;
    key.keycode = keycode;
    key.down = down;
    key.chr = chr;
    st.pendingKeys.push_back(key);
    platform::ibus::OfferKey(keysym, keycode, state, key.ticket);
}

void HandleTextEditing(const std::string& text)
{
    auto& st = S();
    if (!text.empty()) {
        // A new composition: whatever the input method still had to commit came before it.
        st.lateCommit.clear();
        if (!st.composing) {
            st.composing = true;
            QueueKeyboardInput(WM_IME_STARTCOMPOSITION, 0, 0);
        }
        st.composition = text;
        QueueKeyboardInput(WM_IME_COMPOSITION, FirstCharCode(text), GCS_COMPSTR);
    } else if (st.composing) {
        st.composition.clear();
        st.composing = false;
        st.preeditHidden = false;
        QueueKeyboardInput(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
        QueueKeyboardInput(WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

void HandleTextInput(const std::string& text)
{
    auto& st = S();
    if (text.empty())
        return;
    if (!st.composing && !st.lateCommit.empty() && text == st.lateCommit) {
        // The input method's commit of a syllable this layer already ended: typed once.
        st.lateCommit.clear();
        return;
    }
    if (st.composing) {
        st.composing = false;
        st.composition.clear();
        QueueKeyboardInput(WM_IME_COMPOSITION, FirstCharCode(text), GCS_RESULTSTR);
        QueueKeyboardInput(WM_IME_ENDCOMPOSITION, 0, 0);
    }
    QueueText(text);
    // The commit the held keys waited for came: they follow it.
    ReleaseHeldInput();
}

int ButtonVk(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

// A pointer position in the SDL window, in the client area the application has: the picture is
// stretched over the window's real size, which a window manager may have made another than the
// application's, so a click lands on what is drawn under it.
POINT ClientPoint(uint32_t windowId, int x, int y)
{
    PlatformWindow* w = Find(FindBySDL(windowId));
    if (!w)
        return POINT{x, y};
    int width = 0, height = 0;
    SDL_GetWindowSize(w->sdl, &width, &height);
    const RECT c = ClientOf(*w);
    const int clientW = c.right - c.left;
    const int clientH = c.bottom - c.top;
    if (width > 0 && width != clientW)
        x = static_cast<int>(static_cast<int64_t>(x) * clientW / width);
    if (height > 0 && height != clientH)
        y = static_cast<int>(static_cast<int64_t>(y) * clientH / height);
    return POINT{x, y};
}

void HandleButton(const SDL_MouseButtonEvent& e, bool down)
{
    const int vk = ButtonVk(e.button);
    if (vk == 0)
        return;
    auto& st = S();
    SetKey(vk, down);
    const POINT at = ClientPoint(e.windowID, e.x, e.y);
    st.mouseX = at.x;
    st.mouseY = at.y;
    // A click takes the focus from the edit box: the keys typed before it and the syllable in
    // progress stay there, before the click, and the input method starts afresh. ibus hears of it
    // now, after the keys typed before it and before any typed after it.
    if (down) {
        if (!st.held.empty()) {
            ReleaseHeldInput();
            st.resetPending = true;
        }
        if (st.ibus && (st.composing || !st.pendingKeys.empty()))
            platform::ibus::Reset();
    }
    UINT base = vk == VK_LBUTTON   ? WM_LBUTTONDOWN
                : vk == VK_RBUTTON ? WM_RBUTTONDOWN
                                   : WM_MBUTTONDOWN;
    UINT msg = base + 1;  // button up
    if (down)
        msg = (e.clicks >= 2 && e.clicks % 2 == 0) ? base + 2 : base;
    QueueMouseInput(e.windowID, msg, MouseKeyFlags(), MAKELPARAM(at.x, at.y));
}

void HandleWindowEvent(const SDL_WindowEvent& e)
{
    HWND hwnd = FindBySDL(e.windowID);
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return;
    RECT c = ClientOf(*w);
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        QueueInput(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (S().ibus && S().textInput)
            platform::ibus::FocusIn();
        QueueInput(hwnd, WM_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The keys typed and the syllable in progress stay where they were typed; the input
        // method loses the focus too (SDL tells its own input method itself).
        ReleaseHeldInput();
        FinishComposition();
        if (S().ibus)
            platform::ibus::FocusOut();
        QueueInput(hwnd, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The application decides what a maximised framed window becomes. A window manager's own
        // full-screen state read back as maximised is no request.
        if (w->managedFullScreen || (w->style & WS_CAPTION) != WS_CAPTION)
            break;
        // The maximised place is no place of the window's: it goes back to where it was until
        // the application has decided.
        if (platform::WindowManagerPlaces(w->sdl))
            StartPlacing(*w, c);
        SDL_RestoreWindow(w->sdl);
        QueueInput(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        QueueInput(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        QueueInput(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!Settled(*w))
            TakeSize(*w, e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!Settled(*w))
            TakeMove(*w, e.data1, e.data2);
        break;
    default:
        break;
    }
}

void PumpSDL()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    auto& st = S();
    if (st.resetPending) {
        st.resetPending = false;
        ResetInputMethod();
    }
    for (auto& w : st.windows) {
        if (w->placePending)
            PlaceManaged(*w);
        KeepPlacing(*w);
    }
    if (st.ibus)
        platform::ibus::Pump();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        platform::HandleSdlEvent(e);
    if (!st.held.empty() && SDL_GetTicks() - st.heldSince >= kHeldKeyWaitMs)
        ReleaseHeldInput();
}

// Where ibus is the desktop's input method, this layer drives it itself: SDL's own ibus support
// drops the keys ibus hands back. SDL must then leave ibus alone: SDL reads IBUS_ADDRESS as the
// name of ibus's address file, so the address itself there keeps it from connecting, while ibus's
// own library takes it as the address.
void OpenIbus()
{
    auto& st = S();
    if (!platform::ibus::Wanted())
        return;
    const platform::ibus::Sink sink{&OnIbusCommit, &OnIbusPreedit, &OnIbusForward, &OnIbusAnswer,
                                    &OnIbusLost};
    if (!platform::ibus::Open(sink))
        return;
    st.ibus = true;
    setenv("IBUS_ADDRESS", platform::ibus::Address().c_str(), 1);
}

// The video subsystem stays up once started: quitting it unloads the X libraries, and starting it
// again for the next window costs a display connection each time.
bool InitVideo()
{
    static bool started = false;
    if (started)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    OpenIbus();
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // SDL turns its text input on with the video; on the ibus path it stays off (keys come in
    // plain and go to ibus from here).
    if (started && S().ibus)
        SDL_StopTextInput();
    return started;
}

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

}  // namespace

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
        RECT c = ClientOf(*w);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= (info.style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if ((info.style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if (info.exStyle & WS_EX_TOPMOST)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (info.style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        w->sdl = SDL_CreateWindow(platform::Cp949ToUtf8(std::string_view(info.title)).c_str(),
                                  c.left, c.top, std::max(1, c.right - c.left),
                                  std::max(1, c.bottom - c.top), flags);
        if (!w->sdl) {
            st.lastError = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return nullptr;
        }
        // A window manager puts the frame, not the window, where it was asked to go.
        if (platform::WindowManagerPlaces(w->sdl))
            StartPlacing(*w, c);
    }
    HWND hwnd = w.get();
    st.windows.push_back(std::move(w));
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
    std::vector<HWND> children;
    for (auto& c : st.windows)
        if (c->parent == hwnd)
            children.push_back(c.get());
    for (HWND c : children)
        platform::DestroyWindow(c);
    platform::SendMessage(hwnd, WM_DESTROY, 0, 0);
    if (st.focus == hwnd)
        st.focus = nullptr;
    if (st.capture == hwnd)
        st.capture = nullptr;
    auto drop = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    st.posted.erase(std::remove_if(st.posted.begin(), st.posted.end(), drop), st.posted.end());
    st.input.erase(std::remove_if(st.input.begin(), st.input.end(), drop), st.input.end());
    if (w->sdl) {
        SDL_HideWindow(w->sdl);
        st.retired.push_back(w->sdl);
    }
    st.windows.erase(std::remove_if(st.windows.begin(), st.windows.end(),
                                    [hwnd](const auto& p) { return p.get() == hwnd; }),
                     st.windows.end());
    return true;
}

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
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT platform::DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd))
        return 0;
    switch (msg) {
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29)))
            platform::SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            platform::SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MAXIMIZE:
            QueryDesktop();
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

LRESULT platform::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

bool platform::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd))
        return false;
    S().posted.push_back(MSG{hwnd, msg, wParam, lParam});
    return true;
}

void platform::PostQuitMessage(int exitCode)
{
    S().quit = true;
    S().quitCode = exitCode;
}

bool platform::PeekMessage(MSG* msg, bool remove)
{
    auto& st = S();
    if (st.posted.empty() && st.input.empty())
        PumpSDL();
    const auto taken = [&st](const MSG& m) {
        if (IsKeyMessage(m.message)) {
            st.keyMessageTaken = true;
            st.keyMessageLParam = m.lParam;
        }
    };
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
        if (!msg->hwnd)
            msg->hwnd = KeyboardTarget();
        if (remove || !msg->hwnd)
            st.input.pop_front();
        if (msg->hwnd) {
            if (remove)
                taken(*msg);
            return true;
        }
    }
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
    if (!msg || msg->message != WM_KEYDOWN)
        return;
    uint8_t state[256];
    platform::GetKeyboardState(state);
    char c = 0;
    if (platform::ToAscii(static_cast<int>(msg->wParam), 0, state, &c) != 1)
        return;
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        platform::PostMessage(msg->hwnd, WM_CHAR, u, msg->lParam & 0xFFFFFFFF);
}

LRESULT platform::DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    return platform::SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void platform::ResetMessageQueue()
{
    auto& st = S();
    st.posted.clear();
    st.input.clear();
    st.quit = false;
    st.quitCode = 0;
    st.takenQuitCode = 0;
    st.composing = false;
    st.composition.clear();
    st.preeditHidden = false;
    st.lateCommit.clear();
    st.resetPending = false;
    st.pendingKeys.clear();
    st.held.clear();
    st.heldKeyDownLast = false;
    st.keyMessageTaken = false;
    std::memset(st.keys, 0, sizeof st.keys);
}

bool platform::MoveWindow(HWND hwnd, int x, int y, int width, int height)
{
    PlatformWindow* w = Find(hwnd);
    if (!w)
        return false;
    const RECT oldClient = ClientOf(*w);
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    const RECT c = ClientOf(*w);
    ApplySDLGeometry(*w);
    if (c.left != oldClient.left || c.top != oldClient.top)
        platform::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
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
    const bool was = (w->style & WS_VISIBLE) != 0;
    w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
    if (w->sdl) {
        if (show)
            SDL_ShowWindow(w->sdl);
        else
            SDL_HideWindow(w->sdl);
    }
    return was;
}

bool platform::UpdateWindow(HWND hwnd)
{
    if (!Find(hwnd))
        return false;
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
    HWND prev = Find(st.focus) ? st.focus : nullptr;
    if (hwnd && !Find(hwnd))
        return prev;
    if (hwnd == prev)
        return prev;
    // The syllable in progress belongs to the window losing the focus (its edit box keeps it on
    // WM_KILLFOCUS); the input method starts afresh, and its own commit of that syllable, if it
    // sends one, is not typed again. A syllable whose start still waits in the queue was typed
    // after what moves the focus now (the Enter that opens a field): it goes on in the window
    // taking the focus.
    const bool startQueued = std::any_of(st.input.begin(), st.input.end(), [](const MSG& m) {
        return m.message == WM_IME_STARTCOMPOSITION;
    });
    if (st.composing && !startQueued) {
        st.lateCommit = st.composition;
        st.composing = false;
        st.composition.clear();
        st.preeditHidden = false;
        st.resetPending = true;
    }
    st.focus = hwnd;
    if (prev)
        platform::SendMessage(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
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
    if (Find(hwnd)) {
        S().capture = hwnd;
        SDL_CaptureMouse(SDL_TRUE);
    }
    return prev;
}

bool platform::ReleaseCapture()
{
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
    if (!w || !w->sdl)
        return false;
    SDL_RaiseWindow(w->sdl);
    return true;
}

int platform::ShowCursor(bool show)
{
    auto& st = S();
    st.cursorCounter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(st.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return st.cursorCounter;
}

HCURSOR platform::LoadArrowCursor()
{
    auto& st = S();
    if (!st.arrow && SDL_WasInit(SDL_INIT_VIDEO))
        st.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return reinterpret_cast<HCURSOR>(st.arrow);
}

HCURSOR platform::SetCursor(HCURSOR cursor)
{
    auto& st = S();
    HCURSOR prev = st.current;
    st.current = cursor;
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    return prev;
}

bool platform::SetCursorPos(int screenX, int screenY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_WarpMouseGlobal(screenX, screenY) == 0;
}

bool platform::GetCursorPos(POINT* screenPoint)
{
    if (!screenPoint)
        return false;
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
    return KeyDown(vk) ? static_cast<int16_t>(-32768) : 0;
}

int16_t platform::GetKeyState(int vk)
{
    auto& st = S();
    const auto context = [&st](LPARAM bit) {
        return (st.keyMessageLParam & bit) ? static_cast<int16_t>(-32768) : int16_t{0};
    };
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
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        const bool down = (platform::GetKeyState(vk) & 0x8000) != 0;
        state[vk] =
            down ? static_cast<uint8_t>(state[vk] | 0x80) : static_cast<uint8_t>(state[vk] & ~0x80);
    }
}

std::string platform::GetCompositionText()
{
    return S().composition;
}

bool platform::IsComposing()
{
    return S().composing;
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

bool platform::StartTextInput(HWND hwnd)
{
    auto& st = S();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        st.lastError = "no video: text input needs a display";
        return false;
    }
    if (!platform::GetHostSdlWindow(hwnd)) {
        st.lastError = "text input needs a window on the display";
        return false;
    }
    if (st.ibus)
        st.textInput = true;
    else
        SDL_StartTextInput();
    return true;
}

void platform::StopTextInput()
{
    auto& st = S();
    if (st.ibus) {
        st.textInput = false;
        platform::ibus::Reset();
        platform::ibus::FocusOut();
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_StopTextInput();
    }
    st.composing = false;
    st.composition.clear();
    st.preeditHidden = false;
}

bool platform::IsTextInputActive()
{
    if (S().ibus)
        return S().textInput;
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE;
}

bool platform::IsIbusInput()
{
    return S().ibus;
}

SDL_Window* platform::GetSdlWindow(HWND hwnd)
{
    PlatformWindow* w = Find(hwnd);
    return w ? w->sdl : nullptr;
}

SDL_Window* platform::GetHostSdlWindow(HWND hwnd)
{
    for (PlatformWindow* w = Find(hwnd); w; w = Find(w->parent))
        if (w->sdl)
            return w->sdl;
    return nullptr;
}

void platform::HandleSdlEvent(const SDL_Event& event)
{
    auto& st = S();
    // SDL sends a key's own text right after the key: the text of a held key waits with it. Any
    // other text (a key held down while the input method commits) is that commit: it goes first.
    const bool keyTextMayFollow = st.heldKeyDownLast;
    st.heldKeyDownLast = false;
    if (event.type == SDL_TEXTINPUT && keyTextMayFollow) {
        std::string text = platform::Utf8ToCp949(std::string_view(event.text.text));
        if (IsTextOfKey(st.held.back().vk, text)) {
            st.held.push_back({0, 0, 0, std::move(text)});
            return;
        }
    }
    switch (event.type) {
    case SDL_KEYDOWN:
        HandleKey(event.key, true);
        break;
    case SDL_KEYUP:
        HandleKey(event.key, false);
        break;
    case SDL_TEXTEDITING:
        HandleTextEditing(platform::Utf8ToCp949(std::string_view(event.edit.text)));
        break;
    case SDL_TEXTINPUT:
        HandleTextInput(platform::Utf8ToCp949(std::string_view(event.text.text)));
        break;
    case SDL_MOUSEMOTION: {
        const POINT at = ClientPoint(event.motion.windowID, event.motion.x, event.motion.y);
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
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        HWND hwnd = MouseTarget(FindBySDL(event.wheel.windowID));
        POINT p{S().mouseX, S().mouseY};
        platform::ClientToScreen(hwnd, &p);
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
