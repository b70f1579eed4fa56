// The desktop's ibus input method over libibus: one input context, its signals and its key answers,
// run from the message pump on the default GLib main context.

#include "platform/ibus_input.h"

#include <ibus.h>

#include <cstdlib>
#include <cstring>

namespace {

struct IbusState {
    IBusBus* bus = nullptr;
    IBusInputContext* context = nullptr;
    platform::ibus::Sink sink{};
    bool focused = false;
    std::string preedit;  // the text ibus last gave to show
    bool preeditVisible = false;
};

IbusState& I()
{
    static IbusState state;
    return state;
}

void ShowPreedit()
{
    auto& st = I();
    if (st.sink.preedit)
        st.sink.preedit(st.preeditVisible ? st.preedit : std::string());
}

void OnCommit(IBusInputContext*, IBusText* text, gpointer)
{
    auto& st = I();
    const char* utf8 = text ? ibus_text_get_text(text) : nullptr;
    if (st.sink.commit && utf8 && *utf8)
        st.sink.commit(utf8);
}

void OnUpdatePreedit(IBusInputContext*, IBusText* text, guint, gboolean visible, gpointer)
{
    auto& st = I();
    const char* utf8 = text ? ibus_text_get_text(text) : nullptr;
    st.preedit = utf8 ? utf8 : "";
    st.preeditVisible = visible != FALSE;
    ShowPreedit();
}

void OnShowPreedit(IBusInputContext*, gpointer)
{
    I().preeditVisible = true;
    ShowPreedit();
}

void OnHidePreedit(IBusInputContext*, gpointer)
{
    I().preeditVisible = false;
    ShowPreedit();
}

void OnForwardKey(IBusInputContext*, guint keyval, guint keycode, guint state, gpointer)
{
    auto& st = I();
    if (st.sink.forward)
        st.sink.forward(keyval, keycode, state);
}

void OnKeyAnswer(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    const gboolean taken = ibus_input_context_process_key_event_async_finish(
        IBUS_INPUT_CONTEXT(source), result, &error);
    if (error)
        g_error_free(error);
    auto& st = I();
    if (st.sink.answered)
        st.sink.answered(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data)),
                         error == nullptr && taken != FALSE);
}

bool Names(const char* variable, const char* value)
{
    const char* v = std::getenv(variable);
    return v && std::strcmp(v, value) == 0;
}

bool IsSet(const char* variable)
{
    const char* v = std::getenv(variable);
    return v && *v;
}

}  // namespace

bool platform::ibus::Wanted()
{
    if (IsSet("SDL_IM_MODULE"))
        return Names("SDL_IM_MODULE", "ibus");
    if (const char* x = std::getenv("XMODIFIERS"); x && std::strstr(x, "@im=")) {
        if (std::strstr(x, "@im=ibus"))
            return true;
        if (std::strstr(x, "@im=fcitx"))
            return false;
    }
    if (IsSet("GTK_IM_MODULE"))
        return Names("GTK_IM_MODULE", "ibus");
    return true;
}

bool platform::ibus::Open(const Sink& sink)
{
    Close();
    auto& st = I();
    ibus_init();
    // No address (no IBUS_ADDRESS, no daemon for this display): nothing to connect to, and no
    // watch on ibus's folder for one that may come.
    if (!ibus_get_address())
        return false;
    st.bus = ibus_bus_new();
    if (!st.bus || !ibus_bus_is_connected(st.bus)) {
        Close();
        return false;
    }
    st.context = ibus_bus_create_input_context(st.bus, "client");
    if (!st.context) {
        Close();
        return false;
    }
    st.sink = sink;
    ibus_input_context_set_capabilities(st.context, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS);
    g_signal_connect(st.context, "commit-text", G_CALLBACK(OnCommit), nullptr);
    g_signal_connect(st.context, "update-preedit-text", G_CALLBACK(OnUpdatePreedit), nullptr);
    g_signal_connect(st.context, "show-preedit-text", G_CALLBACK(OnShowPreedit), nullptr);
    g_signal_connect(st.context, "hide-preedit-text", G_CALLBACK(OnHidePreedit), nullptr);
    g_signal_connect(st.context, "forward-key-event", G_CALLBACK(OnForwardKey), nullptr);
    return true;
}

bool platform::ibus::IsOpen()
{
    auto& st = I();
    return st.context && st.bus && ibus_bus_is_connected(st.bus);
}

std::string platform::ibus::Address()
{
    if (!IsOpen())
        return {};
    const gchar* address = ibus_get_address();
    return address ? address : "";
}

void platform::ibus::Close()
{
    auto& st = I();
    if (st.context) {
        g_signal_handlers_disconnect_matched(st.context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                             nullptr, nullptr);
        ibus_proxy_destroy(IBUS_PROXY(st.context));
        g_object_unref(st.context);
        st.context = nullptr;
    }
    if (st.bus) {
        g_object_unref(st.bus);
        st.bus = nullptr;
    }
    // Keys still waiting for an answer get theirs (an error) now, while the sink is known.
    Pump();
    st.sink = Sink{};
    st.focused = false;
    st.preedit.clear();
    st.preeditVisible = false;
}

void platform::ibus::FocusIn()
{
    auto& st = I();
    if (!IsOpen() || st.focused)
        return;
    ibus_input_context_focus_in(st.context);
    st.focused = true;
}

void platform::ibus::FocusOut()
{
    auto& st = I();
    if (!IsOpen() || !st.focused)
        return;
    ibus_input_context_focus_out(st.context);
    st.focused = false;
}

void platform::ibus::Reset()
{
    if (IsOpen())
        ibus_input_context_reset(I().context);
}

void platform::ibus::OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket)
{
    auto& st = I();
    if (!IsOpen()) {
        if (st.sink.answered)
            st.sink.answered(ticket, false);
        return;
    }
    // ibus ignores the keys of a context without the focus.
    FocusIn();
    ibus_input_context_process_key_event_async(
        st.context, keysym, keycode, state, 2000, nullptr, &OnKeyAnswer,
        reinterpret_cast<gpointer>(static_cast<uintptr_t>(ticket)));
}

void platform::ibus::Pump()
{
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}
