// What the window manager does with the application's window, for the window layer only.
// Stands in for: nothing of its own; Windows has no window without its shell. Under X the root
//   window tells whether a window manager runs (or none: a bare X server such as Xvfb) and which
//   of the desktop's standard requests it takes.
// Not here: the window's geometry itself (window.cpp).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/window.h"

namespace platform {

// True when a window manager decides where the SDL window and its frame go (it may put a frame
// around the window); false on an X display without one, where the geometry asked for is the
// geometry the window gets.
bool WindowManagerPlaces(SDL_Window* window);

// True when the running window manager says it takes the desktop's full-screen state (it then
// covers the display with the window itself); false for one that does not (a manager of the
// older conventions, or a small one).
bool WindowManagerTakesFullScreen(SDL_Window* window);

// True when the window manager publishes the frame it put around the window (SDL then asks for
// the frame's place so that the window lands where it was asked to go); false when a place asked
// for may land the window off by the manager's frame.
bool WindowFrameKnown(SDL_Window* window);

// The X window that holds the window now: a window manager's frame, or the root where no manager
// framed it; 0 when it cannot be read (or under another video system).
uint64_t WindowParent(SDL_Window* window);

// Shows the window without waiting for a window manager to map it: SDL_ShowWindow waits for the
// mapping without bound, and a manager that is starting, hangs or drops the request would hold
// the program for ever. Under a manager the window is mapped when the manager does so (SDL then
// reports it shown); true when it was asked of a manager so.
bool ShowWindowUnwaited(SDL_Window* window);

// Hides the window, also one whose mapping a manager has not done yet (SDL has it hidden still).
void HideWindow(SDL_Window* window);

// Asks again for the window to be mapped when it is not: a manager that ended without mapping it
// left it so. Nothing under another video system.
void MapIfUnmapped(SDL_Window* window);

// Puts the window itself at (x, y) where no window manager runs. SDL takes off the frame the last
// manager published, which a manager that ended leaves behind, and would put the window that far
// off.
void MoveUnmanaged(SDL_Window* window, int x, int y);

// True when a manager of the desktop's standard runs now (one that gives the window the keyboard
// itself when it maps it).
bool StandardManagerRuns(SDL_Window* window);

// Mouse buttons SDL still holds down that the pointer no longer does (let go while the window was
// away, over another window, after SDL gave up its hold on the pointer with the keyboard focus):
// each is let go at the window as the display would have reported it. SDL drops a press of a
// button it holds down already: without this the next click would reach the program as a release
// only.
void LetGoReleasedButtons(SDL_Window* window);

// The window's own rectangle on the screen as the display has it now (inside a frame, when there
// is one), which may differ from what SDL last asked for or was told. False when it cannot be read.
bool RealWindowRect(SDL_Window* window, RECT* rect);

}  // namespace platform
