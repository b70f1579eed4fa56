// Keys offered to ibus as the display's keyboard layout names them, also once the layout changes
// while the program runs: a restarted ibus-daemon switches the display to its Hangul engine's
// layout, kr(kr104), whose Hangul key is the right Alt key. A program of its own, on an X server of
// its own: the layout it switches is the whole display's.
#include "ibus/ibus_fixture.h"
#include "support/own_xvfb.h"

namespace {

using namespace ibus_test;
using namespace std::chrono_literals;

class IbusKeymapTest : public IbusInputTest {
protected:
    static void SetUpTestSuite()
    {
        s_hasServer = HasProgram("Xvfb") && HasProgram("setxkbmap");
        if (!s_hasServer)
            return;
        // Another server starting at the same moment may take the display number first: a
        // display whose layout cannot be set is not this test's, and a new start picks another.
        for (int attempt = 0; attempt < 10 && s_display.empty(); ++attempt) {
            s_display = own_xvfb::Start("640x480x24", &s_server);
            if (!s_display.empty() && !SetLayout("us")) {
                own_xvfb::End(s_server);
                s_server = -1;
                s_display.clear();
            }
        }
        if (s_display.empty())
            return;
        setenv("DISPLAY", s_display.c_str(), 1);
        IbusInputTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        IbusInputTest::TearDownTestSuite();
        own_xvfb::End(s_server);
    }
    static bool SetLayout(const std::string& layout, const std::string& variant = "")
    {
        const std::string command = "setxkbmap -display " + s_display + " -layout " + layout +
                                    " -variant '" + variant + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    void SetUp() override
    {
        if (!s_hasServer)
            GTEST_SKIP() << "no Xvfb or setxkbmap";
        // With both there, a display of the test's own is owed: not a reason to skip.
        ASSERT_FALSE(s_display.empty()) << "no Xvfb of the test's own";
        IbusInputTest::SetUp();
    }

    static inline bool s_hasServer = false;
    static inline std::string s_display;
    static inline pid_t s_server = -1;
};

// "R" is the right Alt key: Alt_R under us, leaving the engine in its letters mode; the Hangul key
// under kr(kr104), switching it to Hangul; Alt_R again once the layout is us again.
TEST_F(IbusKeymapTest, TheRightAltKeyIsOfferedAsTheDisplaysLayoutNamesItNow)
{
    StartCase(true);
    g_Engine.modeKey = true;
    g_Engine.hangulMode = false;
    Type("Ra1");
    ServeUntil("a1", {'A', '1'}, 5s);
    ASSERT_EQ(Text(g_First), "a1") << "the right Alt key under us";
    ASSERT_TRUE(SetLayout("kr", "kr104"));
    Serve();
    Type("Ra2");
    ServeUntil("a1가2", {'A', '1', '2'}, 5s);
    ASSERT_EQ(Text(g_First), "a1가2") << "the right Alt key under kr(kr104)";
    ASSERT_TRUE(SetLayout("us"));
    Serve();
    Type("Rb3");
    ServeUntil("a1가2나3", {'A', '1', '2', '3'}, 5s);
    EXPECT_EQ(Text(g_First), "a1가2나3") << "the right Alt key under us again";
    EXPECT_EQ(g_Keys, (std::vector<UINT>{'A', '1', '2', '3'}));
}

}  // namespace
