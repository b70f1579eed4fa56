// The input method the environment names, driven over its bus: the calls go to ibus_input.cpp or
// fcitx_input.cpp, whichever was opened.

#include "platform/input_method.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "platform/fcitx_input.h"
#include "platform/ibus_input.h"

namespace {

enum class Named { Ibus, Fcitx, Other };

bool IsSet(const char* variable)
{
    const char* v = std::getenv(variable);
    return v && *v;
}

Named NameOf(const char* module)
{
    if (std::strcmp(module, "ibus") == 0)
        return Named::Ibus;
    if (std::strcmp(module, "fcitx") == 0)
        return Named::Fcitx;
    return Named::Other;
}

// SDL_IM_MODULE when set, else XMODIFIERS ("@im=ibus", "@im=fcitx"), else GTK_IM_MODULE when
// set, else ibus (as SDL takes it).
Named NamedByEnvironment()
{
    if (IsSet("SDL_IM_MODULE"))
        return NameOf(std::getenv("SDL_IM_MODULE"));
    if (const char* x = std::getenv("XMODIFIERS"); x && std::strstr(x, "@im=")) {
        if (std::strstr(x, "@im=ibus"))
            return Named::Ibus;
        if (std::strstr(x, "@im=fcitx"))
            return Named::Fcitx;
    }
    if (IsSet("GTK_IM_MODULE"))
        return NameOf(std::getenv("GTK_IM_MODULE"));
    return Named::Ibus;
}

Named g_open = Named::Other;  // Other: none open

}  // namespace

bool platform::im::Open(const Sink& sink)
{
    Close();
    const Named named = NamedByEnvironment();
    if (named == Named::Ibus && platform::ibus::Open(sink))
        g_open = Named::Ibus;
    else if (named == Named::Fcitx && platform::fcitx::Open(sink))
        g_open = Named::Fcitx;
    return g_open != Named::Other;
}

bool platform::im::IsOpen()
{
    switch (g_open) {
    case Named::Ibus:
        return platform::ibus::IsOpen();
    case Named::Fcitx:
        return platform::fcitx::IsOpen();
    default:
        return false;
    }
}

void platform::im::Close()
{
    if (g_open == Named::Ibus)
        platform::ibus::Close();
    else if (g_open == Named::Fcitx)
        platform::fcitx::Close();
    g_open = Named::Other;
}

void platform::im::FocusIn()
{
    if (g_open == Named::Ibus)
        platform::ibus::FocusIn();
    else if (g_open == Named::Fcitx)
        platform::fcitx::FocusIn();
}

void platform::im::FocusOut()
{
    if (g_open == Named::Ibus)
        platform::ibus::FocusOut();
    else if (g_open == Named::Fcitx)
        platform::fcitx::FocusOut();
}

void platform::im::Reset()
{
    if (g_open == Named::Ibus)
        platform::ibus::Reset();
    else if (g_open == Named::Fcitx)
        platform::fcitx::Reset();
}

void platform::im::OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket)
{
    if (g_open == Named::Ibus)
        platform::ibus::OfferKey(keysym, keycode, state, ticket);
    else if (g_open == Named::Fcitx)
        platform::fcitx::OfferKey(keysym, keycode, state, ticket);
}

// Both input methods' buses run on GLib's default main context.
void platform::im::Pump()
{
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}
