// The desktop's ibus input method over libibus: one input context, its signals and its key answers,
// run from the message pump on the default GLib main context.

#include "platform/ibus_input.h"

#include <ibus.h>

#include <algorithm>
#include <deque>

#include "platform/held_steps.h"

namespace {

using platform::im::HeldStep;
using platform::im::kKeyAnswerMs;

struct IbusState {
    IBusBus* bus = nullptr;
    IBusInputContext* context = nullptr;
    GCancellable* creating = nullptr;  // a fresh input context on its way
    platform::im::Sink sink{};
    bool focused = false;
    std::string preedit;  // the text ibus last gave to show
    bool preeditVisible = false;
    std::deque<uint64_t> waiting;  // keys offered to the context and not answered, oldest first
    platform::im::HeldSteps held{sink};  // for the fresh context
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

// Every key still waiting is answered "not taken", oldest first.
void AnswerWaiting()
{
    auto& st = I();
    std::deque<uint64_t> waiting;
    waiting.swap(st.waiting);
    for (uint64_t ticket : waiting)
        if (st.sink.answered)
            st.sink.answered(ticket, false);
}

void DropContext()
{
    auto& st = I();
    if (st.context) {
        g_signal_handlers_disconnect_matched(st.context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                             nullptr, nullptr);
        ibus_proxy_destroy(IBUS_PROXY(st.context));
        g_object_unref(st.context);
        st.context = nullptr;
    }
    st.focused = false;
    st.preedit.clear();
    st.preeditVisible = false;
}

void TakeContext(IBusInputContext* context)
{
    auto& st = I();
    st.context = context;
    ibus_input_context_set_capabilities(context, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS);
    g_signal_connect(context, "commit-text", G_CALLBACK(OnCommit), nullptr);
    g_signal_connect(context, "update-preedit-text", G_CALLBACK(OnUpdatePreedit), nullptr);
    g_signal_connect(context, "show-preedit-text", G_CALLBACK(OnShowPreedit), nullptr);
    g_signal_connect(context, "hide-preedit-text", G_CALLBACK(OnHidePreedit), nullptr);
    g_signal_connect(context, "forward-key-event", G_CALLBACK(OnForwardKey), nullptr);
}

void OnContextCreated(GObject* source, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    IBusInputContext* context =
        ibus_bus_create_input_context_async_finish(IBUS_BUS(source), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    if (cancelled)
        return;  // closed meanwhile
    auto& st = I();
    g_clear_object(&st.creating);
    if (!context) {
        st.held.Release();
        return;
    }
    TakeContext(context);
    // What waited for it goes to it now, in the order the program asked.
    st.held.ReplayTo(platform::ibus::kBackend);
}

// Asks the daemon for a fresh input context; keys wait for it a while (Hold).
void CreateContext()
{
    auto& st = I();
    if (st.creating || !st.bus || !ibus_bus_is_connected(st.bus))
        return;
    st.creating = g_cancellable_new();
    ibus_bus_create_input_context_async(st.bus, "client", -1, st.creating, &OnContextCreated,
                                        nullptr);
}

// The input method did not answer a key in time (a stalled daemon) or the bus failed. The keys
// waiting go to the program now, and the context is given up for a fresh one: what the daemon does
// with those keys when it resumes (forwards them, commits them) would type them a second time.
void StartAfresh()
{
    auto& st = I();
    DropContext();
    if (st.sink.contextGivenUp)
        st.sink.contextGivenUp();
    AnswerWaiting();
    CreateContext();
}

// The daemon went away (ended, or restarted): its input context went with it. What it showed
// stays where it stands, the keys waiting go on as typed, and keys typed until a daemon is back
// are not offered (IsOpen).
void OnDaemonGone(IBusBus*, gpointer)
{
    auto& st = I();
    if (st.creating) {
        g_cancellable_cancel(st.creating);
        g_clear_object(&st.creating);
    }
    DropContext();
    if (st.sink.contextGivenUp)
        st.sink.contextGivenUp();
    AnswerWaiting();
    st.held.Release();
}

// A daemon answers again (libibus connects the bus anew once the daemon's address file is
// written): a fresh input context, which the keys typed from now on wait for.
void OnDaemonBack(IBusBus*, gpointer)
{
    DropContext();
    CreateContext();
}

void OnKeyAnswer(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    const gboolean taken = ibus_input_context_process_key_event_async_finish(
        IBUS_INPUT_CONTEXT(source), result, &error);
    if (error)
        g_error_free(error);
    auto& st = I();
    const auto ticket = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    const auto it = std::find(st.waiting.begin(), st.waiting.end(), ticket);
    // A key of a context given up: answered already.
    if (it == st.waiting.end())
        return;
    if (error) {
        StartAfresh();
        return;
    }
    st.waiting.erase(it);
    if (st.sink.answered)
        st.sink.answered(ticket, taken != FALSE);
}

void Close();

bool Open(const platform::im::Sink& sink)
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
    IBusInputContext* context = ibus_bus_create_input_context(st.bus, "client");
    if (!context) {
        Close();
        return false;
    }
    st.sink = sink;
    TakeContext(context);
    g_signal_connect(st.bus, "disconnected", G_CALLBACK(OnDaemonGone), nullptr);
    g_signal_connect(st.bus, "connected", G_CALLBACK(OnDaemonBack), nullptr);
    return true;
}

bool IsOpen()
{
    auto& st = I();
    return st.bus && ibus_bus_is_connected(st.bus);
}

void Close()
{
    auto& st = I();
    if (st.creating) {
        g_cancellable_cancel(st.creating);
        g_clear_object(&st.creating);
    }
    // Keys still waiting for an answer get theirs now, while the sink is known.
    AnswerWaiting();
    st.held.Release();
    DropContext();
    if (st.bus) {
        g_signal_handlers_disconnect_by_func(st.bus, reinterpret_cast<gpointer>(&OnDaemonGone),
                                             nullptr);
        g_signal_handlers_disconnect_by_func(st.bus, reinterpret_cast<gpointer>(&OnDaemonBack),
                                             nullptr);
        g_object_unref(st.bus);
        st.bus = nullptr;
    }
    // What the bus still had for this side runs now (and finds nothing waiting).
    platform::im::Pump();
    st.sink = platform::im::Sink{};
}

void FocusIn()
{
    auto& st = I();
    if (!st.context || st.focused)
        return;
    ibus_input_context_focus_in(st.context);
    st.focused = true;
}

void FocusOut()
{
    auto& st = I();
    if (!st.held.Empty() && st.held.Hold({HeldStep::FocusOut}, st.creating != nullptr))
        return;
    if (!st.context || !st.focused)
        return;
    ibus_input_context_focus_out(st.context);
    st.focused = false;
}

void Reset()
{
    if (!I().held.Empty() && I().held.Hold({HeldStep::Reset}, I().creating != nullptr))
        return;
    if (I().context)
        ibus_input_context_reset(I().context);
}

void OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket)
{
    auto& st = I();
    if (!st.context || !IsOpen()) {
        // No context yet after one was given up (or asking for it failed): asked for again. The
        // key waits for it a while, to reach it in the order typed.
        CreateContext();
        if (st.held.Hold({HeldStep::Key, keysym, keycode, state, ticket}, st.creating != nullptr))
            return;
        if (st.sink.answered)
            st.sink.answered(ticket, false);
        return;
    }
    // ibus ignores the keys of a context without the focus.
    FocusIn();
    st.waiting.push_back(ticket);
    ibus_input_context_process_key_event_async(
        st.context, keysym, keycode, state, kKeyAnswerMs, nullptr, &OnKeyAnswer,
        reinterpret_cast<gpointer>(static_cast<uintptr_t>(ticket)));
}

}  // namespace

const platform::im::Backend platform::ibus::kBackend = {
    &Open, &IsOpen, &Close, &FocusIn, &FocusOut, &Reset, &OfferKey,
};
