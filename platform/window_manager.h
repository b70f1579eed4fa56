// Whether a window manager places the application's window, for the window layer only.
// Stands in for: nothing of its own; Windows has no window without its shell. Under X the root
//   window names the window manager that runs (or none: a bare X server such as Xvfb).
// Not here: the window's geometry itself (window.cpp).
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// True when a window manager decides where the SDL window and its frame go (it then honours the
// full-screen state and puts a frame around the window); false on an X display without one,
// where the geometry asked for is the geometry the window gets.
bool WindowManagerPlaces(SDL_Window* window);

}  // namespace platform
