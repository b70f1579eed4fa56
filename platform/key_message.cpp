// The window message of a key (key_message.h).

#include "platform/key_message.h"

platform::windowing::KeyMessage platform::windowing::MakeKeyMessage(int vk, int scancode, bool down,
                                                                    bool repeat, bool alt,
                                                                    bool ctrl,
                                                                    LPARAM modifierContext)
{
    KeyMessage m;
    // Scancode 30 with no context bits and no Alt gives 0x001E0001; only the scancode's low byte
    // is kept, so 0x11E lands as 0x1E.
    m.lParam = 1 | (static_cast<LPARAM>(scancode & 0xFF) << 16) | modifierContext |
               (alt ? (LPARAM{1} << 29) : 0);
    if (down) {
        if (repeat)
            m.lParam |= LPARAM{1} << 30;
        m.msg = ((alt && !ctrl) || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        m.lParam |= (LPARAM{1} << 30) | static_cast<LPARAM>(uint32_t{1} << 31);
        // F10 picks the system message only on a press; its release is WM_KEYUP unless Alt without
        // Ctrl is given.
        m.msg = (alt && !ctrl) ? WM_SYSKEYUP : WM_KEYUP;
    }
    return m;
}
