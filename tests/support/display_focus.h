#pragma once
// Tests share one virtual display: other test programs' windows come and go and take the display's
// keyboard focus, and SDL reports that to this program's window at any moment. A test that pushes
// its own window focus events (and Hangul compositions, which a focus loss ends) keeps the
// display's focus changes out while it runs.

#include <SDL2/SDL.h>

class IgnoreDisplayFocus {
public:
    IgnoreDisplayFocus() { SDL_SetEventFilter(&Filter, nullptr); }
    ~IgnoreDisplayFocus() { SDL_SetEventFilter(nullptr, nullptr); }
    IgnoreDisplayFocus(const IgnoreDisplayFocus&) = delete;
    IgnoreDisplayFocus& operator=(const IgnoreDisplayFocus&) = delete;

private:
    static int Filter(void*, SDL_Event* e)
    {
        return !(e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED));
    }
};
