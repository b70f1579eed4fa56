// The keyboard layout the X display has now: the keysym its keymap gives a key. The desktop (or
// its input method, as a restarted ibus-daemon does) may switch layouts while the program runs.
// Stands in for: the active keyboard layout's naming of a key for the input method.
// Not here: the program's own virtual keys and characters (keys.cpp, one fixed US table).
#pragma once

#include <cstdint>

namespace platform {

// The keysym of a key (its Linux input code, the X keycode less 8, as input methods number keys)
// on the display of the SDL window given, under the keymap and the layout group in effect now,
// with Shift, Caps Lock and Num Lock of the state (X modifier masks) choosing the level; Ctrl and
// Alt do not change it. 0 where that display's keymap has none for the key, or the window is not
// on an X display.
uint32_t DisplayKeysym(uint32_t windowId, uint32_t keycode, uint32_t state);

}  // namespace platform
