#pragma once
// The window layer driving a real ibus-daemon (on a private bus in a temp folder) whose input
// method is a small Hangul-like engine registered by the fixture: letters compose a syllable, any
// other key ends it (committed) and goes back to the program, either as the engine's "not taken"
// answer or handed back as a forwarded key, as ibus-hangul does by default. Keys and clicks are
// typed into the window of support/typing_window.h. Skipped when ibus-daemon or
// dbus-run-session is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ibus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/typing_window.h"

namespace ibus_test {

namespace fs = std::filesystem;

// The engine: letters a..z compose; a letter while a syllable shows commits it and starts the
// next. Backspace drops the syllable shown; any other key commits it and is not taken.
struct FakeEngineState {
    bool forwarding = true;
    // Letters compose only in Hangul mode; with the mode key on, the Hangul key switches between
    // it and typing letters as they are, as ibus-hangul's mode key does.
    bool modeKey = false;
    bool hangulMode = true;
    std::string shown;  // UTF-8
    IBusEngine* engine = nullptr;
};
inline FakeEngineState g_Engine;

// UTF-8, as ibus carries text.
inline const char* SyllableOf(guint keyval)
{
    static const char8_t* const kSyllables[] = {
        u8"가", u8"나", u8"다", u8"라", u8"마", u8"바", u8"사", u8"아", u8"자",
        u8"차", u8"카", u8"타", u8"파", u8"하", u8"거", u8"너", u8"더", u8"러",
        u8"머", u8"버", u8"서", u8"어", u8"저", u8"처", u8"커", u8"터"};
    return reinterpret_cast<const char*>(kSyllables[keyval - 'a']);
}

inline void Show(IBusEngine* engine, const std::string& text)
{
    g_Engine.shown = text;
    IBusText* t = ibus_text_new_from_string(text.c_str());
    ibus_engine_update_preedit_text(engine, t, static_cast<guint>(text.empty() ? 0 : 1),
                                    text.empty() ? FALSE : TRUE);
}

inline void Flush(IBusEngine* engine)
{
    if (g_Engine.shown.empty())
        return;
    const std::string text = g_Engine.shown;
    Show(engine, "");
    ibus_engine_commit_text(engine, ibus_text_new_from_string(text.c_str()));
}

inline gboolean ProcessKey(IBusEngine* engine, guint keyval, guint keycode, guint state)
{
    gboolean taken = FALSE;
    if (g_Engine.modeKey && keyval == IBUS_KEY_Hangul) {
        if (!(state & IBUS_RELEASE_MASK)) {
            Flush(engine);
            g_Engine.hangulMode = !g_Engine.hangulMode;
        }
        return TRUE;
    }
    if (!(state & IBUS_RELEASE_MASK)) {
        const bool plain = (state & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) == 0;
        if (plain && g_Engine.hangulMode && keyval >= 'a' && keyval <= 'z') {
            Flush(engine);
            Show(engine, SyllableOf(keyval));
            taken = TRUE;
        } else if (keyval == IBUS_KEY_BackSpace && !g_Engine.shown.empty()) {
            Show(engine, "");
            taken = TRUE;
        } else if (keyval != IBUS_KEY_Shift_L && keyval != IBUS_KEY_Control_L) {
            Flush(engine);
        }
    }
    if (taken || !g_Engine.forwarding)
        return taken;
    ibus_engine_forward_key_event(engine, keyval, keycode, state);
    return TRUE;
}

inline void ResetEngine(IBusEngine* engine)
{
    Flush(engine);
}

inline void EngineClassInit(gpointer klass, gpointer)
{
    IBUS_ENGINE_CLASS(klass)->process_key_event = &ProcessKey;
    IBUS_ENGINE_CLASS(klass)->reset = &ResetEngine;
    IBUS_ENGINE_CLASS(klass)->focus_out = &ResetEngine;
}

inline void EngineInit(GTypeInstance* instance, gpointer)
{
    g_Engine.engine = IBUS_ENGINE(instance);
}

inline GType FakeEngineType()
{
    static GType type = 0;
    if (!type) {
        GTypeInfo info{};
        info.class_size = sizeof(IBusEngineClass);
        info.class_init = &EngineClassInit;
        info.instance_size = sizeof(IBusEngine);
        info.instance_init = &EngineInit;
        type = g_type_register_static(IBUS_TYPE_ENGINE, "CxTestHangulEngine", &info, GTypeFlags{});
    }
    return type;
}

using namespace typing_window;

class IbusInputTest : public TypingWindowTest {
protected:
    static void SetUpTestSuite()
    {
        if (!HasProgram("ibus-daemon") || !HasProgram("dbus-run-session"))
            return;
        s_dir = fs::temp_directory_path() / ("cx_ibus_" + std::to_string(getpid()));
        fs::create_directories(s_dir / "config");
        if (s_byAddressFile) {
            // Both sides name the file: the daemon writes its address there, the window layer
            // reads it (and libibus watches it for a daemon that comes back).
            setenv("IBUS_ADDRESS_FILE", (s_dir / "address").c_str(), 1);
            unsetenv("IBUS_ADDRESS");
        }
        setenv("XMODIFIERS", "@im=ibus", 1);
        unsetenv("SDL_IM_MODULE");
        unsetenv("GTK_IM_MODULE");
        ibus_init();
        StartDaemon();
        for (int i = 0; i < 100 && !s_bus; ++i) {
            IBusBus* bus = ibus_bus_new();
            if (ibus_bus_is_connected(bus)) {
                s_bus = bus;
                break;
            }
            g_object_unref(bus);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (s_bus)
            RegisterEngine();
    }
    // Starts ibus-daemon (under a bus daemon of its own) at an address not used before.
    static void StartDaemon()
    {
        const std::string address =
            "unix:path=" + (s_dir / ("bus" + std::to_string(s_starts++))).string();
        s_daemon = fork();
        if (s_daemon == 0) {
            // A group of its own, so that the bus daemon and ibus go with it; quiet.
            setpgid(0, 0);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("HOME", s_dir.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (s_dir / "config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (s_dir / "config").c_str(), 1);
            execlp("dbus-run-session", "dbus-run-session", "--", "ibus-daemon", "--single",
                   "--panel=disable", "--emoji-extension=disable", "--config=disable",
                   ("--address=" + address).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Unless the daemon is found by its address file, the window layer connects where
        // IBUS_ADDRESS says; SDL then stays away from ibus.
        if (!s_byAddressFile)
            setenv("IBUS_ADDRESS", address.c_str(), 1);
    }
    // Ends the daemon started last, and its bus daemon with it.
    static void EndDaemon()
    {
        if (s_daemon <= 0)
            return;
        kill(-s_daemon, SIGTERM);
        waitpid(s_daemon, nullptr, 0);
        s_daemon = -1;
    }
    // Offers the test engine on the daemon s_bus is connected to.
    static void RegisterEngine()
    {
        if (s_factory)
            g_object_unref(s_factory);
        g_Engine.engine = nullptr;
        g_Engine.shown.clear();
        s_factory = ibus_factory_new(ibus_bus_get_connection(s_bus));
        ibus_factory_add_engine(s_factory, "cxtest", FakeEngineType());
        IBusComponent* component =
            ibus_component_new("org.cx.TestEngine", "test engine", "1", "", "", "", "", "");
        ibus_component_add_engine(
            component, ibus_engine_desc_new("cxtest", "Test", "test", "ko", "", "", "", "us"));
        ibus_bus_register_component(s_bus, component);
    }
    // Makes the test engine the daemon's engine, and waits for the daemon to start it.
    static void ChooseEngine()
    {
        bool done = false;
        ibus_bus_set_global_engine_async(
            s_bus, "cxtest", 3000, nullptr,
            [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; },
            &done);
        for (int i = 0; i < 300 && (!done || !g_Engine.engine); ++i)
            Serve(std::chrono::milliseconds(10));
    }
    static void TearDownTestSuite()
    {
        if (s_factory)
            g_object_unref(s_factory);
        if (s_bus)
            g_object_unref(s_bus);
        s_factory = nullptr;
        s_bus = nullptr;
        EndDaemon();
        std::error_code ec;
        fs::remove_all(s_dir, ec);
    }
    static bool HasProgram(const char* name)
    {
        const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    void SetUp() override
    {
        if (!s_bus)
            GTEST_SKIP() << "no ibus-daemon to run";
        OpenWindow("ibus");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(platform::IsInputMethodDriven()) << "the window layer did not take ibus";
        // The test engine is chosen once the input context has the focus.
        if (!g_Engine.engine)
            ChooseEngine();
        ASSERT_NE(g_Engine.engine, nullptr) << "the test engine was not started";
        Serve();
        g_Keys.clear();
    }
    void TearDown() override
    {
        TypingWindowTest::TearDown();
        g_Engine.shown.clear();
        g_Engine.modeKey = false;
        g_Engine.hangulMode = true;
    }

    // Both boxes empty, the first with the focus, the engine forwarding keys or leaving them.
    static void StartCase(bool forwarding)
    {
        g_Engine.forwarding = forwarding;
        ClearBoxes();
    }
    // The ibus-daemon that dbus-run-session started for the suite; 0 when not found.
    static pid_t DaemonPid()
    {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, name, state;
            pid_t parent = 0;
            if (stat >> pid >> name >> state >> parent && parent == s_daemon &&
                name == "(ibus-daemon)")
                return static_cast<pid_t>(std::stol(pid));
        }
        return 0;
    }

    static inline fs::path s_dir;
    static inline pid_t s_daemon = -1;
    static inline int s_starts = 0;
    // The daemon is found through the address file it writes, as in a desktop session (where a
    // restarted daemon listens at a new address), rather than by IBUS_ADDRESS.
    static inline bool s_byAddressFile = false;
    static inline IBusBus* s_bus = nullptr;
    static inline IBusFactory* s_factory = nullptr;
};

// A process stopped for the scope's life, as a busy desktop stalls a daemon.
class Stopped {
public:
    explicit Stopped(pid_t pid) : m_pid(pid) { kill(m_pid, SIGSTOP); }
    ~Stopped() { kill(m_pid, SIGCONT); }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;

private:
    pid_t m_pid;
};

}  // namespace ibus_test
