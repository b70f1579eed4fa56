// ibus-daemon restarted while keys are typed, found through the address file it writes as in a
// desktop session: keys typed while it is away go on as typed, and once it is back (at a new
// address) Hangul composes again. A program of its own: the window layer takes ibus once, when the
// video starts, and this test ends the daemon it took.
#include "ibus/ibus_fixture.h"

namespace {

using namespace ibus_test;
using namespace std::chrono_literals;

class IbusRestartTest : public IbusInputTest {
protected:
    static void SetUpTestSuite()
    {
        s_byAddressFile = true;
        IbusInputTest::SetUpTestSuite();
    }
};

TEST_F(IbusRestartTest, HangulComposesAgainOnceTheDaemonIsBack)
{
    StartCase(true);
    Type("a1b");
    ServeUntil("가1나", {'1'}, 5s);
    ASSERT_EQ(Text(g_First), "가1나");
    // The daemon ends with 나 shown: it stays where it stands, and a key typed while the daemon
    // is away is typed as it is.
    EndDaemon();
    Serve();
    Type("2");
    ServeUntil("가1나2", {'1', '2'}, 5s);
    ASSERT_EQ(Text(g_First), "가1나2") << "a key typed while the daemon is away";
    StartDaemon();
    ServeUntil([] { return ibus_bus_is_connected(s_bus) != FALSE; }, 10s);
    ASSERT_TRUE(ibus_bus_is_connected(s_bus)) << "the restarted daemon was not found";
    RegisterEngine();
    ChooseEngine();
    ASSERT_NE(g_Engine.engine, nullptr) << "the test engine was not started again";
    Type("b3c4");
    ServeUntil("가1나2나3다4", {'1', '2', '3', '4'}, 5s);
    EXPECT_EQ(Text(g_First), "가1나2나3다4");
    EXPECT_EQ(g_Keys, (std::vector<UINT>{'1', '2', '3', '4'}));
}

}  // namespace
