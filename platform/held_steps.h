// What the program asks of an input context while a fresh one is on its way (keys, resets, focus
// losses), held in that order for the fresh context, for both input methods (ibus_input.cpp,
// fcitx_input.cpp). A held step reaches the fresh context through the input method's own calls.
// Not here: asking for the fresh context, and telling when one is on its way (the input methods).
#pragma once

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/input_method.h"

namespace platform::im {

// How long a key waits for the input method's answer, and a key typed while a fresh input context
// is on its way waits for that context.
constexpr int kKeyAnswerMs = 2000;

struct HeldStep {
    enum Kind { Key, Reset, FocusOut } kind = Key;
    uint32_t keysym = 0;
    uint32_t keycode = 0;
    uint32_t state = 0;
    uint64_t ticket = 0;
};

class HeldSteps {
public:
    // Held keys let go unreplayed are answered through the sink (not taken).
    explicit HeldSteps(const Sink& sink) : sink_(sink) {}
    HeldSteps(const HeldSteps&) = delete;
    HeldSteps& operator=(const HeldSteps&) = delete;

    bool Empty() const { return held_.empty(); }
    // Keeps a step for the fresh context on its way (onItsWay); false when none is on its way. A
    // step that finds the wait full (or run out) starts a new one: the keys held go on as they are
    // first.
    bool Hold(const HeldStep& step, bool onItsWay);
    // The keys held are answered "not taken", oldest first, and the rest dropped.
    void Release();
    // What waited goes to the fresh context now, in the order the program asked.
    void ReplayTo(const Backend& backend);

private:
    static gboolean OnHoldOver(gpointer self);
    void StopTimer();

    // How many keys (and resets and focus losses among them) wait for a fresh context at most.
    static constexpr size_t kHeldMax = 64;

    const Sink& sink_;
    std::deque<HeldStep> held_;  // oldest first
    guint timer_ = 0;            // the end of the held keys' wait
};

}  // namespace platform::im
