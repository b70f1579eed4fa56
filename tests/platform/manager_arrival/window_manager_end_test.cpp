// A window manager that ends, is killed or is replaced while the window is up leaves the window
// where it stood, and one that comes back (or takes over) places it again; a manager that never
// maps the window does not hold up its creation. Read from outside, on an X server of the test's
// own.
#include <atomic>

#include "own_display.h"

namespace {

using namespace own_display;

enum class Going { Ends, Killed, Replaced };

struct Case {
    const char* manager;
    Going going;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.manager;
}

std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    switch (info.param.going) {
    case Going::Ends:
        return "Ends";
    case Going::Killed:
        return "IsKilled";
    case Going::Replaced:
        return "IsReplaced";
    }
    return "";
}

class WindowManagerEndTest : public OwnDisplayTest, public ::testing::WithParamInterface<Case> {
protected:
    // The window that holds the window: the root, or a manager's frame.
    Window Parent() const
    {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(s_x, XWindow(), &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        return parent;
    }
    // Waits until the window stands at its client area for good (the manager's last word is in).
    ::testing::AssertionResult PlacedFor(const Mode& mode, bool framed, const char* when)
    {
        ServeUntil([&] { return AtClient(mode) && Outside().framed == framed; },
                   std::chrono::seconds(10));
        Serve(std::chrono::milliseconds(1500));
        const Geometry seen = Outside();
        if (AtClient(mode) && seen.framed == framed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << when << ": the window is " << Describe(seen) << (seen.framed ? ", framed" : "")
               << "; wanted its client area at (" << mode.client.left << "," << mode.client.top
               << ")" << (framed ? ", framed" : "");
    }
};

TEST_P(WindowManagerEndTest, LeavesTheWindowWhereItStoodAndItsReturnPlacesItAgain)
{
    const Case c = GetParam();
    ASSERT_TRUE(HasProgram(c.manager)) << "no " << c.manager << " (scripts/deps installs it)";
    for (const Mode& mode : {kFullScreen, kFramed}) {
        SCOPED_TRACE(std::string(mode.name) + " under " + c.manager);
        m_manager = Start({c.manager});
        ASSERT_TRUE(ServeUntil([] { return ManagerRuns(); }, std::chrono::seconds(15)));
        MakeWindow(mode);
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(PlacedFor(mode, true, "under the manager"));

        if (c.going == Going::Replaced) {
            // openbox hands over to a new one itself; twm has no such hand-over: a new one starts
            // right after the old one was killed.
            const Window frame = Parent();
            const bool handsOver = std::string(c.manager) == "openbox";
            const pid_t old = m_manager;
            if (!handsOver)
                End(old, SIGKILL);
            m_manager = Start(handsOver ? std::vector<std::string>{c.manager, "--replace"}
                                        : std::vector<std::string>{c.manager});
            if (handsOver)
                waitpid(old, nullptr, 0);
            ASSERT_TRUE(ServeUntil(
                [&] {
                    const Window now = Parent();
                    return ManagerRuns() && now != frame && now != DefaultRootWindow(s_x);
                },
                std::chrono::seconds(15)));
            EXPECT_TRUE(PlacedFor(mode, true, "under the new manager"));
        } else {
            End(m_manager, c.going == Going::Ends ? SIGTERM : SIGKILL);
            m_manager = -1;
            ASSERT_TRUE(ServeUntil([] { return !ManagerRuns(); }, std::chrono::seconds(10)));
            EXPECT_TRUE(PlacedFor(mode, false, "the manager gone"));
            m_manager = Start({c.manager});
            ASSERT_TRUE(ServeUntil([] { return ManagerRuns(); }, std::chrono::seconds(15)));
            EXPECT_TRUE(PlacedFor(mode, true, "the manager back"));
        }
        ASSERT_NO_FATAL_FAILURE(EndManagerAndWindow());
    }
}

INSTANTIATE_TEST_SUITE_P(Openbox, WindowManagerEndTest,
                         ::testing::Values(Case{"openbox", Going::Ends},
                                           Case{"openbox", Going::Killed},
                                           Case{"openbox", Going::Replaced}),
                         Name);
INSTANTIATE_TEST_SUITE_P(Twm, WindowManagerEndTest,
                         ::testing::Values(Case{"twm", Going::Ends}, Case{"twm", Going::Killed},
                                           Case{"twm", Going::Replaced}),
                         Name);

// A manager that takes the display's windows and never maps the window (one just starting, or
// one that hangs): the window is made at once all the same, and once that manager is gone it is
// shown where it was asked to go.
class WindowManagerNeverMappingTest : public OwnDisplayTest {
protected:
    // A connection of the test's own that takes the display's windows as a manager does: it
    // redirects the root's children (null when the display cannot be opened).
    static Display* ManagerConnection()
    {
        Display* d = XOpenDisplay(s_display.c_str());
        if (!d)
            return nullptr;
        XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
        XSync(d, False);
        return d;
    }
};

TEST_F(WindowManagerNeverMappingTest, TheWindowIsMadeAtOnceAndShownOnceTheManagerIsGone)
{
    // The manager: a connection of its own that redirects the root's children and answers no
    // request, in a thread of its own. Should a creation wait for the window's mapping, the
    // manager maps the window itself after a while, so that the test ends.
    std::atomic<bool> redirecting{false};
    std::atomic<bool> created{false};
    std::atomic<bool> mappedByManager{false};
    std::atomic<bool> stop{false};
    std::thread manager([&] {
        Display* d = ManagerConnection();
        if (!d)
            return;
        redirecting = true;
        Window asked = None;
        std::chrono::steady_clock::time_point askedAt;
        while (!stop) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == MapRequest) {
                    asked = e.xmaprequest.window;
                    askedAt = std::chrono::steady_clock::now();
                }
            }
            if (!created && asked != None &&
                std::chrono::steady_clock::now() - askedAt > std::chrono::seconds(15)) {
                mappedByManager = true;
                XMapWindow(d, asked);
                XFlush(d);
                asked = None;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(d);
    });
    while (!redirecting)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ManagerRuns());

    MakeWindow(kFramed);
    created = true;
    EXPECT_FALSE(mappedByManager) << "making the window waited for the manager to map it";
    Serve(std::chrono::milliseconds(500));
    stop = true;
    manager.join();
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(ServeUntil([] { return !ManagerRuns(); }, std::chrono::seconds(10)));
    const auto viewable = [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(s_x, XWindow(), &a) && a.map_state == IsViewable;
    };
    EXPECT_TRUE(
        ServeUntil([&] { return viewable() && AtClient(kFramed); }, std::chrono::seconds(5)))
        << "the window is " << (viewable() ? "" : "not ") << "shown, at " << Describe(Outside());
}

}  // namespace

// A manager that drops the first request to map the window (as one just starting may) maps it
// when asked again: the window is asked for again and shown.
TEST_F(WindowManagerNeverMappingTest, AManagerThatDropsTheRequestIsAskedAgain)
{
    std::atomic<bool> redirecting{false};
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};
    std::thread manager([&] {
        Display* d = ManagerConnection();
        if (!d)
            return;
        redirecting = true;
        while (!stop) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == MapRequest && ++requests >= 2) {
                    XMapWindow(d, e.xmaprequest.window);
                    XFlush(d);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(d);
    });
    while (!redirecting)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MakeWindow(kFramed);
    const auto viewable = [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(s_x, XWindow(), &a) && a.map_state == IsViewable;
    };
    const bool shown = ServeUntil(viewable, std::chrono::seconds(10));
    stop = true;
    manager.join();
    EXPECT_TRUE(shown) << "the window was asked for " << requests << " times and never shown";
}
