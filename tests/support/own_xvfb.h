#pragma once
// An X server of the test program's own (Xvfb), for tests that take the whole display or change
// what every client of it sees (a window manager, synthetic input, the keyboard layout).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace own_xvfb {

// Ends a process group started by the test (SIGTERM: asked to end; SIGKILL: killed) and waits for
// its leader.
inline void End(pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    kill(-pid, signal);
    waitpid(pid, nullptr, 0);
}

// Starts Xvfb with one screen of the size given ("1920x1080x24"), which names the display number
// it serves on through a pipe: the display's name (":N"), and *server its process group, gone with
// the test program. An empty name for a start that ended without one (another server starting at
// the same moment took the number first; a new start picks the next free one), *server then gone.
inline std::string Start(const std::string& screen, pid_t* server)
{
    int fds[2];
    *server = -1;
    if (pipe(fds) != 0)
        return {};
    *server = fork();
    if (*server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        close(fds[0]);
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) {
        End(*server);
        *server = -1;
        return {};
    }
    return ":" + std::string(number, number + n - (number[n - 1] == '\n' ? 1 : 0));
}

}  // namespace own_xvfb
