// The window message of a key, as the window layer delivers it: the keys read from the display and
// the keys the input method hands back are made alike.
// Stands in for: the message and lParam Windows builds for WM_KEYDOWN/WM_SYSKEYDOWN/WM_KEYUP/
//   WM_SYSKEYUP.
// Not here: the modifier context bits (ModifierContext, window.cpp), which key a scancode is
//   (keys.h).
#pragma once

#include "platform/window.h"

namespace platform::windowing {

struct KeyMessage {
    UINT msg = 0;
    LPARAM lParam = 0;
};

// A key down or up: the repeat count 1, the scan code, the modifier context bits given, Alt's
// context bit, the previous state (a repeat, or any release) and the release bit. Alt without
// Ctrl (and F10) make the system key messages.
KeyMessage MakeKeyMessage(int vk, int scancode, bool down, bool repeat, bool alt, bool ctrl,
                          LPARAM modifierContext);

}  // namespace platform::windowing
