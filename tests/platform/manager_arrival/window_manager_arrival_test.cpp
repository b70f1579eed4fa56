// A window manager that starts while the window is up (none ran when it was made): the window is
// placed again as at a mode switch. Full screen covers the display and the framed window stands
// framed where it stood, read from outside through a display connection of the test's own. A
// program of its own on an X server of its own, as a window manager takes the whole display.
#include "own_display.h"

namespace {

using namespace own_display;

class WindowManagerArrivalTest : public OwnDisplayTest {};

TEST_F(WindowManagerArrivalTest, AManagerStartedLaterGetsTheWindowPlacedAgain)
{
    for (const char* manager : {"twm", "openbox"}) {
        ASSERT_TRUE(HasProgram(manager)) << "no " << manager << " (scripts/deps installs it)";
        for (const Mode& mode : {kFullScreen, kFramed}) {
            SCOPED_TRACE(std::string(mode.name) + ", " + manager + " started later");
            MakeWindow(mode);
            ASSERT_NE(m_window, nullptr);
            const Geometry wanted{mode.client.left, mode.client.top,
                                  mode.client.right - mode.client.left,
                                  mode.client.bottom - mode.client.top, false};
            ASSERT_TRUE(ServeUntil([&] { return Outside() == wanted; }, std::chrono::seconds(5)))
                << "with no manager: " << Describe(Outside());

            m_manager = Start({manager});
            ASSERT_TRUE(ServeUntil([&] { return ManagerRuns() && Outside().framed; },
                                   std::chrono::seconds(15)))
                << manager << " did not take the window";
            // Full screen covers the display, frameless or in a frame the manager keeps off it;
            // the framed window stands framed with its client area where it stood.
            const auto placed = [&] {
                const Geometry g = Outside();
                return g.x == wanted.x && g.y == wanted.y && g.width == wanted.width &&
                       g.height == wanted.height;
            };
            ServeUntil(placed, std::chrono::seconds(10));
            // Placed for good: the manager's last word is in.
            Serve(std::chrono::milliseconds(1500));
            const Geometry seen = Outside();
            EXPECT_TRUE(placed()) << "the window is " << Describe(seen)
                                  << (seen.framed ? ", framed" : "") << ", wanted "
                                  << Describe(wanted);
            if (mode.exStyle == 0) {
                EXPECT_TRUE(seen.framed) << "the framed window has no frame";
            }

            ASSERT_NO_FATAL_FAILURE(EndManagerAndWindow());
        }
    }
}

// A program busy for seconds between pumps (a loaded machine) under a manager that frames every
// window and publishes no frame: full screen still ends covering the display, not left where the
// manager's title bar pushed it.
TEST_F(WindowManagerArrivalTest, FullScreenCoversTheDisplayUnderTwmWhilePumpingSeldom)
{
    ASSERT_TRUE(HasProgram("twm")) << "no twm (scripts/deps installs it)";
    m_manager = Start({"twm"});
    ASSERT_TRUE(ServeUntil([] { return ManagerRuns(); }, std::chrono::seconds(15)));
    WindowCreateInfo info;
    info.title = "busy";
    info.style = WS_POPUP | WS_VISIBLE;
    info.exStyle = WS_EX_TOPMOST;
    info.width = kScreenW;
    info.height = kScreenH;
    info.proc = &Proc;
    m_window = platform::CreateWindow(info);
    ASSERT_NE(m_window, nullptr) << platform::GetLastWindowError();
    const Geometry wanted{0, 0, kScreenW, kScreenH, true};
    // One short pump every 3 s, for well over the time a window is being placed.
    for (int pump = 0; pump < 6; ++pump) {
        Serve(std::chrono::milliseconds(30));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    Serve(std::chrono::milliseconds(500));
    EXPECT_EQ(Describe(Outside()), Describe(wanted));
}

}  // namespace
