// Drives the X display for the end-to-end test: synthetic pointer and key input through the XTest
// extension, and pixels of the root window.
//
//   xdrive click X Y          left click at screen pixel (X, Y)
//   xdrive move X Y           moves the pointer to screen pixel (X, Y)
//   xdrive type TEXT          types printable ASCII text
//   xdrive key NAME           presses and releases one key by its keysym name (Return, Tab, ...)
//   xdrive burst ITEM...      types the items with no pause between keys, as fast typing does: an
//                             item {NAME} is a key by its keysym name, any other item its text
//   xdrive hold MS ITEM...    types the items as `burst` does, each key held down MS milliseconds
//                             before its release, as a person holds keys
//   xdrive down NAME...       presses the keys in order and holds them (Shift_L Control_L)
//   xdrive up NAME...         releases the keys in order
//   xdrive chord NAME...      presses the keys in order and releases them in reverse, all with no
//                             pause between them (Alt_L Return: a quick Alt+Enter)
//   xdrive pixel X Y          prints the pixel as RRGGBB
//   xdrive shot FILE          writes the whole screen as a binary PPM
//   xdrive windows            prints the number of mapped top-level windows
//   xdrive geometry           prints "X Y WIDTH HEIGHT" of each mapped top-level window
//   xdrive close              asks every mapped top-level window to close (the window manager's
//                             delete request); prints how many were asked
//   xdrive clients            prints "X Y WIDTH HEIGHT" of each application window itself (inside
//                             a window manager's frame, when one frames it) on the screen
//   xdrive maximize           asks the window manager to maximise each application window, as
//                             its frame's maximise box does; prints how many were asked
//   xdrive manager            prints 1 when a window manager runs (a client redirects the root's
//                             children: what every manager does, whatever standards it follows),
//                             else 0
//   xdrive region X Y W H     prints the rectangle's pixels as RRGGBB, row by row, on one line
//   xdrive serve              takes the commands above one per line on standard input, their
//                             words separated by tabs, over one connection to the display: each
//                             command's output is followed by the line "= CODE" (its exit code;
//                             its complaints go to standard error), once the display has handled
//                             it. A test's many commands then cost no program start each. One
//                             more command is served:
//     frames                  prints how many whole screens were drawn since the serving began
//                             (the area drawn on the screen, over the screen's): the frames a
//                             program that fills the screen put there
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

void Pause()
{
    usleep(30 * 1000);
}

// Presses and releases the key (with Shift when asked); the events are sent at once.
void Stroke(Display* d, KeySym sym, bool shift)
{
    const KeyCode code = XKeysymToKeycode(d, sym);
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, 0);
}

void Key(Display* d, KeySym sym, bool shift)
{
    Stroke(d, sym, shift);
    XFlush(d);
    Pause();
}

// Presses the key (with Shift when asked), holds it for the time given, and releases it.
void Hold(Display* d, KeySym sym, bool shift, int ms)
{
    const KeyCode code = XKeysymToKeycode(d, sym);
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XFlush(d);
    usleep(static_cast<useconds_t>(ms) * 1000);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, 0);
    XFlush(d);
}

// The key code of a key by its keysym name; 0 (said on stderr) for a name without a key.
KeyCode CodeOf(Display* d, const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code)
        std::fprintf(stderr, "xdrive: no key %s\n", name);
    return code;
}

// The keysym and Shift of a printable ASCII character.
KeySym CharSym(char c, bool* shift)
{
    *shift = c >= 'A' && c <= 'Z';
    return static_cast<KeySym>(*shift ? c - 'A' + 'a' : c);
}

// The application window of a mapped top-level window: the one (itself or inside it) that a window
// manager marked as its client with WM_STATE, or the top-level window itself when none is marked
// (no window manager runs).
Window ClientOf(Display* d, Window top)
{
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    std::vector<Window> pending{top};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success) {
            if (data)
                XFree(data);
            if (type != None)
                return w;
        }
        Window rootOut, parent;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, w, &rootOut, &parent, &children, &n)) {
            pending.insert(pending.end(), children, children + n);
            XFree(children);
        }
    }
    return top;
}

// The mapped top-level windows with their attributes.
std::vector<std::pair<Window, XWindowAttributes>> MappedTopLevel(Display* d, Window root)
{
    std::vector<std::pair<Window, XWindowAttributes>> mapped;
    Window rootOut, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootOut, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                mapped.emplace_back(children[i], a);
        }
        XFree(children);
    }
    return mapped;
}

// The application windows of the mapped top-level windows on the screen (a window manager keeps a
// window of its own mapped off the screen).
std::vector<Window> Clients(Display* d, Window root)
{
    std::vector<Window> clients;
    for (const auto& [w, a] : MappedTopLevel(d, root))
        if (a.x + a.width > 0 && a.y + a.height > 0)
            clients.push_back(ClientOf(d, w));
    return clients;
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: xdrive click X Y | move X Y | type TEXT | key NAME | burst ITEM... | hold MS "
        "ITEM... | away MS TEXT | down "
        "NAME... | up NAME... | chord NAME... | pixel X Y | shot FILE | windows | geometry | close "
        "| clients | maximize | manager | region X Y W H | serve\n");
    return 2;
}

// Runs one command (argv[1] and its arguments) on the display; returns its exit code.
int Command(Display* d, int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const Window root = DefaultRootWindow(d);
    int result = 0;
    if (command == "click" && argc == 4) {
        XTestFakeMotionEvent(d, -1, std::atoi(argv[2]), std::atoi(argv[3]), 0);
        XFlush(d);
        Pause();
        XTestFakeButtonEvent(d, 1, True, 0);
        XFlush(d);
        Pause();
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        Pause();
    } else if (command == "move" && argc == 4) {
        XTestFakeMotionEvent(d, -1, std::atoi(argv[2]), std::atoi(argv[3]), 0);
        XFlush(d);
        Pause();
    } else if (command == "type" && argc == 3) {
        for (const char* p = argv[2]; *p; ++p) {
            bool shift = false;
            const KeySym sym = CharSym(*p, &shift);
            Key(d, sym, shift);
        }
    } else if ((command == "burst" && argc >= 3) || (command == "hold" && argc >= 4)) {
        const bool hold = command == "hold";
        const int ms = hold ? std::atoi(argv[2]) : 0;
        auto press = [&](KeySym sym, bool shift) {
            if (hold)
                Hold(d, sym, shift, ms);
            else
                Stroke(d, sym, shift);
        };
        for (int i = hold ? 3 : 2; i < argc && result == 0; ++i) {
            const std::string item = argv[i];
            if (item.size() > 2 && item.front() == '{' && item.back() == '}') {
                const KeySym sym = XStringToKeysym(item.substr(1, item.size() - 2).c_str());
                if (sym == NoSymbol) {
                    std::fprintf(stderr, "xdrive: no key %s\n", item.c_str());
                    result = 2;
                } else {
                    press(sym, false);
                }
                continue;
            }
            for (char c : item) {
                bool shift = false;
                const KeySym sym = CharSym(c, &shift);
                press(sym, shift);
            }
        }
        XFlush(d);
        Pause();
    } else if (command == "away" && argc >= 4) {
        // The letters typed (pressed and released at once), and with no pause the display's
        // keyboard focus taken from their window, as Alt+Tab right after a key does; the focus
        // is given back after the time given.
        for (int i = 3; i < argc; ++i)
            for (const char* p = argv[i]; *p; ++p) {
                bool shift = false;
                Stroke(d, CharSym(*p, &shift), shift);
            }
        Window focus = None;
        int revert = RevertToPointerRoot;
        XGetInputFocus(d, &focus, &revert);
        XSetInputFocus(d, None, RevertToNone, CurrentTime);
        XFlush(d);
        usleep(std::atoi(argv[2]) * 1000);
        XSetInputFocus(d, focus, revert, CurrentTime);
        XFlush(d);
        Pause();
    } else if (command == "key" && argc == 3) {
        const KeySym sym = XStringToKeysym(argv[2]);
        if (sym == NoSymbol) {
            std::fprintf(stderr, "xdrive: no key %s\n", argv[2]);
            result = 2;
        } else {
            Key(d, sym, false);
        }
    } else if ((command == "down" || command == "up") && argc >= 3) {
        const bool press = command == "down";
        for (int i = 2; i < argc && result == 0; ++i) {
            const KeyCode code = CodeOf(d, argv[i]);
            if (!code) {
                result = 2;
                break;
            }
            XTestFakeKeyEvent(d, code, press ? True : False, 0);
            XFlush(d);
            Pause();
        }
    } else if (command == "chord" && argc >= 3) {
        std::vector<KeyCode> codes;
        for (int i = 2; i < argc && result == 0; ++i) {
            codes.push_back(CodeOf(d, argv[i]));
            if (!codes.back())
                result = 2;
        }
        if (result == 0) {
            for (KeyCode code : codes)
                XTestFakeKeyEvent(d, code, True, 0);
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                XTestFakeKeyEvent(d, *it, False, 0);
            XFlush(d);
            Pause();
        }
    } else if (command == "pixel" && argc == 4) {
        XImage* image =
            XGetImage(d, root, std::atoi(argv[2]), std::atoi(argv[3]), 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            result = 1;
        } else {
            std::printf("%06lX\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
            XDestroyImage(image);
        }
    } else if (command == "shot" && argc == 3) {
        XWindowAttributes attributes;
        XGetWindowAttributes(d, root, &attributes);
        XImage* image =
            XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        FILE* file = image ? std::fopen(argv[2], "wb") : nullptr;
        if (!file) {
            result = 1;
        } else {
            std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                                  static_cast<unsigned char>(p >> 8),
                                                  static_cast<unsigned char>(p)};
                    std::fwrite(rgb, 1, 3, file);
                }
            std::fclose(file);
        }
        if (image)
            XDestroyImage(image);
    } else if (command == "windows" && argc == 2) {
        Window rootOut, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        int mapped = 0;
        if (XQueryTree(d, root, &rootOut, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                    ++mapped;
            }
            XFree(children);
        }
        std::printf("%d\n", mapped);
    } else if (command == "geometry" && argc == 2) {
        for (const auto& [w, a] : MappedTopLevel(d, root))
            std::printf("%d %d %d %d\n", a.x, a.y, a.width, a.height);
    } else if (command == "close" && argc == 2) {
        const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
        Window rootOut, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        int asked = 0;
        if (XQueryTree(d, root, &rootOut, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
                    continue;
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, children[i], False, NoEventMask, &event);
                ++asked;
            }
            XFree(children);
        }
        XFlush(d);
        std::printf("%d\n", asked);
    } else if (command == "clients" && argc == 2) {
        for (const Window w : Clients(d, root)) {
            XWindowAttributes a;
            int x = 0, y = 0;
            Window child;
            if (XGetWindowAttributes(d, w, &a) &&
                XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
                std::printf("%d %d %d %d\n", x, y, a.width, a.height);
        }
    } else if (command == "maximize" && argc == 2) {
        // The desktop's standard request: _NET_WM_STATE, add (1), both maximised states.
        const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        int asked = 0;
        for (const Window w : Clients(d, root)) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = state;
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1;
            event.xclient.data.l[1] = static_cast<long>(vert);
            event.xclient.data.l[2] = static_cast<long>(horz);
            event.xclient.data.l[3] = 1;  // a request of the user's
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            ++asked;
        }
        XFlush(d);
        std::printf("%d\n", asked);
    } else if (command == "manager" && argc == 2) {
        XWindowAttributes a;
        const bool redirected =
            XGetWindowAttributes(d, root, &a) && (a.all_event_masks & SubstructureRedirectMask);
        std::printf("%d\n", redirected ? 1 : 0);
    } else if (command == "region" && argc == 6) {
        const int width = std::atoi(argv[4]);
        const int height = std::atoi(argv[5]);
        XImage* image = width > 0 && height > 0
                            ? XGetImage(d, root, std::atoi(argv[2]), std::atoi(argv[3]), width,
                                        height, AllPlanes, ZPixmap)
                            : nullptr;
        if (!image) {
            result = 1;
        } else {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    std::printf("%06lX", XGetPixel(image, x, y) & 0xFFFFFF);
            std::printf("\n");
            XDestroyImage(image);
        }
    } else {
        result = Usage();
    }
    return result;
}

// An X error of a served command: said, and the command fails (a single command ends at once
// with exit code 1, Xlib's way).
bool g_xError = false;

int SayXError(Display* d, XErrorEvent* e)
{
    char text[256];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "xdrive: X error %s (request %d)\n", text, e->request_code);
    g_xError = true;
    return 0;
}

// The drawing on the screen seen so far, from the damage reports of the root window and its
// children: the area drawn, counted in whole screens. A program that fills the screen draws
// one for each frame it puts there; a smaller window's frames count for their part of it.
struct Drawn {
    int eventBase = -1;
    double area = 0;

    void Watch(Display* d)
    {
        int errorBase = 0;
        if (XDamageQueryExtension(d, &eventBase, &errorBase))
            XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
        else
            eventBase = -1;
    }

    void Count(Display* d)
    {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (eventBase < 0 || event.type != eventBase + XDamageNotify)
                continue;
            const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
            area += static_cast<double>(damage->area.width) * damage->area.height;
        }
    }

    long Screens(Display* d) const
    {
        const Screen* screen = DefaultScreenOfDisplay(d);
        return static_cast<long>(area / (static_cast<double>(screen->width) * screen->height));
    }
};

int Serve(Display* d)
{
    XSetErrorHandler(SayXError);
    Drawn drawn;
    drawn.Watch(d);
    std::string line;
    while (std::getline(std::cin, line)) {
        drawn.Count(d);
        if (line == "frames") {
            if (drawn.eventBase < 0)
                std::fprintf(stderr, "xdrive: the display has no damage extension\n");
            else
                std::printf("%ld\n", drawn.Screens(d));
            std::printf("= %d\n", drawn.eventBase < 0 ? 1 : 0);
            std::fflush(stdout);
            continue;
        }
        std::vector<std::string> words{"xdrive"};
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            words.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        g_xError = false;
        int result = Command(d, static_cast<int>(words.size()), argv.data());
        XSync(d, False);
        if (g_xError && result == 0)
            result = 1;
        std::printf("= %d\n", result);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xdrive: no display\n");
        return 1;
    }
    const int result =
        std::string(argv[1]) == "serve" && argc == 2 ? Serve(d) : Command(d, argc, argv);
    XCloseDisplay(d);
    return result;
}
