// The framed window's client area holds the 1280x720 drawable size: as the engine starts it with
// the application's styles (a client edge included), and again after each trip to full screen
// under the framed styles, which draw a thicker frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "AppStartup.h"
#include "AppWindow.h"
#include "CX2DEngine.h"
#include "WindowMode.h"
#include "platform/window.h"

namespace {

void PrintClient(const char* when)
{
    RECT client;
    platform::GetClientRect(g_hWndMain, &client);
    std::fprintf(stderr, "%s %dx%d ", when, client.right - client.left, client.bottom - client.top);
}

// In a forked child, as the program's own start-up test runs it: the leak checker's pass at a
// normal exit has been seen to crash after a whole engine start-up and shutdown in one process.
TEST(WindowSizeTest, FramedClientIs1280x720AtStartAndAfterFullScreen)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (AppInit()) {
                PrintClient("start");
                for (const char* when : {"back", "again"}) {
                    ToggleWindowMode(true);
                    RECT full;
                    platform::GetClientRect(g_hWndMain, &full);
                    if (full.right != platform::GetSystemMetrics(SM_CXSCREEN))
                        std::fprintf(stderr, "not full screen ");
                    ToggleWindowMode(true);
                    PrintClient(when);
                }
            }
            EngineShutdown();
            std::fprintf(stderr, "end\n");
            std::fflush(stderr);
            std::_Exit(0);
        },
        // The program's own log lines (a line per window mode switch) may stand between the sizes.
        testing::ExitedWithCode(0), "start 1280x720 .*back 1280x720 .*again 1280x720 .*end");
}

}  // namespace
