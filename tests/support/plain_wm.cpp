// A window manager for the end-to-end runs that does the least a manager does: it maps windows
// and configures them as they ask, puts no frame around them, gives a window the keyboard when it
// maps, and says by the desktop's standard that it runs and takes the full-screen state, which it
// then ignores, as some small managers do.
//
//   plain_wm        runs on $DISPLAY until it is ended
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool g_otherManager = false;

int NoteError(Display*, XErrorEvent* e)
{
    // Redirecting the root's children is refused while another manager runs; any other error is
    // a window that went away meanwhile.
    if (e->request_code == 2 /* X_ChangeWindowAttributes */ && e->error_code == BadAccess)
        g_otherManager = true;
    return 0;
}

void SetAtoms(Display* d, Window w, const char* name, Atom type, const unsigned long* values,
              int count)
{
    XChangeProperty(d, w, XInternAtom(d, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

}  // namespace

int main()
{
    // A connection the server turns away once (seen under load, late in a long run) is tried
    // again for a while before the manager gives up, saying why.
    Display* d = nullptr;
    for (int attempt = 0; attempt < 50 && !(d = XOpenDisplay(nullptr)); ++attempt) {
        std::fprintf(stderr, "plain_wm: cannot open the display %s (%s); trying again\n",
                     XDisplayName(nullptr), std::strerror(errno));
        usleep(200000);
    }
    if (!d) {
        std::fprintf(stderr, "plain_wm: no display\n");
        return 1;
    }
    XSetErrorHandler(NoteError);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (g_otherManager) {
        std::fprintf(stderr, "plain_wm: another window manager runs\n");
        return 1;
    }
    // The check window names itself, and the root names it.
    const Window check = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
    const unsigned long checkId = check;
    SetAtoms(d, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &checkId, 1);
    SetAtoms(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &checkId, 1);
    const unsigned long supported[] = {
        XInternAtom(d, "_NET_SUPPORTED", False), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False),
        XInternAtom(d, "_NET_WM_STATE", False), XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)};
    SetAtoms(d, root, "_NET_SUPPORTED", XA_ATOM, supported, 4);
    XSync(d, False);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) {
            XMapWindow(d, e.xmaprequest.window);
        } else if (e.type == MapNotify && !e.xmap.override_redirect && e.xmap.window != check) {
            XSetInputFocus(d, e.xmap.window, RevertToPointerRoot, CurrentTime);
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = r.x;
            changes.y = r.y;
            changes.width = r.width;
            changes.height = r.height;
            changes.border_width = r.border_width;
            changes.sibling = r.above;
            changes.stack_mode = r.detail;
            XConfigureWindow(d, r.window, static_cast<unsigned int>(r.value_mask), &changes);
        }
        // Every other request (the full-screen state among them) is left unanswered.
        XFlush(d);
    }
}
