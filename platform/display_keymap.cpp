// Keys named from the X display's keymap through XKB. Xlib keeps its copy of the keymap current
// itself: it asks for the server's notices of keymap changes and reads them in as SDL pumps the
// display's events, so every lookup sees the layout the display has by then.

#include "platform/display_keymap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>

namespace {

// X keycodes are Linux input codes shifted by 8.
constexpr uint32_t kX11KeycodeOffset = 8;

Display* XDisplayOf(uint32_t windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

}  // namespace

uint32_t platform::DisplayKeysym(uint32_t windowId, uint32_t keycode, uint32_t state)
{
    Display* display = XDisplayOf(windowId);
    const uint32_t xKeycode = keycode + kX11KeycodeOffset;
    if (!display || xKeycode > 255)
        return 0;
    XkbStateRec now{};
    if (XkbGetState(display, XkbUseCoreKbd, &now) != Success)
        return 0;
    // Num Lock is Mod2, as on every current X server.
    const uint32_t levelMods = state & (ShiftMask | LockMask | Mod2Mask);
    unsigned int consumed = 0;
    KeySym keysym = NoSymbol;
    if (!XkbLookupKeySym(display, static_cast<KeyCode>(xKeycode),
                         XkbBuildCoreState(levelMods, now.group), &consumed, &keysym))
        return 0;
    return static_cast<uint32_t>(keysym);
}
