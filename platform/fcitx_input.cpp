// The desktop's fcitx5 over GDBus: one input context, its signals and its key answers, run from
// the message pump on the default GLib main context. fcitx5 is followed by its bus name: an fcitx5
// that leaves it took the input context with it, and one that takes it gets a fresh context.

#include "platform/fcitx_input.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "platform/held_steps.h"

namespace {

constexpr const char* kName = "org.fcitx.Fcitx5";
constexpr const char* kFrontendPath = "/org/freedesktop/portal/inputmethod";
constexpr const char* kFrontend = "org.fcitx.Fcitx.InputMethod1";
constexpr const char* kContext = "org.fcitx.Fcitx.InputContext1";
// The input context shows its composition to the program (pre-edit, in segments).
constexpr guint64 kCapabilityPreedit = 1u << 1;
constexpr guint64 kCapabilityFormattedPreedit = 1u << 4;
// X keycodes are Linux input codes shifted by 8.
constexpr uint32_t kX11KeycodeOffset = 8;

using platform::im::HeldStep;
using platform::im::kKeyAnswerMs;

// A key offered to the input context and not answered.
struct WaitingKey {
    uint64_t ticket = 0;
    uint32_t keysym = 0;
    uint32_t keycode = 0;
    bool down = false;
};

struct FcitxState {
    GDBusConnection* bus = nullptr;
    guint watch = 0;                   // of fcitx5's bus name
    std::string owner;                 // the unique bus name of the fcitx5 serving now; empty: none
    std::string context;               // the input context's object path; empty: none
    std::string contextOwner;          // the fcitx5 that made it
    guint signals = 0;                 // the input context's signals, subscribed
    GCancellable* creating = nullptr;  // a fresh input context on its way
    platform::im::Sink sink{};
    bool focused = false;
    std::deque<WaitingKey> waiting;      // oldest first
    platform::im::HeldSteps held{sink};  // for the fresh context
};

FcitxState& F()
{
    static FcitxState state;
    return state;
}

// A call on the input context whose reply nobody waits for.
void Tell(const char* method, GVariant* args)
{
    auto& st = F();
    if (st.context.empty()) {
        if (args)
            g_variant_unref(g_variant_ref_sink(args));
        return;
    }
    g_dbus_connection_call(st.bus, st.contextOwner.c_str(), st.context.c_str(), kContext, method,
                           args, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                           nullptr);
}

// The segments of a formatted pre-edit, joined.
std::string PreeditText(GVariant* segments)
{
    std::string text;
    GVariantIter iter;
    g_variant_iter_init(&iter, segments);
    const gchar* part = nullptr;
    gint32 format = 0;
    while (g_variant_iter_next(&iter, "(&si)", &part, &format))
        text += part;
    return text;
}

void OnForwardKey(uint32_t keysym, uint32_t state, bool release)
{
    auto& st = F();
    if (!st.sink.forward)
        return;
    // fcitx5 names the key by its symbol: the code is that of the key it answers, when it is one.
    uint32_t keycode = 0;
    const auto it = std::find_if(st.waiting.begin(), st.waiting.end(), [&](const WaitingKey& k) {
        return k.keysym == keysym && k.down == !release;
    });
    if (it != st.waiting.end())
        keycode = it->keycode;
    st.sink.forward(keysym, keycode, state | (release ? platform::im::kReleaseMask : 0));
}

void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
              GVariant* args, gpointer)
{
    auto& st = F();
    if (std::strcmp(member, "CommitString") == 0 &&
        g_variant_is_of_type(args, G_VARIANT_TYPE("(s)"))) {
        const gchar* utf8 = nullptr;
        g_variant_get(args, "(&s)", &utf8);
        if (st.sink.commit && utf8 && *utf8)
            st.sink.commit(utf8);
    } else if (std::strcmp(member, "UpdateFormattedPreedit") == 0 &&
               g_variant_is_of_type(args, G_VARIANT_TYPE("(a(si)i)"))) {
        GVariant* segments = g_variant_get_child_value(args, 0);
        const std::string text = PreeditText(segments);
        g_variant_unref(segments);
        if (st.sink.preedit)
            st.sink.preedit(text);
    } else if (std::strcmp(member, "ForwardKey") == 0 &&
               g_variant_is_of_type(args, G_VARIANT_TYPE("(uub)"))) {
        guint32 keysym = 0;
        guint32 state = 0;
        gboolean release = FALSE;
        g_variant_get(args, "(uub)", &keysym, &state, &release);
        OnForwardKey(keysym, state, release != FALSE);
    }
}

// Every key still waiting is answered "not taken", oldest first.
void AnswerWaiting()
{
    auto& st = F();
    std::deque<WaitingKey> waiting;
    waiting.swap(st.waiting);
    for (const WaitingKey& key : waiting)
        if (st.sink.answered)
            st.sink.answered(key.ticket, false);
}

void CancelCreating()
{
    auto& st = F();
    if (st.creating) {
        g_cancellable_cancel(st.creating);
        g_clear_object(&st.creating);
    }
}

void DropContext()
{
    auto& st = F();
    if (st.signals) {
        g_dbus_connection_signal_unsubscribe(st.bus, st.signals);
        st.signals = 0;
    }
    // An fcitx5 still serving frees the context; one gone took it along.
    if (!st.context.empty() && st.contextOwner == st.owner)
        Tell("DestroyIC", nullptr);
    st.context.clear();
    st.contextOwner.clear();
    st.focused = false;
}

void TakeContext(const std::string& path)
{
    auto& st = F();
    st.context = path;
    st.contextOwner = st.owner;
    st.signals = g_dbus_connection_signal_subscribe(st.bus, st.owner.c_str(), kContext, nullptr,
                                                    path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                    &OnSignal, nullptr, nullptr);
    Tell("SetCapability", g_variant_new("(t)", kCapabilityPreedit | kCapabilityFormattedPreedit));
}

GVariant* ContextRequest()
{
    GVariantBuilder details;
    g_variant_builder_init(&details, G_VARIANT_TYPE("a(ss)"));
    g_variant_builder_add(&details, "(ss)", "program", g_get_prgname() ? g_get_prgname() : "");
    return g_variant_new("(a(ss))", &details);
}

// The path of the input context in CreateInputContext's reply.
std::string ContextPath(GVariant* reply)
{
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o@ay)", &path, nullptr);
    return path ? path : "";
}

void OnContextCreated(GObject* source, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    if (cancelled)
        return;  // closed, or that fcitx5 went away meanwhile
    auto& st = F();
    g_clear_object(&st.creating);
    if (!reply) {
        st.held.Release();
        return;
    }
    TakeContext(ContextPath(reply));
    g_variant_unref(reply);
    // What waited for it goes to it now, in the order the program asked.
    st.held.ReplayTo(platform::fcitx::kBackend);
}

// Asks the fcitx5 serving for a fresh input context; keys wait for it a while (Hold).
void CreateContext()
{
    auto& st = F();
    if (st.creating || st.owner.empty())
        return;
    st.creating = g_cancellable_new();
    g_dbus_connection_call(st.bus, st.owner.c_str(), kFrontendPath, kFrontend, "CreateInputContext",
                           ContextRequest(), G_VARIANT_TYPE("(oay)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kKeyAnswerMs, st.creating,
                           &OnContextCreated, nullptr);
}

// The input method did not answer a key in time (a stalled fcitx5) or the bus failed. The keys
// waiting go to the program now, and the context is given up for a fresh one.
void StartAfresh()
{
    auto& st = F();
    DropContext();
    if (st.sink.contextGivenUp)
        st.sink.contextGivenUp();
    AnswerWaiting();
    CreateContext();
}

// fcitx5 left its bus name (ended, or restarting): its input context went with it. What it showed
// stays where it stands, the keys waiting go on as typed, and keys typed until an fcitx5 is back
// are not offered (IsOpen).
void OnDaemonGone(GDBusConnection*, const gchar*, gpointer)
{
    auto& st = F();
    if (st.owner.empty())
        return;
    st.owner.clear();
    CancelCreating();
    const bool had = !st.context.empty();
    DropContext();
    if (had && st.sink.contextGivenUp)
        st.sink.contextGivenUp();
    AnswerWaiting();
    st.held.Release();
}

// An fcitx5 took the bus name: unless it is the one whose context is in use (the watch's first
// word), a fresh input context, which the keys typed from now on wait for.
void OnDaemonBack(GDBusConnection*, const gchar*, const gchar* owner, gpointer)
{
    auto& st = F();
    if (st.owner == owner)
        return;
    OnDaemonGone(nullptr, nullptr, nullptr);
    st.owner = owner;
    CreateContext();
}

void OnKeyAnswer(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    gboolean taken = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &taken);
        g_variant_unref(reply);
    }
    if (error)
        g_error_free(error);
    auto& st = F();
    const auto ticket = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    const auto it = std::find_if(st.waiting.begin(), st.waiting.end(),
                                 [&](const WaitingKey& k) { return k.ticket == ticket; });
    // A key of a context given up: answered already.
    if (it == st.waiting.end())
        return;
    if (!reply) {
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
    auto& st = F();
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address)
        st.bus = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    g_free(address);
    GVariant* owner = nullptr;
    if (st.bus)
        owner = g_dbus_connection_call_sync(st.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetNameOwner",
                                            g_variant_new("(s)", kName), G_VARIANT_TYPE("(s)"),
                                            G_DBUS_CALL_FLAGS_NONE, kKeyAnswerMs, nullptr, &error);
    if (owner) {
        const gchar* name = nullptr;
        g_variant_get(owner, "(&s)", &name);
        st.owner = name;
        g_variant_unref(owner);
    }
    GVariant* created = nullptr;
    if (!st.owner.empty())
        created = g_dbus_connection_call_sync(
            st.bus, st.owner.c_str(), kFrontendPath, kFrontend, "CreateInputContext",
            ContextRequest(), G_VARIANT_TYPE("(oay)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kKeyAnswerMs, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!created) {
        Close();
        return false;
    }
    st.sink = sink;
    TakeContext(ContextPath(created));
    g_variant_unref(created);
    st.watch = g_bus_watch_name_on_connection(st.bus, kName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                              &OnDaemonBack, &OnDaemonGone, nullptr, nullptr);
    return true;
}

bool IsOpen()
{
    auto& st = F();
    return st.bus && !g_dbus_connection_is_closed(st.bus) && !st.owner.empty();
}

void Close()
{
    auto& st = F();
    CancelCreating();
    // Keys still waiting for an answer get theirs now, while the sink is known.
    AnswerWaiting();
    st.held.Release();
    DropContext();
    if (st.watch) {
        g_bus_unwatch_name(st.watch);
        st.watch = 0;
    }
    st.owner.clear();
    if (st.bus) {
        g_dbus_connection_flush_sync(st.bus, nullptr, nullptr);
        g_dbus_connection_close_sync(st.bus, nullptr, nullptr);
        g_object_unref(st.bus);
        st.bus = nullptr;
    }
    // What the bus still had for this side runs now (and finds nothing waiting).
    platform::im::Pump();
    st.sink = platform::im::Sink{};
}

void FocusIn()
{
    auto& st = F();
    if (st.context.empty() || st.focused)
        return;
    Tell("FocusIn", nullptr);
    st.focused = true;
}

void FocusOut()
{
    auto& st = F();
    if (!st.held.Empty() && st.held.Hold({HeldStep::FocusOut}, st.creating != nullptr))
        return;
    if (st.context.empty() || !st.focused)
        return;
    Tell("FocusOut", nullptr);
    st.focused = false;
}

void Reset()
{
    if (!F().held.Empty() && F().held.Hold({HeldStep::Reset}, F().creating != nullptr))
        return;
    Tell("Reset", nullptr);
}

void OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket)
{
    auto& st = F();
    if (st.context.empty() || !IsOpen()) {
        // No context yet after one was given up (or asking for it failed): asked for again. The
        // key waits for it a while, to reach it in the order typed.
        CreateContext();
        if (st.held.Hold({HeldStep::Key, keysym, keycode, state, ticket}, st.creating != nullptr))
            return;
        if (st.sink.answered)
            st.sink.answered(ticket, false);
        return;
    }
    // fcitx5 leaves the keys of a context without the focus alone.
    FocusIn();
    const bool release = (state & platform::im::kReleaseMask) != 0;
    st.waiting.push_back({ticket, keysym, keycode, !release});
    g_dbus_connection_call(
        st.bus, st.contextOwner.c_str(), st.context.c_str(), kContext, "ProcessKeyEvent",
        g_variant_new("(uuubu)", keysym, keycode + kX11KeycodeOffset,
                      state & ~platform::im::kReleaseMask, release, 0u),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kKeyAnswerMs, nullptr, &OnKeyAnswer,
        reinterpret_cast<gpointer>(static_cast<uintptr_t>(ticket)));
}

}  // namespace

const platform::im::Backend platform::fcitx::kBackend = {
    &Open, &IsOpen, &Close, &FocusIn, &FocusOut, &Reset, &OfferKey,
};
