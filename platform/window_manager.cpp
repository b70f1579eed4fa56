#include "platform/window_manager.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The X display and window of an SDL window; false under any other video system.
bool XWindowOf(SDL_Window* window, Display** display, Window* xwindow)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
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

// Whether a manager of the desktop's standard runs now: the root names a check window, and the
// check window names itself (the check window of one that ended is gone).
bool StandardManagerRunsOn(Display* display)
{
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

// Whether the root's _NET_SUPPORTED lists the atom.
bool Supported(Display* display, Atom wanted)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None || wanted == None)
        return false;
    // Bounded: a manager lists a few hundred atoms at most.
    constexpr long kMostAtoms = 4096;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, kMostAtoms, False,
                           XA_ATOM, &type, &format, &count, &after, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

}  // namespace

bool platform::WindowManagerPlaces(SDL_Window* window)
{
    if (!window)
        return false;
    Display* display = nullptr;
    Window xwindow = None;
    // Any other video system (a Wayland compositor, say) always places its windows.
    if (!XWindowOf(window, &display, &xwindow))
        return true;
    // Every window manager, whichever conventions it follows, redirects the root's children to
    // itself; at most one client can.
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask);
}

bool platform::WindowManagerTakesFullScreen(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return window != nullptr;
    // The root's list outlives a manager that ended; it counts only while its manager runs.
    return StandardManagerRunsOn(display) &&
           Supported(display, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True));
}

bool platform::WindowFrameKnown(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return window != nullptr;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data);
    const bool known = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (data)
        XFree(data);
    return known;
}

uint64_t platform::WindowParent(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return 0;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, xwindow, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

bool platform::RealWindowRect(SDL_Window* window, RECT* rect)
{
    if (!window || !rect)
        return false;
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow)) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &width, &height);
        *rect = RECT{x, y, x + width, y + height};
        return true;
    }
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, xwindow, &attributes) ||
        !XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    *rect = RECT{x, y, x + attributes.width, y + attributes.height};
    return true;
}

bool platform::ShowWindowUnwaited(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
        return false;
    // With no manager the server maps the window at once.
    if (!XWindowOf(window, &display, &xwindow) || !WindowManagerPlaces(window)) {
        SDL_ShowWindow(window);
        return false;
    }
    XMapRaised(display, xwindow);
    XFlush(display);
    return true;
}

void platform::HideWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!window)
        return;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) || !XWindowOf(window, &display, &xwindow)) {
        SDL_HideWindow(window);
        return;
    }
    // Asked of a manager and not mapped yet: the request is taken back.
    XWithdrawWindow(display, xwindow, DefaultScreen(display));
    XFlush(display);
}

void platform::MapIfUnmapped(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsUnmapped) {
        XMapRaised(display, xwindow);
        XFlush(display);
    }
}

void platform::MoveUnmanaged(SDL_Window* window, int x, int y)
{
    // SDL keeps the place it asked for as the window's (it moves the window back there when it
    // resizes it); the display is told the place itself.
    SDL_SetWindowPosition(window, x, y);
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return;
    XMoveWindow(display, xwindow, x, y);
    XFlush(display);
}

bool platform::StandardManagerRuns(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return window != nullptr;
    return StandardManagerRunsOn(display);
}

void platform::LetGoReleasedButtons(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!XWindowOf(window, &display, &xwindow))
        return;
    const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
    if (!(held & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)))
        return;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return;
    // SDL's buttons 1 to 3 are the display's.
    for (unsigned int button = 1; button <= 3; ++button) {
        const unsigned int pointerMask = Button1Mask << (button - 1);
        if (!(held & SDL_BUTTON(button)) || (mask & pointerMask))
            continue;
        XEvent e{};
        e.xbutton.type = ButtonRelease;
        e.xbutton.display = display;
        e.xbutton.window = xwindow;
        e.xbutton.root = root;
        e.xbutton.time = CurrentTime;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.x_root = rootX;
        e.xbutton.y_root = rootY;
        e.xbutton.state = mask | pointerMask;
        e.xbutton.button = button;
        e.xbutton.same_screen = True;
        XPutBackEvent(display, &e);
    }
}
