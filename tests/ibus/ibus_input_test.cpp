// Keys pushed as SDL events reach the hidden edit windows in the order typed: Enter, Space,
// digits, Tab, Backspace and arrows included, with no syllable typed twice or left in another
// field. A daemon that stalls (stopped by its pid, then resumed) leaves the keys typed meanwhile
// typed once, and a click or a focus change of the window keeps its place among them; keys typed
// while the fresh input context asked for then is on its way reach it, unless it comes too late.
#include "ibus_fixture.h"

namespace {

using namespace ibus_test;

TEST_F(IbusInputTest, EveryKeyReachesTheEditBoxesInTheOrderTyped)
{
    struct Case {
        const char* name;
        std::string keys;
        std::string first, second;   // CP949 through the source charset
        std::vector<UINT> keysSeen;  // key-down messages of the program, in order
    };
    const Case cases[] = {
        {"space and a full stop end syllables and are typed",
         "ab c.",
         "가나 다.",
         "",
         {VK_SPACE, VK_OEM_PERIOD}},
        {"Enter ends the syllable first", "ab\r", "가나", "", {VK_RETURN}},
        {"digits are typed", "a12", "가12", "", {'1', '2'}},
        {"Tab in the middle of a syllable: the syllable stays",
         "ab\t12",
         "가나",
         "12",
         {VK_TAB, '1', '2'}},
        {"Backspace mid syllable drops it; on finished text it deletes",
         "ab<c <",
         "가다",
         "",
         {VK_SPACE, VK_BACK}},
        {"an arrow ends the syllable, then moves the caret",
         "abLc\r",
         "가다나",
         "",
         {VK_LEFT, VK_RETURN}},
        {"Ctrl+A types nothing", "ab^", "가나", "", {VK_CONTROL, 'A'}},
        {"a focus change in the middle of a syllable", "ab|12", "가나", "12", {'1', '2'}},
    };
    for (const bool forwarding : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forwarding ? ", forwarded" : ", not taken"));
            StartCase(forwarding);
            g_Keys.clear();
            Type(c.keys);
            // A loaded machine may answer late: wait for the outcome, then a while for anything
            // typed twice.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline &&
                   (Text(g_First) != c.first || Text(g_Second) != c.second || g_Keys != c.keysSeen))
                Serve(std::chrono::milliseconds(20));
            Serve();
            EXPECT_EQ(Text(g_First), c.first);
            EXPECT_EQ(Text(g_Second), c.second);
            EXPECT_EQ(g_Keys, c.keysSeen);
            // The next letters start afresh where the focus is; all of it is served before the
            // next case.
            g_Keys.clear();
            Type("a\r");
            const auto served = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < served &&
                   (g_Keys.empty() || g_Keys.back() != VK_RETURN))
                Serve(std::chrono::milliseconds(20));
            EXPECT_EQ(g_Keys, std::vector<UINT>{VK_RETURN});
        }
    }
}

TEST_F(IbusInputTest, KeysTypedWhileTheDaemonStallsAreTypedOnce)
{
    const pid_t daemon = DaemonPid();
    ASSERT_GT(daemon, 0) << "ibus-daemon's process not found";
    for (const bool forwarding : {true, false}) {
        SCOPED_TRACE(forwarding ? "forwarded" : "not taken");
        g_Engine.forwarding = forwarding;
        platform::SendMessage(g_First, WM_SETTEXT, 0, 0);
        platform::SetFocus(g_First);
        Serve();
        Type("b");  // 나 shown when the daemon stalls
        g_Keys.clear();
        {
            const Stopped stall(daemon);
            Type("1a2");
            // Each key waits at most a while for the input method; then the keys go on as typed,
            // after the syllable shown.
            ServeUntil("나1a2", {'1', 'A', '2'}, std::chrono::seconds(10));
            EXPECT_EQ(Text(g_First), "나1a2");
            // A key typed while the daemon still stalls goes on as typed too.
            Type("3");
            ServeUntil("나1a23", {'1', 'A', '2', '3'}, std::chrono::seconds(10));
            EXPECT_EQ(Text(g_First), "나1a23");
        }
        // The daemon resumes with those keys and the syllable still to do: nothing of them comes
        // a second time.
        Serve(std::chrono::milliseconds(1500));
        EXPECT_EQ(Text(g_First), "나1a23");
        EXPECT_EQ(g_Keys, (std::vector<UINT>{'1', 'A', '2', '3'}));
        // The input method composes again.
        g_Keys.clear();
        Type("c\r");
        ServeUntil("나1a23다", {VK_RETURN}, std::chrono::seconds(5));
        EXPECT_EQ(Text(g_First), "나1a23다");
        EXPECT_EQ(g_Keys, std::vector<UINT>{VK_RETURN});
    }
}

TEST_F(IbusInputTest, KeysTypedWhileAFreshContextIsOnItsWayReachIt)
{
    const pid_t daemon = DaemonPid();
    ASSERT_GT(daemon, 0) << "ibus-daemon's process not found";
    struct Case {
        const char* name;
        bool forwarding;
        std::string keys;           // typed once the stalled context is given up
        bool resumed;               // the daemon resumes at once, else only once the box is right
        std::string after;          // typed at once when the daemon resumes
        std::string first, second;  // the boxes, after "나1" went on as typed
        std::vector<UINT> keysSeen;
    };
    // More keys than wait for a context (32 letters, pressed and released): those go on as typed,
    // the ones after them wait afresh.
    const std::string many = "abcdefghijklmnopqrstuvwxyzabcdef";
    const std::string more = "gh";
    std::vector<UINT> manySeen{'1'};
    for (char c : many)
        manySeen.push_back(static_cast<UINT>(c - 'a' + 'A'));
    const Case cases[] = {
        {"letters compose in the fresh context", false, "gk", true, "", "나1사카", "", {'1'}},
        {"a digit among them, handed back", true, "g2k", true, "", "나1사2카", "", {'1', '2'}},
        {"a click among them keeps its place", false, "g>k", true, "", "나1사", "카", {'1'}},
        {"the fresh context does not come in time: the keys go on as typed, once; a letter typed "
         "as the daemon resumes waits for the context",
         true,
         "gk",
         false,
         "h",
         "나1gk아",
         "",
         {'1', 'G', 'K'}},
        {"too many keys for the fresh context go on as typed, once; the next wait afresh", false,
         many + more, true, "", "나1" + many + "사아", "", manySeen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.forwarding);
        Type("b");  // 나 shown when the daemon stalls
        g_Keys.clear();
        const auto done = [&] {
            return Text(g_First) == c.first && Text(g_Second) == c.second && g_Keys == c.keysSeen;
        };
        {
            const Stopped stall(daemon);
            // The stalled context is given up; a fresh one is asked of the stalled daemon.
            Type("1");
            ServeUntil("나1", {'1'}, std::chrono::seconds(10));
            ASSERT_EQ(Text(g_First), "나1");
            Type(c.keys, false);
            if (!c.resumed) {
                const std::string raw = "나1" + c.keys;
                ServeUntil([&] { return Text(g_First) == raw; }, std::chrono::seconds(10));
                EXPECT_EQ(Text(g_First), raw) << "while the daemon still stalls";
            }
        }
        Type(c.after, false);
        ServeUntil(done, std::chrono::seconds(10));
        // Whatever the daemon still does with those keys comes to nothing more.
        Serve(std::chrono::milliseconds(1500));
        EXPECT_EQ(Text(g_First), c.first);
        EXPECT_EQ(Text(g_Second), c.second);
        EXPECT_EQ(g_Keys, c.keysSeen);
        // The box with the focus composes; all of it is served before the next case.
        const HWND box = c.second.empty() ? g_First : g_Second;
        const std::string before = Text(box);
        Type("d\r");
        ServeUntil([&] { return Text(box) == before + "라"; }, std::chrono::seconds(5));
        EXPECT_EQ(Text(box), before + "라");
    }
}

TEST_F(IbusInputTest, KeysTypedBeforeAClickStayInTheFieldTheyWereTypedIn)
{
    const pid_t daemon = DaemonPid();
    ASSERT_GT(daemon, 0) << "ibus-daemon's process not found";
    struct Case {
        const char* name;
        bool stalled;  // the daemon stops before the keys and resumes once they are in
        std::string keys;
        std::string first, second;
    };
    const Case cases[] = {
        {"the daemon stalls: digits, a click, a digit", true, "12>3", "12", "3"},
        {"the daemon stalls: a syllable shown, a digit, a click, a letter", true, "b1>c", "나1",
         "c"},
        {"all typed before ibus answers: syllables, a click, a syllable", false, "ab>c", "가나",
         "다"},
        {"all typed before ibus answers: a syllable, a digit, a click, a digit", false, "a1>2",
         "가1", "2"},
    };
    for (const bool forwarding : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forwarding ? ", forwarded" : ", not taken"));
            StartCase(forwarding);
            const auto done = [&] {
                return Text(g_First) == c.first && Text(g_Second) == c.second;
            };
            if (c.stalled) {
                // A syllable typed before the stall is shown when it comes.
                const std::string before = c.keys.substr(0, c.keys.find_first_of("1>"));
                Type(before);
                const Stopped stall(daemon);
                Type(c.keys.substr(before.size()), false);
                ServeUntil(done, std::chrono::seconds(10));
            } else {
                Type(c.keys, false);
                ServeUntil(done, std::chrono::seconds(5));
            }
            // Whatever the daemon still does with those keys comes to nothing more.
            Serve(std::chrono::milliseconds(1500));
            EXPECT_EQ(Text(g_First), c.first);
            EXPECT_EQ(Text(g_Second), c.second);
            // The second box composes afresh; all of it is served before the next case.
            platform::SetFocus(g_Second);
            Type("d\r");
            ServeUntil([&] { return Text(g_Second) == c.second + "라"; }, std::chrono::seconds(5));
            EXPECT_EQ(Text(g_Second), c.second + "라");
        }
    }
}

TEST_F(IbusInputTest, KeysTypedBeforeTheWindowLosesTheFocusStayInTheirField)
{
    const pid_t daemon = DaemonPid();
    ASSERT_GT(daemon, 0) << "ibus-daemon's process not found";
    struct Case {
        const char* name;
        bool stalled;        // the daemon stops once 나 is shown and resumes once the box is right
        std::string before;  // typed at once, then the focus lost ('-')
        std::string away;    // the box while the window is away a second
        std::string after;   // typed at once after the focus came back ('+')
        std::string first;
    };
    const Case cases[] = {
        {"a letter, the focus lost at once, back a second later, a digit", false, "a-", "가", "+1",
         "가1"},
        {"all typed before ibus answers: syllables, away and back, a syllable", false, "ab-+c", "",
         "", "가나다"},
        {"the daemon stalls: a digit, away and back, a digit", true, "1-+2", "", "", "나12"},
    };
    for (const bool forwarding : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forwarding ? ", forwarded" : ", not taken"));
            StartCase(forwarding);
            const auto done = [&] { return Text(g_First) == c.first; };
            if (c.stalled) {
                Type("b");
                const Stopped stall(daemon);
                Type(c.before, false);
                ServeUntil(done, std::chrono::seconds(10));
            } else {
                Type(c.before, false);
                if (!c.away.empty()) {
                    ServeUntil([&] { return Text(g_First) == c.away; }, std::chrono::seconds(5));
                    Serve(std::chrono::milliseconds(1000));
                    EXPECT_EQ(Text(g_First), c.away) << "while the window is away";
                }
                Type(c.after, false);
                ServeUntil(done, std::chrono::seconds(5));
            }
            // Whatever the daemon still does with those keys comes to nothing more.
            Serve(std::chrono::milliseconds(1500));
            EXPECT_EQ(Text(g_First), c.first);
            EXPECT_EQ(Text(g_Second), "");
            // The box composes afresh; all of it is served before the next case.
            Type("+d\r");
            ServeUntil([&] { return Text(g_First) == c.first + "라"; }, std::chrono::seconds(5));
            EXPECT_EQ(Text(g_First), c.first + "라");
        }
    }
}

}  // namespace
