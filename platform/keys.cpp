// Keyboard layout over SDL2 scancodes: one table from physical key to virtual key and characters.

#include "platform/keys.h"

#include <SDL2/SDL.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace {

// One physical key. Lookups scan the table in order and take the first match: by scancode for
// VirtualKeyFromScancode and X11KeyFromScancode, by inputCode for ScancodeFromX11Keycode, and by
// vk for ToAscii.
struct KeyMapping {
    SDL_Scancode scancode;
    // Letters and digits use their uppercase ASCII code as the virtual key; one vk may sit on two
    // rows, as VK_RETURN does.
    int vk;
    char plain;  // 0: the key makes no character
    // Used with Shift, and for letters with Shift or Caps Lock but not both; keys with no case
    // repeat plain here.
    char shifted;
    // Each row's code differs, so the main and keypad Enter keys map back to their own scancodes.
    uint16_t inputCode;  // Linux input code, as X servers and input methods number the key
    // For a zero entry, X11KeyFromScancode takes the character ToAscii types under the current
    // state with Ctrl cleared.
    uint32_t keysym;     // X keysym; 0: the key's character is its keysym
};

// US layout. A virtual key reached from two keys (Enter) takes its characters from the first row.
constexpr auto kKeys = std::to_array<KeyMapping>({
    {SDL_SCANCODE_A, 'A', 'a', 'A', KEY_A, 0},
    {SDL_SCANCODE_B, 'B', 'b', 'B', KEY_B, 0},
    {SDL_SCANCODE_C, 'C', 'c', 'C', KEY_C, 0},
    {SDL_SCANCODE_D, 'D', 'd', 'D', KEY_D, 0},
    {SDL_SCANCODE_E, 'E', 'e', 'E', KEY_E, 0},
    {SDL_SCANCODE_F, 'F', 'f', 'F', KEY_F, 0},
    {SDL_SCANCODE_G, 'G', 'g', 'G', KEY_G, 0},
    {SDL_SCANCODE_H, 'H', 'h', 'H', KEY_H, 0},
    {SDL_SCANCODE_I, 'I', 'i', 'I', KEY_I, 0},
    {SDL_SCANCODE_J, 'J', 'j', 'J', KEY_J, 0},
    {SDL_SCANCODE_K, 'K', 'k', 'K', KEY_K, 0},
    {SDL_SCANCODE_L, 'L', 'l', 'L', KEY_L, 0},
    {SDL_SCANCODE_M, 'M', 'm', 'M', KEY_M, 0},
    {SDL_SCANCODE_N, 'N', 'n', 'N', KEY_N, 0},
    {SDL_SCANCODE_O, 'O', 'o', 'O', KEY_O, 0},
    {SDL_SCANCODE_P, 'P', 'p', 'P', KEY_P, 0},
    {SDL_SCANCODE_Q, 'Q', 'q', 'Q', KEY_Q, 0},
    {SDL_SCANCODE_R, 'R', 'r', 'R', KEY_R, 0},
    {SDL_SCANCODE_S, 'S', 's', 'S', KEY_S, 0},
    {SDL_SCANCODE_T, 'T', 't', 'T', KEY_T, 0},
    {SDL_SCANCODE_U, 'U', 'u', 'U', KEY_U, 0},
    {SDL_SCANCODE_V, 'V', 'v', 'V', KEY_V, 0},
    {SDL_SCANCODE_W, 'W', 'w', 'W', KEY_W, 0},
    {SDL_SCANCODE_X, 'X', 'x', 'X', KEY_X, 0},
    {SDL_SCANCODE_Y, 'Y', 'y', 'Y', KEY_Y, 0},
    {SDL_SCANCODE_Z, 'Z', 'z', 'Z', KEY_Z, 0},

    {SDL_SCANCODE_1, '1', '1', '!', KEY_1, 0},
    {SDL_SCANCODE_2, '2', '2', '@', KEY_2, 0},
    {SDL_SCANCODE_3, '3', '3', '#', KEY_3, 0},
    {SDL_SCANCODE_4, '4', '4', '$', KEY_4, 0},
    {SDL_SCANCODE_5, '5', '5', '%', KEY_5, 0},
    {SDL_SCANCODE_6, '6', '6', '^', KEY_6, 0},
    {SDL_SCANCODE_7, '7', '7', '&', KEY_7, 0},
    {SDL_SCANCODE_8, '8', '8', '*', KEY_8, 0},
    {SDL_SCANCODE_9, '9', '9', '(', KEY_9, 0},
    {SDL_SCANCODE_0, '0', '0', ')', KEY_0, 0},

    {SDL_SCANCODE_RETURN, VK_RETURN, '\r', '\r', KEY_ENTER, XK_Return},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, '\x1b', '\x1b', KEY_ESC, XK_Escape},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, '\b', '\b', KEY_BACKSPACE, XK_BackSpace},
    {SDL_SCANCODE_TAB, VK_TAB, '\t', '\t', KEY_TAB, XK_Tab},
    {SDL_SCANCODE_SPACE, VK_SPACE, ' ', ' ', KEY_SPACE, 0},

    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, '-', '_', KEY_MINUS, 0},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, '=', '+', KEY_EQUAL, 0},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, '[', '{', KEY_LEFTBRACE, 0},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, ']', '}', KEY_RIGHTBRACE, 0},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, '\\', '|', KEY_BACKSLASH, 0},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, ';', ':', KEY_SEMICOLON, 0},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, '\'', '"', KEY_APOSTROPHE, 0},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, '`', '~', KEY_GRAVE, 0},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, ',', '<', KEY_COMMA, 0},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, '.', '>', KEY_DOT, 0},
    {SDL_SCANCODE_SLASH, VK_OEM_2, '/', '?', KEY_SLASH, 0},

    {SDL_SCANCODE_F1, VK_F1, 0, 0, KEY_F1, XK_F1},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0, 0, KEY_F2, XK_F2},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0, 0, KEY_F3, XK_F3},
    {SDL_SCANCODE_F4, VK_F4, 0, 0, KEY_F4, XK_F4},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0, 0, KEY_F5, XK_F5},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0, 0, KEY_F6, XK_F6},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0, 0, KEY_F7, XK_F7},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0, 0, KEY_F8, XK_F8},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0, 0, KEY_F9, XK_F9},
    {SDL_SCANCODE_F10, VK_F10, 0, 0, KEY_F10, XK_F10},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0, 0, KEY_F11, XK_F11},
    {SDL_SCANCODE_F12, VK_F12, 0, 0, KEY_F12, XK_F12},

    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0, KEY_CAPSLOCK, XK_Caps_Lock},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0, KEY_SYSRQ, XK_Print},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0, KEY_SCROLLLOCK, XK_Scroll_Lock},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0, KEY_PAUSE, XK_Pause},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0, KEY_INSERT, XK_Insert},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0, KEY_HOME, XK_Home},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0, KEY_PAGEUP, XK_Page_Up},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0, KEY_DELETE, XK_Delete},
    {SDL_SCANCODE_END, VK_END, 0, 0, KEY_END, XK_End},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0, KEY_PAGEDOWN, XK_Page_Down},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0, KEY_RIGHT, XK_Right},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0, KEY_LEFT, XK_Left},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0, KEY_DOWN, XK_Down},
    {SDL_SCANCODE_UP, VK_UP, 0, 0, KEY_UP, XK_Up},

    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0, KEY_NUMLOCK, XK_Num_Lock},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, '/', '/', KEY_KPSLASH, XK_KP_Divide},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, '*', '*', KEY_KPASTERISK, XK_KP_Multiply},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, '-', '-', KEY_KPMINUS, XK_KP_Subtract},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, '+', '+', KEY_KPPLUS, XK_KP_Add},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, '\r', '\r', KEY_KPENTER, XK_KP_Enter},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, '0', '0', KEY_KP0, XK_KP_0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, '1', '1', KEY_KP1, XK_KP_1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, '2', '2', KEY_KP2, XK_KP_2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, '3', '3', KEY_KP3, XK_KP_3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, '4', '4', KEY_KP4, XK_KP_4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, '5', '5', KEY_KP5, XK_KP_5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, '6', '6', KEY_KP6, XK_KP_6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, '7', '7', KEY_KP7, XK_KP_7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, '8', '8', KEY_KP8, XK_KP_8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, '9', '9', KEY_KP9, XK_KP_9},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, '.', '.', KEY_KPDOT, XK_KP_Decimal},

    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 0, KEY_COMPOSE, XK_Menu},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL, 0, 0, KEY_LEFTCTRL, XK_Control_L},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL, 0, 0, KEY_RIGHTCTRL, XK_Control_R},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT, 0, 0, KEY_LEFTSHIFT, XK_Shift_L},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT, 0, 0, KEY_RIGHTSHIFT, XK_Shift_R},
    {SDL_SCANCODE_LALT, VK_LMENU, 0, 0, KEY_LEFTALT, XK_Alt_L},
    {SDL_SCANCODE_RALT, VK_RMENU, 0, 0, KEY_RIGHTALT, XK_Alt_R},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0, 0, KEY_LEFTMETA, XK_Super_L},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0, 0, KEY_RIGHTMETA, XK_Super_R},
    {SDL_SCANCODE_LANG1, VK_HANGUL, 0, 0, KEY_HANGEUL, XK_Hangul},
    {SDL_SCANCODE_LANG2, VK_HANJA, 0, 0, KEY_HANJA, XK_Hangul_Hanja},
});

// Linear search; null for a virtual key without a row, and ToAscii then types nothing.
const KeyMapping* FindByVk(int vk)
{
    for (const KeyMapping& key : kKeys)
        if (key.vk == vk)
            return &key;
    return nullptr;
}

bool IsLetter(int vk)
{
    // Letter rows use 'A' to 'Z' as their virtual keys, so this range picks them.
    return vk >= 'A' && vk <= 'Z';
}

// Keys whose character does not depend on the modifiers.
bool IsControlKey(int vk)
{
    // These type their plain character whatever Shift or Ctrl say, so Ctrl+Enter still gives '\r'.
    return vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
}

bool NeedsNumLock(int vk)
{
    // Keypad digits are VK_NUMPAD0 to VK_NUMPAD0+9 in the table; these and the keypad point type
    // only with Num Lock on.
    return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) || vk == VK_DECIMAL;
}

}  // namespace

// Returns the first matching row's vk, or 0 for a scancode the table lacks; HandleKey drops such a
// key.
int platform::VirtualKeyFromScancode(int scancode)
{
    for (const KeyMapping& key : kKeys)
        if (key.scancode == scancode)
            return key.vk;
    return 0;
}

// Types at most one character for the key under a 256-entry keyboard state in which 0x80 marks a
// key held and 0x01 a toggle that is on; the scan code is ignored. Returns 1 after writing out, or
// 0 leaving out untouched.
int platform::ToAscii(int vk, int /*scanCode*/, const uint8_t state[256], char* out)
{
    // Null pointers or a vk outside the state array's range type nothing.
    if (!out || !state || vk < 0 || vk > 255)
        return 0;
    const KeyMapping* key = FindByVk(vk);
    if (!key)
        return 0;
    // Only the generic Shift and Ctrl entries are read, not the left or right ones.
    const bool shift = (state[VK_SHIFT] & 0x80) != 0;
    const bool ctrl = (state[VK_CONTROL] & 0x80) != 0;
    // Caps Lock and Num Lock count by their toggle bit, not by whether the key is held.
    const bool caps = (state[VK_CAPITAL] & 0x01) != 0;
    const bool num = (state[VK_NUMLOCK] & 0x01) != 0;
    char c = 0;
    // Letters: Ctrl gives the control code, Ctrl+C giving 3; otherwise Shift and Caps Lock cancel,
    // so A with both gives 'a' and with one gives 'A'. Any other key but the four control keys
    // types nothing with Ctrl, e.g. Ctrl+1.
    if (IsLetter(vk))
        c = ctrl ? static_cast<char>(vk - 'A' + 1) : (shift != caps ? key->shifted : key->plain);
    else if (IsControlKey(vk))
        c = key->plain;
    else if (ctrl)
        c = 0;
    else if (NeedsNumLock(vk))
        c = num ? key->plain : 0;
    else
        c = shift ? key->shifted : key->plain;
    // Zero covers rows with no character, such as F1 or the arrows, and the cases above that type
    // nothing.
    if (c == 0)
        return 0;
    *out = c;
    return 1;
}

// Fills the Linux input code and X keysym of the scancode's first row and returns true; returns
// false with both outputs untouched when no row has it. keycode and keysym must not be null.
bool platform::X11KeyFromScancode(int scancode, const uint8_t state[256], uint32_t* keycode,
                                  uint32_t* keysym)
{
    for (const KeyMapping& key : kKeys) {
        if (key.scancode != scancode)
            continue;
        *keycode = key.inputCode;
        *keysym = key.keysym;
        // Printable keys carry no keysym in the table: theirs is the character typed now, so Shift
        // with the 2 key gives '@', 0x40.
        if (key.keysym == 0) {
            // Ctrl leaves the letter as it is: the keysym is the key's character without it.
            uint8_t plain[256];
            // A copy, so the caller's state keeps its Ctrl; without clearing it, Ctrl+A would
            // yield the control code 1 instead of 'a', 0x61.
            std::copy_n(state, 256, plain);
            plain[VK_CONTROL] = 0;
            char c = 0;
            *keysym = platform::ToAscii(key.vk, 0, plain, &c) == 1
                          ? static_cast<uint8_t>(c)
                          : static_cast<uint8_t>(key.plain);
        }
        return true;
    }
    return false;
}

// Inverse lookup by Linux input code; 0, SDL_SCANCODE_UNKNOWN, when no row has it.
int platform::ScancodeFromX11Keycode(uint32_t keycode)
{
    for (const KeyMapping& key : kKeys)
        if (key.inputCode == keycode)
            return key.scancode;
    return 0;
}
