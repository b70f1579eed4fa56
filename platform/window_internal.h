// The window layer's own state and the helpers one of its files offers another: window.cpp
// (windows, messages, geometry, focus, cursor and key state, the pump), input_order.cpp (the typed
// order of keys, clicks and focus changes), window_placing.cpp (showing and placing the window
// under a window manager, and what a manager reports of it) and input_method_bridge.cpp (the
// driven input method and SDL's text input). What a file uses alone stays in it.
// Stands in for: nothing of its own; the Win32 calls are in window.h.
// Not here: anything the engine calls (window.h) or the window tests use (window_sdl.h).
// Everything here runs on the UI thread.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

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
    RECT placedFrom{};  // where the window stood when its place was last asked for
    uint32_t placeAskedAt = 0;
    int placeTries = 0;
    // The manager's reports of the window's place and size, counted; and the count when the last
    // place was asked for.
    int reports = 0;
    int reportsAtAsk = 0;
    // Whether a window manager placed the window when its geometry was last applied, and the X
    // window that held it when last looked at (platform::WindowParent).
    bool managed = false;
    // A manager was asked to map the window and has not yet (SDL reports it shown once it has).
    bool mapAsked = false;
    uint32_t mapAskedAt = 0;
    uint64_t holder = 0;
    uint32_t holderSeenAt = 0;
};

namespace platform::windowing {

constexpr uint32_t kCommitWaitMs = 200;
// How long, how many times and how often a window that a window manager put elsewhere is asked
// again for the place wanted. A busy manager may restore a place of its own seconds after a switch.
constexpr uint32_t kPlacingMs = 5000;
constexpr int kPlaceTries = 8;
constexpr uint32_t kPlaceAgainMs = 250;
constexpr uint32_t kUnansweredMs = 1000;
// How often a manager is asked again to map the window it has not mapped.
constexpr uint32_t kMapAgainMs = 1000;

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
    bool resetPending = false;  // the input method is reset before the next pump
    // The input method hid the syllable shown: it is taken as dropped with its next word (the
    // answer to the key that dropped it, a commit, a new syllable). A daemon that ends says no
    // next word: the syllable then stays where it stands.
    bool preeditHidden = false;
    // Keys go through the input method this layer drives (ibus or fcitx5; SDL's text input stays
    // off) rather than SDL's text input.
    bool imDriven = false;
    bool textInput = false;  // on the driven path: keys are offered to the input method
    // A key offered to ibus, or a mouse message or a focus change of the window that came after
    // such a key (they wait in their place, answered from the start; for a mouse message vk holds
    // its wParam, for a focus change 1 when gained; window is the SDL window it came to). A key
    // typed while a focus change waits is offered once ibus has been told of that change.
    struct OrderedInput {
        uint64_t ticket = 0;
        UINT msg = 0;
        WPARAM vk = 0;
        LPARAM lParam = 0;
        uint32_t keysym = 0;
        uint32_t keycode = 0;
        uint32_t state = 0;
        bool down = false;
        WPARAM chr = 0;
        bool answered = false;
        bool deliver = false;
        bool offered = true;
        bool mouse = false;
        bool focus = false;
        uint32_t window = 0;
    };
    std::deque<OrderedInput>
        inputAwaitingInputMethod;  // keys, clicks and focus changes, in the order typed
    bool flushingKeys = false;     // FlushAnsweredKeys is running
    // On SDL's text input path SDL may deliver the key that ends a syllable (and that key's own
    // text) before the input method's commit of the syllable, even before its last update of it.
    // Such keys wait, in the order typed, for that commit, or at most kCommitWaitMs.
    // A focus change of the window waits there too, behind those keys, or, when it is lost while
    // a syllable shows, for the input method's last word on the keys typed before it (SDL reads
    // the input method after the display's events).
    struct InputAwaitingCommit {
        UINT msg = 0;  // 0: the text of the key before it, or a focus change
        WPARAM vk = 0;
        LPARAM lParam = 0;
        std::string text;
        int focus = 0;  // 1 gained, -1 lost
        uint32_t window = 0;
    };
    std::deque<InputAwaitingCommit> inputAwaitingCommit;
    uint32_t awaitingCommitSince = 0;
    bool keyPressAwaitingCommitLast =
        false;  // the last event was such a key press: its text may follow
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

// window.cpp: the windows, the message queue, the key state and the pump.
WindowState& S();
PlatformWindow* Find(HWND hwnd);
HWND FindBySDL(uint32_t windowId);
HWND MouseTarget(HWND over);
void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void QueueKeyboardInput(UINT msg, WPARAM wParam, LPARAM lParam);
RECT ClientOf(const PlatformWindow& w);
bool KeyDown(int vk);
void SetKey(int vk, bool down);
void SetToggle(int vk, bool on);
void UpdateModifierKeys();
LPARAM ModifierContext(bool shift, bool ctrl);
int MessageVk(int vk);
WPARAM MouseKeyFlags();
void QueryDesktop();

// input_order.cpp
void DeliverKey(UINT msg, WPARAM vk, LPARAM lParam, WPARAM chr);
void QueueMouseInput(uint32_t window, UINT msg, WPARAM wParam, LPARAM lParam);
void ReleaseInputAwaitingCommit();
WPARAM KeyChar(bool down, uint32_t keysym, uint32_t state);
bool KeepKeyTextWithItsKey(const SDL_Event& event);
void FlushAnsweredKeys();
void QueueFocusChange(uint32_t window, bool gained);
void HandleKey(const SDL_KeyboardEvent& e, bool down);
POINT ClientPoint(uint32_t windowId, int x, int y);
void HandleButton(const SDL_MouseButtonEvent& e, bool down);

// window_placing.cpp
void PlaceNewWindow(PlatformWindow& w);
void KeepPlaced(PlatformWindow& w);
bool TakeBackMaximise(PlatformWindow& w);
void TakeReport(PlatformWindow& w, bool move, int a, int b);
void ApplySDLGeometry(PlatformWindow& w);
void ShowSdl(PlatformWindow& w, bool show);
void Mapped(PlatformWindow& w);
void ApplySDLStyle(PlatformWindow& w);

// input_method_bridge.cpp
bool IsModifier(int vk);
void ResetInputMethod();
void QueueText(const std::string& text);
// How the edit box hears that the composition ended: not at all (it keeps what it was shown, or
// the queue is being emptied), as dropped, or with a result (its characters are queued after).
enum class CompositionEnd { Untold, Dropped, Result };
// Ends the composition, shown or not, and returns the syllable it showed.
std::string EndComposition(CompositionEnd end, const std::string& result = {});
bool FinishComposition();
// The focus moves to another window: the syllable in progress belongs to the window losing it (its
// edit box keeps it on WM_KILLFOCUS); the input method starts afresh, and its own commit of that
// syllable, if it sends one, is not typed again.
void EndCompositionAtFocusMove();
void HandleTextEditing(const std::string& text);
void HandleTextInput(const std::string& text);
// Starts SDL's video, with ibus or fcitx5 driven by this layer where it is the desktop's input
// method.
bool StartVideoWithInputMethod();

}  // namespace platform::windowing
