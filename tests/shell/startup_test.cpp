// The program's whole start-up and shutdown in order, run for real with a main loop that ends at
// once: crash reports first, the network client closed last, exit code 0; and an engine that
// cannot start: its reason logged and shown, the same shutdown, exit code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppStartup.h"
#include "Base/CXLog.h"
#include "CGameMain.h"
#include "CXFileLoad.h"
#include "KoreanLocale.h"
#include "NetClientGlobal.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace {

std::vector<std::string> g_steps;
int g_quitCode = 0;  // the code of the quit that ends the main loop

void Record(const char* step)
{
    g_steps.push_back(step);
    // The application is up: end the main loop before its first frame.
    if (std::string(step) == "main loop")
        platform::PostQuitMessage(g_quitCode);
}

int SilentBox(const char*, const char*, uint32_t)
{
    return IDOK;
}

// Runs the whole program with its steps recorded; returns its exit code and the steps as
// "<step><step>...".
int RunRecorded(std::string& steps)
{
    platform::SetMessageBoxHook(SilentBox);
    SetStartupTrace(Record);
    const int code = RunClient();
    for (const std::string& step : g_steps)
        steps += "<" + step + ">";
    return code;
}

// The whole program runs in a forked child that reports its steps and ends with _Exit: the leak
// checker's thread-stopping pass at a normal exit has been seen to crash intermittently after the
// engine's full start-up and shutdown in one process.
TEST(StartupTest, RunsEveryStepInOrderAndShutsDownInReverse)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            std::string steps;
            const int code = RunRecorded(steps);
            const bool clean = code == 0 && !g_pGameMain && !g_pFileLoad && !g_NetClient;
            std::fprintf(stderr, "steps %s clean %d\n", steps.c_str(), clean ? 1 : 0);
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0),
        "steps <crash report><seed><logs><locale><file registry><engine><application><main loop>"
        "<delete file registry><stop channels><delete application><engine shutdown><network "
        "client><end> "
        "clean 1");
}

// A main loop ended by a failure's quit (the fatal box's button after a resource error at start,
// a screen that cannot be made: quit code -1) ends the program with exit code 1, after the same
// shutdown; the player's own quit (code 0) with 0.
TEST(StartupTest, AFailuresQuitEndsTheProgramWithExitCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int quitCode;
        int exitCode;
    };
    for (const Case c : {Case{-1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.quitCode);
        EXPECT_EXIT(
            {
                g_quitCode = c.quitCode;
                std::string steps;
                const int code = RunRecorded(steps);
                std::fprintf(stderr, "steps %s code %d\n", steps.c_str(), code);
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            "<main loop><delete file registry><stop channels><delete application><engine "
            "shutdown><network client><end> code " +
                std::to_string(c.exitCode));
    }
}

// An engine that cannot start, for want of a display or of a sound device: the device's reason
// goes to the error log, whose lines also reach the terminal (stderr), no application object or
// main loop follows, the shutdown runs all the same, and the program's exit code says it failed.
// The dummy sound driver the tests run with is replaced by one that cannot open.
TEST(StartupTest, EngineStartFailureGivesTheReasonAndFails)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* variable;
        const char* reason;  // extended regular expression
    };
    const Case cases[] = {
        {"SDL_VIDEODRIVER", "Can't create window: no video: [^]]*cx-no-such-driver[^]]*"},
        {"SDL_AUDIODRIVER", "Can't initialize sound device: no audio: [^]]+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const std::string reason = c.reason;
        EXPECT_EXIT(
            {
                setenv(c.variable, "cx-no-such-driver", 1);
                std::string steps;
                const int code = RunRecorded(steps);
                std::string logged;
                if (FILE* log = std::fopen(CXLog::ErrorLog().GetFileName().c_str(), "rb")) {
                    char buffer[4096];
                    logged.assign(buffer, std::fread(buffer, 1, sizeof buffer, log));
                    std::fclose(log);
                }
                // The log line, as it is, for the pattern below.
                const size_t at = logged.find("CX2DInit fail.");
                const std::string line =
                    at == std::string::npos ? "" : logged.substr(at, logged.find('\r', at) - at);
                std::fprintf(stderr, "steps %s code %d logged <%s>\n", steps.c_str(), code,
                             line.c_str());
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            "\\[AppInit\\] : CX2DInit fail. \\[" + reason +
                "\\](.|\n)*"
                "steps <crash report><seed><logs><locale><file registry><engine>"
                "<delete file registry><stop channels><delete application><engine shutdown>"
                "<network client><end> code 1 logged <CX2DInit fail. \\[" +
                reason + "\\]>");
    }
}

TEST(StartupTest, KoreanLocaleNeverThrows)
{
    const char* name = nullptr;
    EXPECT_NO_THROW(name = SetKoreanLocale());
    if (name) {
        EXPECT_NE(std::string(name).find('.'), std::string::npos);
    }
}

}  // namespace
