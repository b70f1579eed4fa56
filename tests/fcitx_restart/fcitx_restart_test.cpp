// fcitx5 restarted while Hangul is typed: keys typed while it is away go on as typed, and once a
// new fcitx5 holds the bus name Hangul composes again. A real fcitx5 with its Hangul engine (2-set
// layout: "rk" 가, "sk" 나, "ek" 다) on a session bus of its own, its configuration in a temp
// folder. A program of its own: the window layer takes its input method once, when the video
// starts. Skipped when fcitx5, its Hangul engine or dbus-daemon is not installed.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input_method.h"
#include "support/typing_window.h"

namespace {

namespace fs = std::filesystem;
using namespace typing_window;
using namespace std::chrono_literals;

bool HasProgram(const char* name)
{
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A process of the test's, started in a group of its own (so that it goes with all it started),
// quiet.
pid_t Start(const std::vector<std::string>& args, const fs::path& home)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

class FcitxRestartTest : public TypingWindowTest {
protected:
    static void SetUpTestSuite()
    {
        if (!HasProgram("fcitx5") || !HasProgram("dbus-daemon"))
            s_missing = "fcitx5 or dbus-daemon is not installed";
        else if (!fs::exists("/usr/share/fcitx5/addon/hangul.conf"))
            s_missing = "fcitx5's Hangul engine (fcitx5-hangul) is not installed";
        if (!s_missing.empty())
            return;
        s_dir = fs::temp_directory_path() / ("cx_fcitx_" + std::to_string(getpid()));
        fs::create_directories(s_dir / "config" / "fcitx5");
        // Hangul for every new input context, active from the start.
        std::ofstream(s_dir / "config" / "fcitx5" / "profile")
            << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=hangul\n\n"
               "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
               "[Groups/0/Items/1]\nName=hangul\nLayout=\n\n[GroupOrder]\n0=Default\n";
        std::ofstream(s_dir / "config" / "fcitx5" / "config")
            << "[Behavior]\nActiveByDefault=True\n";
        // A session bus that starts no service of its own: the fcitx5 ended stays away until the
        // test starts another.
        const fs::path socket = s_dir / "bus";
        std::ofstream(s_dir / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << socket.string()
            << "</listen><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        s_busDaemon = Start(
            {"dbus-daemon", "--nofork", "--config-file=" + (s_dir / "bus.conf").string()}, s_dir);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(10ms);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);
        setenv("XMODIFIERS", "@im=fcitx", 1);
        unsetenv("SDL_IM_MODULE");
        unsetenv("GTK_IM_MODULE");
        s_bus = g_dbus_connection_new_for_address_sync(
            ("unix:path=" + socket.string()).c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        StartFcitx();
    }
    static void TearDownTestSuite()
    {
        if (s_bus)
            g_object_unref(s_bus);
        s_bus = nullptr;
        End(s_fcitx);
        End(s_busDaemon);
        std::error_code ec;
        fs::remove_all(s_dir, ec);
    }
    // Starts fcitx5 and waits until its frontend answers.
    static void StartFcitx()
    {
        s_fcitx =
            Start({"fcitx5", "--disable=all", "--enable=dbus,dbusfrontend,keyboard,hangul"}, s_dir);
        for (int i = 0; i < 500 && !FcitxAnswers(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    static bool FcitxAnswers()
    {
        if (!s_bus)
            return false;
        GVariant* version = g_dbus_connection_call_sync(
            s_bus, "org.fcitx.Fcitx5", "/org/freedesktop/portal/inputmethod",
            "org.fcitx.Fcitx.InputMethod1", "Version", nullptr, G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
        if (!version)
            return false;
        g_variant_unref(version);
        return true;
    }

    void SetUp() override
    {
        if (!s_missing.empty())
            GTEST_SKIP() << s_missing;
        ASSERT_TRUE(FcitxAnswers()) << "fcitx5 did not start";
        OpenWindow("fcitx");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(platform::IsInputMethodDriven()) << "the window layer did not take fcitx5";
        ClearBoxes();
        g_Keys.clear();
    }

    static inline std::string s_missing;
    static inline fs::path s_dir;
    static inline pid_t s_busDaemon = -1;
    static inline pid_t s_fcitx = -1;
    static inline GDBusConnection* s_bus = nullptr;  // the test's own, to see fcitx5 answer
};

TEST_F(FcitxRestartTest, HangulComposesAgainOnceFcitxIsBack)
{
    Type("rk1sk");
    ServeUntil("가1나", {'1'}, 5s);
    ASSERT_EQ(Text(g_First), "가1나");
    // fcitx5 ends with 나 shown: it stays where it stands, and a key typed while fcitx5 is away is
    // typed as it is.
    End(s_fcitx);
    Serve();
    Type("2");
    ServeUntil("가1나2", {'1', '2'}, 5s);
    ASSERT_EQ(Text(g_First), "가1나2") << "a key typed while fcitx5 is away";
    StartFcitx();
    ASSERT_TRUE(FcitxAnswers()) << "fcitx5 did not start again";
    ServeUntil([] { return platform::im::IsOpen(); }, 10s);
    ASSERT_TRUE(platform::im::IsOpen()) << "the restarted fcitx5 was not found";
    Type("sk3ek4");
    ServeUntil("가1나2나3다4", {'1', '2', '3', '4'}, 5s);
    EXPECT_EQ(Text(g_First), "가1나2나3다4");
    EXPECT_EQ(g_Keys, (std::vector<UINT>{'1', '2', '3', '4'}));
}

}  // namespace
