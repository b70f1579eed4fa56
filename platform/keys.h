// Keyboard layout over SDL2 scancodes.
// Stands in for: virtual-key codes (VK_*), the keyboard layout's mapping of physical keys to
//   virtual keys and characters (US layout), ToAscii.
// Not here: key state and key messages (window.cpp), IME composition (window.cpp), the display's
//   own layout (display_keymap.h).
#pragma once

#include <cstdint>

// Virtual-key codes that the engine and the application name, and those the layout produces.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_HANGUL = 0x15;
constexpr int VK_HANJA = 0x19;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own virtual keys.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD0 + 9
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // .. VK_F1 + 11
constexpr int VK_F4 = 0x73;
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;       // ; :
constexpr int VK_OEM_PLUS = 0xBB;    // = +
constexpr int VK_OEM_COMMA = 0xBC;   // , <
constexpr int VK_OEM_MINUS = 0xBD;   // - _
constexpr int VK_OEM_PERIOD = 0xBE;  // . >
constexpr int VK_OEM_2 = 0xBF;       // / ?
constexpr int VK_OEM_3 = 0xC0;       // ` ~
constexpr int VK_OEM_4 = 0xDB;       // [ {
constexpr int VK_OEM_5 = 0xDC;       // \ |
constexpr int VK_OEM_6 = 0xDD;       // ] }
constexpr int VK_OEM_7 = 0xDE;       // ' "

namespace platform {

// The virtual key of an SDL scancode (an SDL_Scancode value); 0 for a key the layout leaves out.
int VirtualKeyFromScancode(int scancode);

// Character of a key under a keyboard state (0x80 down, 0x01 toggled, per virtual key): 1 and
// *out set, or 0 when the key makes none. Letters follow Shift and Caps Lock, and with Ctrl give
// control codes 1..26; other keys make nothing with Ctrl, except Backspace, Tab, Enter and Escape,
// which always make their own code; keypad digits and the decimal point need Num Lock.
int ToAscii(int vk, int scanCode, const uint8_t state[256], char* out);

// A key as an X server reports it on a US keyboard (what input methods take): its keycode (the
// Linux input code, the X keycode less 8) and its keysym under the keyboard state (Shift and Caps
// Lock choose the character; Ctrl does not change it). False for a key the layout leaves out.
// The display's own layout names the key where it can (display_keymap.h); this one stands in
// where it cannot.
bool X11KeyFromScancode(int scancode, const uint8_t state[256], uint32_t* keycode,
                        uint32_t* keysym);
// The SDL scancode of such a keycode (the first key with it); 0 for a code the layout leaves out.
int ScancodeFromX11Keycode(uint32_t keycode);

}  // namespace platform
