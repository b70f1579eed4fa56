// The typed order of keys, clicks and focus changes.
// Stands in for: the order in which Windows queues WM_KEYDOWN/WM_CHAR, mouse messages and
//   WM_ACTIVATEAPP: keys offered to ibus wait for its answer, and a click or a focus change of
//   the window that comes after them waits behind them; on SDL's text input, keys and a focus
//   change wait for the input method's commit of the syllable before them.
// Not here: what the input method's text becomes (input_method_bridge.cpp), the message queue
//   itself (window.cpp).

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/display_keymap.h"
#include "platform/input_method.h"
#include "platform/key_message.h"
#include "platform/keys.h"
#include "platform/window_internal.h"

namespace platform::windowing {

namespace {

bool IsButtonDown(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK;
}

// A mouse message the program gets. A click takes the focus from the edit box: the syllable in
// progress stays there, before the click.
void DeliverMouse(uint32_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsButtonDown(msg) && FinishComposition() && !S().imDriven)
        S().resetPending = true;
    QueueInput(MouseTarget(FindBySDL(window)), msg, wParam, lParam);
}

// Input the input method does not see keeps its place among the keys typed: behind the keys still
// waiting for its answer, so that those reach the field that had the focus when they were typed.
// False when nothing waits: the input is the program's now.
bool WaitInOrder(WindowState::OrderedInput entry)
{
    auto& st = S();
    if (st.inputAwaitingInputMethod.empty())
        return false;
    entry.answered = true;
    entry.deliver = true;
    st.inputAwaitingInputMethod.push_back(entry);
    return true;
}

// Whether the key, under the keyboard's state, types that text.
bool IsTextOfKey(WPARAM vk, const std::string& text)
{
    char c = 0;
    return text.size() == 1 && platform::ToAscii(static_cast<int>(vk), 0, S().keys, &c) == 1 &&
           text[0] == c;
}

// The modifier state of the keyboard as X reports it with a key.
uint32_t X11State()
{
    uint32_t state = 0;
    if (KeyDown(VK_SHIFT))
        state |= platform::im::kShiftMask;
    if (S().keys[VK_CAPITAL] & 0x01)
        state |= platform::im::kLockMask;
    if (KeyDown(VK_CONTROL))
        state |= platform::im::kControlMask;
    if (KeyDown(VK_MENU))
        state |= platform::im::kAltMask;
    if (S().keys[VK_NUMLOCK] & 0x01)
        state |= platform::im::kNumLockMask;
    return state;
}

// The window gained or lost the keyboard. Losing it, the keys typed and the syllable in progress
// stay where they were typed, and the input method loses the focus too (SDL tells its own input
// method itself).
void DeliverFocusChange(uint32_t window, bool gained)
{
    auto& st = S();
    const HWND hwnd = FindBySDL(window);
    if (gained) {
        if (st.imDriven && st.textInput)
            platform::im::FocusIn();
        QueueInput(hwnd, WM_ACTIVATEAPP, 1, 0);
        return;
    }
    ReleaseInputAwaitingCommit();
    FinishComposition();
    if (st.imDriven)
        platform::im::FocusOut();
    QueueInput(hwnd, WM_ACTIVATEAPP, 0, 0);
}

bool FocusChangeWaits()
{
    const auto& pending = S().inputAwaitingInputMethod;
    return std::any_of(pending.begin(), pending.end(),
                       [](const WindowState::OrderedInput& k) { return k.focus; });
}

// ibus has been told of a focus change: the keys typed after it, up to the next change still
// waiting, are offered now.
void OfferKeysAfterFocusChange()
{
    auto& st = S();
    for (size_t i = 0;
         i < st.inputAwaitingInputMethod.size() && !st.inputAwaitingInputMethod[i].focus; ++i) {
        auto& key = st.inputAwaitingInputMethod[i];
        if (key.offered)
            continue;
        key.offered = true;
        if (st.textInput && platform::im::IsOpen()) {
            platform::im::OfferKey(key.keysym, key.keycode, key.state, key.ticket);
        } else {
            key.answered = true;
            key.deliver = true;
        }
    }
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

}  // namespace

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

void QueueMouseInput(uint32_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowState::OrderedInput entry;
    entry.msg = msg;
    entry.vk = wParam;
    entry.lParam = lParam;
    entry.mouse = true;
    entry.window = window;
    if (!WaitInOrder(entry))
        DeliverMouse(window, msg, wParam, lParam);
}

// SDL sends a key's own text right after the key: the text of a key waiting for a commit waits
// with it (true: the event is taken). Any other text (a key held down while the input method
// commits) is that commit: it goes first.
bool KeepKeyTextWithItsKey(const SDL_Event& event)
{
    auto& st = S();
    const bool keyTextMayFollow = st.keyPressAwaitingCommitLast;
    st.keyPressAwaitingCommitLast = false;
    if (event.type != SDL_TEXTINPUT || !keyTextMayFollow)
        return false;
    std::string text = platform::Utf8ToCp949(std::string_view(event.text.text));
    if (!IsTextOfKey(st.inputAwaitingCommit.back().vk, text))
        return false;
    st.inputAwaitingCommit.push_back({0, 0, 0, std::move(text)});
    return true;
}

// The keys that waited for a commit go on, in the order typed; the first ends whatever
// composition is still shown, with its syllable as the result.
void ReleaseInputAwaitingCommit()
{
    auto& st = S();
    st.keyPressAwaitingCommitLast = false;
    while (!st.inputAwaitingCommit.empty()) {
        const WindowState::InputAwaitingCommit in = std::move(st.inputAwaitingCommit.front());
        st.inputAwaitingCommit.pop_front();
        if (in.focus < 0)
            FinishComposition();
        if (in.focus)
            QueueInput(FindBySDL(in.window), WM_ACTIVATEAPP, in.focus > 0 ? 1 : 0, 0);
        else if (in.msg)
            DeliverKey(in.msg, in.vk, in.lParam, 0);
        else
            QueueText(in.text);
    }
}

// The printable character a key types on the ibus path (SDL's text input is off there): its
// keysym when that is printable ASCII and neither Ctrl nor Alt is held. Control characters come
// from TranslateMessage.
WPARAM KeyChar(bool down, uint32_t keysym, uint32_t state)
{
    if (!down || (state & (platform::im::kControlMask | platform::im::kAltMask)))
        return 0;
    return keysym >= 0x20 && keysym < 0x7F ? keysym : 0;
}

// Delivers the answered keys at the front of the queue of offered keys, in the order typed. An
// answer that comes while this runs (a key offered here answered at once) is taken by the loop.
void FlushAnsweredKeys()
{
    auto& st = S();
    if (st.flushingKeys)
        return;
    st.flushingKeys = true;
    auto& pending = st.inputAwaitingInputMethod;
    while (!pending.empty() && pending.front().answered) {
        const auto key = pending.front();
        pending.pop_front();
        if (key.focus) {
            DeliverFocusChange(key.window, key.vk != 0);
            OfferKeysAfterFocusChange();
        } else if (key.mouse) {
            DeliverMouse(key.window, key.msg, key.vk, key.lParam);
        } else if (key.deliver) {
            DeliverKey(key.msg, key.vk, key.lParam, key.chr);
        }
    }
    st.flushingKeys = false;
}

// A focus change keeps its place among the keys typed, as a click does: the keys typed before it
// and the syllable they make reach the field they were typed in before ibus hears of it (ibus
// drops the syllable it shows when its context loses the focus).
void QueueFocusChange(uint32_t window, bool gained)
{
    WindowState::OrderedInput entry;
    entry.focus = true;
    entry.vk = gained ? 1 : 0;
    entry.window = window;
    if (WaitInOrder(entry))
        return;
    auto& st = S();
    if (!st.imDriven && (!st.inputAwaitingCommit.empty() || (!gained && st.composing))) {
        if (st.inputAwaitingCommit.empty())
            st.awaitingCommitSince = SDL_GetTicks();
        st.inputAwaitingCommit.push_back({0, 0, 0, {}, gained ? 1 : -1, window});
        st.keyPressAwaitingCommitLast = false;
        return;
    }
    DeliverFocusChange(window, gained);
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
    // What X would report with this key: the state before it, and the keysym the display's
    // keymap gives it now (the US one where the display has none).
    uint32_t keycode = 0;
    uint32_t keysym = 0;
    const bool x11Key = platform::X11KeyFromScancode(e.keysym.scancode, st.keys, &keycode, &keysym);
    const uint32_t state = X11State() | (down ? 0 : platform::im::kReleaseMask);
    if (x11Key && st.imDriven)
        if (const uint32_t shown = platform::DisplayKeysym(e.windowID, keycode, state))
            keysym = shown;
    const bool wasDown = KeyDown(vk);
    const bool altHeld = KeyDown(VK_MENU);
    const bool ctrlHeld = KeyDown(VK_CONTROL);
    SetKey(vk, down);
    UpdateModifierKeys();
    const int msgVk = MessageVk(vk);
    // Alt as it stands after a press (Alt's own press is a system key) and before a release.
    const KeyMessage message = MakeKeyMessage(
        msgVk, e.keysym.scancode, down, e.repeat != 0 || wasDown, down ? KeyDown(VK_MENU) : altHeld,
        ctrlHeld, ModifierContext(KeyDown(VK_SHIFT), KeyDown(VK_CONTROL)));
    const UINT msg = message.msg;
    const LPARAM l = message.lParam;
    if (!st.imDriven) {
        if (!st.inputAwaitingCommit.empty() || (down && st.composing && !IsModifier(msgVk))) {
            if (st.inputAwaitingCommit.empty())
                st.awaitingCommitSince = SDL_GetTicks();
            st.inputAwaitingCommit.push_back({msg, static_cast<WPARAM>(msgVk), l, {}});
            st.keyPressAwaitingCommitLast = down;
            return;
        }
        DeliverKey(msg, static_cast<WPARAM>(msgVk), l, 0);
        return;
    }
    const WPARAM chr = x11Key ? KeyChar(down, keysym, state) : 0;
    if (!x11Key || !st.textInput || !platform::im::IsOpen()) {
        // Not for the input method (or it has gone): behind the keys it still has.
        WindowState::OrderedInput key;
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
    WindowState::OrderedInput key;
    key.ticket = st.nextTicket++;
    key.msg = msg;
    key.vk = static_cast<WPARAM>(msgVk);
    key.lParam = l;
    key.keysym = keysym;
    key.keycode = keycode;
    key.state = state;
    key.down = down;
    key.chr = chr;
    key.offered = !FocusChangeWaits();
    st.inputAwaitingInputMethod.push_back(key);
    if (key.offered)
        platform::im::OfferKey(keysym, keycode, state, key.ticket);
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
        if (!st.inputAwaitingCommit.empty()) {
            ReleaseInputAwaitingCommit();
            st.resetPending = true;
        }
        if (st.imDriven && (st.composing || !st.inputAwaitingInputMethod.empty()))
            platform::im::Reset();
    }
    UINT base = vk == VK_LBUTTON   ? WM_LBUTTONDOWN
                : vk == VK_RBUTTON ? WM_RBUTTONDOWN
                                   : WM_MBUTTONDOWN;
    UINT msg = base + 1;  // button up
    if (down)
        msg = (e.clicks >= 2 && e.clicks % 2 == 0) ? base + 2 : base;
    QueueMouseInput(e.windowID, msg, MouseKeyFlags(), MAKELPARAM(at.x, at.y));
}

}  // namespace platform::windowing
