// The dev server program's log file: a second play-mode server started on a port the first one
// holds fails with its reason on the terminal and leaves the running server's log as it was; the
// first one keeps logging into it until it is stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ByteBuilder.h"
#include "loopback_client.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The dev server program with its arguments, its standard output and error going to a file.
class Program {
public:
    Program(const std::vector<std::string>& args, const fs::path& terminal)
    {
        std::vector<std::string> all{CX_DEVSERVER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, terminal.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_pid > 0; }
    void Terminate() const { kill(m_pid, SIGTERM); }
    // The exit code once the program has ended within the bound (nullopt: still running, or
    // ended by a signal).
    std::optional<int> Exit(std::chrono::milliseconds bound = 10000ms)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!m_status && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(20ms);
        }
        if (!m_status || !WIFEXITED(*m_status))
            return std::nullopt;
        return WEXITSTATUS(*m_status);
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Waits until the file holds the text (false after the bound).
bool WaitForText(const fs::path& path, const std::string& text)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

class ProgramLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("devserver_log_" + std::to_string(getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(ProgramLogTest, ASecondServerOnATakenPortLeavesTheRunningOnesLogAlone)
{
    const fs::path log = m_folder / "devserver.log";
    const std::string address = "127.0.0.71";
    Program first({"--play", "--address", address, "--port", "0", "--log", log.string()},
                  m_folder / "first.out");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForText(log, "play mode on " + address + " port ")) << ReadFile(log);
    const std::string listening = ReadFile(log);
    const size_t at = listening.find(" port ") + 6;
    const std::string port = listening.substr(at, listening.find('\n', at) - at);
    // The terminal's line follows the log's: at load it may come a moment later.
    WaitForText(m_folder / "first.out", "\n");
    EXPECT_EQ(ReadFile(m_folder / "first.out"),
              listening.substr(0, listening.size() - 1) + " (log: " + log.string() + ")\n")
        << "the terminal gets only the line that says it listens";

    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"play mode", {"--play", "--address", address, "--port", port, "--log", log.string()}},
        {"script mode", {"--address", address, "--port", port, "--log", log.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program second(c.args, m_folder / "second.out");
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.Exit(), 2);
        EXPECT_NE(ReadFile(m_folder / "second.out"), "") << "the reason, on the terminal";
        EXPECT_EQ(ReadFile(log), listening);
    }

    // The first server still logs into the same file, and ends it when stopped.
    devserver_test::LoopbackClient client(static_cast<uint16_t>(std::stoi(port)), address.c_str());
    client.Send(devserver::Frame(devserver::ByteBuilder().U16(1001).F32(1.0f).Take()));
    ASSERT_TRUE(client.Read(8).has_value());
    first.Terminate();
    EXPECT_EQ(first.Exit(), 0);
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.rfind(listening, 0), 0u) << text;
    EXPECT_NE(text.find("1001"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 8), "stopped\n") << text;
}

}  // namespace
