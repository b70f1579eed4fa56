#pragma once
// The window layer driving a real ibus-daemon (on a private bus in a temp folder) whose input
// method is a small Hangul-like engine registered by the fixture: letters compose a syllable, any
// other key ends it (committed) and goes back to the program, either as the engine's "not taken"
// answer or handed back as a forwarded key, as ibus-hangul does by default. Keys and clicks are
// pushed as SDL events into a window with two hidden edit windows. Skipped when ibus-daemon or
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

#include "platform/line_editor.h"
#include "platform/window_sdl.h"
#include "support/display_focus.h"

namespace ibus_test {

namespace fs = std::filesystem;

// The engine: letters a..z compose; a letter while a syllable shows commits it and starts the
// next. Backspace drops the syllable shown; any other key commits it and is not taken.
struct FakeEngineState {
    bool forwarding = true;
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
    if (!(state & IBUS_RELEASE_MASK)) {
        const bool plain = (state & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) == 0;
        if (plain && keyval >= 'a' && keyval <= 'z') {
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

// Every edit window's key messages, to see the keys the program gets.
inline std::vector<UINT> g_Keys;
inline WNDPROC g_EditProc = nullptr;
inline HWND g_First = nullptr;
inline HWND g_Second = nullptr;

// Tab in the first box moves the focus on, as the login panel does.
inline LRESULT RecordingEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_KEYDOWN) {
        g_Keys.push_back(static_cast<UINT>(wParam));
        if (wParam == VK_TAB && hwnd == g_First) {
            platform::SetFocus(g_Second);
            return 0;
        }
    }
    return platform::CallWindowProc(g_EditProc, hwnd, msg, wParam, lParam);
}

// The window is 100 pixels wide: the first box lies in its left half, the second in its right. A
// click gives the box under it the focus when the button is released, as the program's edit boxes
// take it.
constexpr int kWindowWidth = 100;

inline LRESULT TopProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONUP) {
        platform::SetFocus(GET_X_LPARAM(l) < kWindowWidth / 2 ? g_First : g_Second);
        return 0;
    }
    return platform::DefWindowProc(h, m, w, l);
}

class IbusInputTest : public ::testing::Test {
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
        platform::ResetMessageQueue();
        WindowCreateInfo info;
        info.title = "ibus";
        info.style = WS_POPUP;
        info.width = kWindowWidth;
        info.height = 100;
        info.proc = &TopProc;
        m_top = platform::CreateWindow(info);
        ASSERT_NE(m_top, nullptr) << platform::GetLastWindowError();
        ASSERT_TRUE(platform::IsIbusInput()) << "the window layer did not take ibus";
        g_First = platform::CreateLineEdit(m_top, ES_AUTOHSCROLL);
        g_Second = platform::CreateLineEdit(m_top, ES_AUTOHSCROLL);
        g_EditProc = platform::SetWindowProc(g_First, &RecordingEditProc);
        platform::SetWindowProc(g_Second, &RecordingEditProc);
        ASSERT_TRUE(platform::StartTextInput(m_top));
        platform::SetFocus(g_First);
        // The window gains the focus: the input context takes it, and the test engine is chosen.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = SDL_GetWindowID(platform::GetSdlWindow(m_top));
        platform::HandleSdlEvent(e);
        if (!g_Engine.engine)
            ChooseEngine();
        ASSERT_NE(g_Engine.engine, nullptr) << "the test engine was not started";
        Serve();
        g_Keys.clear();
    }
    void TearDown() override
    {
        if (!m_top)
            return;
        platform::StopTextInput();
        Serve();
        platform::DestroyWindow(m_top);
        platform::DestroyRetiredWindows();
        platform::ResetMessageQueue();
        g_Engine.shown.clear();
    }

    // Serves messages until nothing has come for the quiet time (the daemon answers keys later).
    static void Serve(std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
    {
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - last < quiet) {
            MSG m;
            if (platform::PeekMessage(&m, true)) {
                if (m.message != WM_QUIT) {
                    platform::TranslateMessage(&m);
                    platform::DispatchMessage(&m);
                }
                last = std::chrono::steady_clock::now();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    // Script: letters, digits, ' ', '.', '\t', '\r'; '<' Backspace, 'L' Left arrow, '^' Ctrl+A,
    // '|' moves the focus to the second box as a click does once all before it is served, '>' a
    // left click on the second box through the window, '-' and '+' the window losing and gaining
    // the display's keyboard focus (Alt+Tab away and back), in the order typed.
    void Type(const std::string& keys, bool served = true)
    {
        const uint32_t window = SDL_GetWindowID(platform::GetSdlWindow(m_top));
        auto key = [&](SDL_Scancode sc, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = window;
            e.key.keysym.scancode = sc;
            platform::HandleSdlEvent(e);
        };
        for (char c : keys) {
            if (c == '|') {
                Serve(std::chrono::milliseconds(600));
                platform::SetFocus(g_Second);
                continue;
            }
            if (c == '-' || c == '+') {
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.event =
                    c == '+' ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
                e.window.windowID = window;
                platform::HandleSdlEvent(e);
                continue;
            }
            if (c == '>') {
                SDL_Event e{};
                e.button.windowID = window;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.clicks = 1;
                e.button.x = kWindowWidth * 3 / 4;
                e.button.y = 50;
                e.type = SDL_MOUSEBUTTONDOWN;
                platform::HandleSdlEvent(e);
                e.type = SDL_MOUSEBUTTONUP;
                platform::HandleSdlEvent(e);
                continue;
            }
            SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
            switch (c) {
            case ' ':
                sc = SDL_SCANCODE_SPACE;
                break;
            case '.':
                sc = SDL_SCANCODE_PERIOD;
                break;
            case '\t':
                sc = SDL_SCANCODE_TAB;
                break;
            case '\r':
                sc = SDL_SCANCODE_RETURN;
                break;
            case '<':
                sc = SDL_SCANCODE_BACKSPACE;
                break;
            case 'L':
                sc = SDL_SCANCODE_LEFT;
                break;
            case '0':
                sc = SDL_SCANCODE_0;
                break;
            case '^':
                sc = SDL_SCANCODE_A;
                break;
            default:
                sc = c >= '1' && c <= '9' ? static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'))
                                          : static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
            }
            if (c == '^')
                key(SDL_SCANCODE_LCTRL, true);
            key(sc, true);
            key(sc, false);
            if (c == '^')
                key(SDL_SCANCODE_LCTRL, false);
        }
        if (served)
            Serve();
    }
    static std::string Text(HWND edit) { return platform::GetLineEditor(edit)->Text(); }
    // Both boxes empty, the first with the focus, the engine forwarding keys or leaving them.
    static void StartCase(bool forwarding)
    {
        g_Engine.forwarding = forwarding;
        platform::SendMessage(g_First, WM_SETTEXT, 0, 0);
        platform::SendMessage(g_Second, WM_SETTEXT, 0, 0);
        platform::SetFocus(g_First);
        Serve();
    }
    // Serves until the boxes and the keys seen are as expected, at most for the time given.
    static void ServeUntil(const std::string& first, const std::vector<UINT>& keys,
                           std::chrono::seconds limit)
    {
        ServeUntil([&] { return Text(g_First) == first && g_Keys == keys; }, limit);
    }
    static void ServeUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && !done())
            Serve(std::chrono::milliseconds(20));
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

    HWND m_top = nullptr;
    const IgnoreDisplayFocus m_quiet;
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
