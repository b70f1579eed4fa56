// The steps held for a fresh input context, their wait and their replay.

#include "platform/held_steps.h"

// Holds steps for an input context on its way, behind one GLib timeout started by the first Hold.
// The wait ends at the timeout, which calls Release to answer the held keys "not taken", or at
// ReplayTo, which sends each step to the backend in order. Both stop the timer and empty the queue
// first.
void platform::im::HeldSteps::StopTimer()
{
    if (timer_) {
        g_source_remove(timer_);
        timer_ = 0;
    }
}

void platform::im::HeldSteps::Release()
{
    StopTimer();
    // Emptied before walking, so anything the sink does in turn cannot change the list being
    // walked.
    std::deque<HeldStep> held;
    held.swap(held_);
    for (const HeldStep& step : held)
        if (step.kind == HeldStep::Key && sink_.answered)
            sink_.answered(step.ticket, false);
}

gboolean platform::im::HeldSteps::OnHoldOver(gpointer self)
{
    auto* steps = static_cast<HeldSteps*>(self);
    // The source ends by returning G_SOURCE_REMOVE, so its id is cleared here and not removed
    // again in StopTimer.
    steps->timer_ = 0;
    steps->Release();
    return G_SOURCE_REMOVE;
}

bool platform::im::HeldSteps::Hold(const HeldStep& step, bool onItsWay)
{
    if (!onItsWay)
        return false;
    // At 64 held steps, the held ones are let go, and this step starts a fresh wait and timer.
    if (held_.size() >= kHeldMax)
        Release();
    if (!timer_)
        timer_ = g_timeout_add(kKeyAnswerMs, &OnHoldOver, this);
    held_.push_back(step);
    return true;
}

void platform::im::HeldSteps::ReplayTo(const Backend& backend)
{
    StopTimer();
    std::deque<HeldStep> held;
    held.swap(held_);
    for (const HeldStep& step : held) {
        if (step.kind == HeldStep::Key)
            backend.offerKey(step.keysym, step.keycode, step.state, step.ticket);
        else if (step.kind == HeldStep::Reset)
            backend.reset();
        else
            backend.focusOut();
    }
}
