// The native message box on the display (run under a display): SDL shows it from a forked copy of
// the program, and that copy ends with the program however the program ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/message_box.h"

namespace {

// A child of the process (any of its threads'), or 0.
pid_t ChildOf(pid_t pid)
{
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        if (children >> child)
            return child;
    }
    return 0;
}

// Whether the process ended within the wait (it is this process's child, and is reaped).
bool EndsWithin(pid_t pid, std::chrono::seconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(MessageBoxTest, TheBoxGoesWithAProgramEndedByASignal)
{
    // A process whose parent ends comes to this one, so a box left behind is seen (and reaped).
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        platform::MessageBox(nullptr, "left open", "box test", MB_OK);
        _exit(0);
    }
    pid_t box = 0;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (box == 0 && std::chrono::steady_clock::now() < end) {
        if (waitpid(program, &status, WNOHANG) == program)
            break;
        box = ChildOf(program);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (box == 0) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
        FAIL() << "the box showed no process of its own (is there a display?)";
    }
    kill(program, SIGKILL);
    ASSERT_EQ(waitpid(program, &status, 0), program);
    const bool gone = EndsWithin(box, std::chrono::seconds(10));
    if (!gone) {
        kill(box, SIGKILL);
        waitpid(box, &status, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(gone) << "the box's process outlived the program that showed it";
}

}  // namespace
