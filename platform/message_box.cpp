// The native message box over SDL's simple message box.
// Stands in for: MessageBoxA (OK only).
// Not here: icons, button sets, modality flags.

#include "platform/message_box.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/window_sdl.h"

namespace {

std::atomic<platform::MessageBoxHook> g_hook{nullptr};

// Under X11, SDL shows the box from a forked copy of the program that waits for the click. A copy
// of a program ended by a signal would stay on screen, or stuck in what the other threads held at
// the fork: the copy made while this thread shows a box is ended with the program.
thread_local bool t_showingBox = false;
thread_local pid_t t_program = 0;

void EndBoxCopyWithProgram()
{
    if (!t_showingBox)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program ended between the fork and the line above: no signal comes.
    if (getppid() != t_program)
        _exit(1);
}

}  // namespace

void platform::SetMessageBoxHook(MessageBoxHook hook)
{
    g_hook = hook;
}

int platform::MessageBox(HWND owner, const char* text, const char* caption, uint32_t type)
{
    const std::string utf8Text = platform::Cp949ToUtf8(text ? text : "");
    const std::string utf8Caption = platform::Cp949ToUtf8(caption ? caption : "");
    // One line, which says it is a box (the end-to-end runs look for it).
    std::string line = utf8Text;
    for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 3))
        line.replace(at, 1, " / ");
    std::fprintf(stderr, "message box [%s]: %s\n", utf8Caption.c_str(), line.c_str());
    if (platform::MessageBoxHook hook = g_hook.load())
        return hook(text, caption, type);
    static std::once_flag watched;
    std::call_once(watched, [] { pthread_atfork(nullptr, nullptr, &EndBoxCopyWithProgram); });
    // Fails at once when no video driver can show a box (no display): the text went to stderr.
    t_program = getpid();
    t_showingBox = true;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Caption.c_str(), utf8Text.c_str(),
                             owner ? platform::GetSdlWindow(owner) : nullptr);
    t_showingBox = false;
    return IDOK;
}
