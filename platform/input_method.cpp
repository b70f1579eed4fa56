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

const platform::im::Backend* g_open = nullptr;  // none open

}  // namespace

bool platform::im::Open(const Sink& sink)
{
    Close();
    const Named named = NamedByEnvironment();
    const Backend* backend = named == Named::Ibus    ? &platform::ibus::kBackend
                             : named == Named::Fcitx ? &platform::fcitx::kBackend
                                                     : nullptr;
    if (backend && backend->open(sink))
        g_open = backend;
    return g_open != nullptr;
}

bool platform::im::IsOpen()
{
    return g_open && g_open->isOpen();
}

void platform::im::Close()
{
    if (g_open)
        g_open->close();
    g_open = nullptr;
}

void platform::im::FocusIn()
{
    if (g_open)
        g_open->focusIn();
}

void platform::im::FocusOut()
{
    if (g_open)
        g_open->focusOut();
}

void platform::im::Reset()
{
    if (g_open)
        g_open->reset();
}

void platform::im::OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket)
{
    if (g_open)
        g_open->offerKey(keysym, keycode, state, ticket);
}

// Both input methods' buses run on GLib's default main context.
void platform::im::Pump()
{
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}
