#include "platform/window_manager.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or None (also for a window that is gone:
// a window manager that ended may leave the root's property behind).
Window CheckWindowOf(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    Window named = None;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

}  // namespace

bool platform::WindowManagerPlaces(SDL_Window* window)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return false;
    // Any other video system (a Wayland compositor, say) always places its windows.
    if (info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A running window manager names a check window on the root, and the check window names
    // itself (the desktop's standard); the check window of one that ended is gone.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const Window named = CheckWindowOf(display, DefaultRootWindow(display), check);
    if (named == None)
        return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreXError);
    const Window self = CheckWindowOf(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return self == named;
}
