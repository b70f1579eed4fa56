// The ibus-daemon ends (killed) while a syllable is shown: the syllable stays where it stands, as
// it does when the daemon stalls, and the keys typed around the end keep their order. A program of
// its own: the window layer takes ibus once, when the video starts, and this test ends the daemon
// it took.
#include "ibus/ibus_fixture.h"

namespace {

using namespace ibus_test;

// Whether the process has ended (gone, or a zombie waiting for its parent).
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    return !(stat >> id >> name >> state) || state == "Z";
}

TEST_F(IbusInputTest, ASyllableShownWhenTheDaemonEndsStaysWhereItStands)
{
    const pid_t daemon = DaemonPid();
    ASSERT_GT(daemon, 0) << "ibus-daemon's process not found";
    Type("ab");
    ServeUntil([] { return Text(g_First) == "가나"; }, std::chrono::seconds(5));
    ASSERT_EQ(Text(g_First), "가나") << "가 committed, 나 shown";
    // The daemon's last word: the engine, taken away as the daemon ends, hides the syllable with
    // no commit and no key answered after it. It is on its way to the program when the daemon
    // goes.
    Show(g_Engine.engine, "");
    g_dbus_connection_flush_sync(ibus_bus_get_connection(s_bus), nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // c goes to the daemon before its end, 1 after the program has seen the bus close.
    Type("c", false);
    kill(daemon, SIGKILL);
    for (int i = 0; i < 500 && !Ended(daemon); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Ended(daemon));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type("1");
    ServeUntil([] { return Text(g_First) == "가나c1"; }, std::chrono::seconds(5));
    EXPECT_EQ(Text(g_First), "가나c1");
    EXPECT_EQ(g_Keys, (std::vector<UINT>{'C', '1'}));
}

}  // namespace
