// Placing the window under a window manager.
// Stands in for: the part of MoveWindow, SetWindowLong (styles) and ShowWindow that Windows does
//   itself with its own shell: without a window manager (Xvfb) the geometry asked for is applied
//   directly and reported synchronously; under one, a frameless window over the whole display
//   takes the manager's full-screen state where the manager takes it, and any other window (a
//   full-screen one too, where it does not) is put where it was asked to go once the manager has
//   framed it. A manager that starts, ends or frames the window anew gets it placed again.
// Not here: what the display says of the manager (window_manager.cpp), the window calls
//   themselves (window.cpp).

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window_internal.h"
#include "platform/window_manager.h"

namespace platform::windowing {

namespace {

// The window is to stand at the client rectangle `c`: reports of other places are answered for a
// while (see PlacingAnswers).
void StartPlacing(PlatformWindow& w, const RECT& c)
{
    w.wanted = c;
    w.placing = true;
    w.placingSince = w.placeAskedAt = SDL_GetTicks();
    w.placeTries = 0;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The frame SDL asks for: the window style's border and resizing edge, or none (the window covers
// the display itself).
void SetSdlFrame(PlatformWindow& w, bool fromStyle)
{
    const bool border = fromStyle && (w.style & WS_CAPTION) == WS_CAPTION;
    const bool edge = fromStyle && (w.style & WS_THICKFRAME);
    SDL_SetWindowBordered(w.sdl, border ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w.sdl, edge ? SDL_TRUE : SDL_FALSE);
}

// The manager has answered the last request: it reported a place, or moved the window (a move SDL
// saw itself while asking is reported to no one).
bool Answered(PlatformWindow& w)
{
    RECT real;
    return w.reports != w.reportsAtAsk ||
           (platform::RealWindowRect(w.sdl, &real) && !SameRect(real, w.placedFrom));
}

bool AtWanted(PlatformWindow& w)
{
    RECT real;
    return platform::RealWindowRect(w.sdl, &real) && SameRect(real, w.wanted);
}

// The placing period is over: a while has passed since it started, and the window stands where
// it was wanted, or has been asked for it often enough, or the manager has left its last request
// unanswered as long. A program busy for seconds between pumps still sees the manager's answer to
// its last request and asks again where that is off.
bool PlacingOver(PlatformWindow& w, uint32_t now)
{
    return now - w.placingSince > kPlacingMs &&
           (AtWanted(w) || w.placeTries >= kPlaceTries ||
            (now - w.placeAskedAt > kPlacingMs && !Answered(w)));
}

void RequestPlace(PlatformWindow& w)
{
    w.placeAskedAt = SDL_GetTicks();
    w.reportsAtAsk = w.reports;
    // A frame the manager publishes, SDL allows for itself.
    if (platform::WindowFrameKnown(w.sdl))
        w.shift = POINT{0, 0};
    if (!platform::RealWindowRect(w.sdl, &w.placedFrom))
        w.placedFrom = RECT{};
    // SDL moves a window it resizes to the place it last saw it at, which under a manager that
    // publishes no frame puts the frame where the window stood: the size goes first, and only
    // when it changes, so that the place asked for is the manager's last request.
    const int width = std::max(1, w.wanted.right - w.wanted.left);
    const int height = std::max(1, w.wanted.bottom - w.wanted.top);
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(w.sdl, &sdlWidth, &sdlHeight);
    if (sdlWidth != width || sdlHeight != height)
        SDL_SetWindowSize(w.sdl, width, height);
    if (w.managed)
        SDL_SetWindowPosition(w.sdl, w.wanted.left + w.shift.x, w.wanted.top + w.shift.y);
    else
        platform::MoveUnmanaged(w.sdl, w.wanted.left, w.wanted.top);
}

RECT Desktop()
{
    QueryDesktop();
    return RECT{0, 0, S().desktopW, S().desktopH};
}

// The window's client rectangle as the application has it follows a report of the window's size
// or place from the window manager.
void TakeSize(PlatformWindow& w, int width, int height)
{
    const RECT c = ClientOf(w);
    if (width == c.right - c.left && height == c.bottom - c.top)
        return;
    w.rect.right += width - (c.right - c.left);
    w.rect.bottom += height - (c.bottom - c.top);
    QueueInput(&w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void TakeMove(PlatformWindow& w, int x, int y)
{
    const RECT c = ClientOf(w);
    if (x == c.left && y == c.top)
        return;
    const int dx = x - c.left;
    const int dy = y - c.top;
    w.rect.left += dx;
    w.rect.right += dx;
    w.rect.top += dy;
    w.rect.bottom += dy;
    QueueInput(&w, WM_MOVE, 0, MAKELPARAM(x, y));
}

// Placing is over: the place the manager gave, whatever it is, is the window's (the reports
// swallowed while placing may have been its last word).
void EndPlacing(PlatformWindow& w)
{
    w.placing = false;
    RECT real;
    if (!platform::RealWindowRect(w.sdl, &real))
        return;
    TakeMove(w, real.left, real.top);
    TakeSize(w, real.right - real.left, real.bottom - real.top);
}

// A window manager's report of the window's place while the window is in its full-screen state or
// being put somewhere: true when the report is the manager's own doing and changes nothing here.
// A place other than the one wanted is asked for again (the manager reports the frame it put
// around the window before or with such a move, so the next request lands); when the tries are
// spent, the place the manager chose is taken. After the placing period a move is the manager's
// or the player's (a drag, the maximise box).
bool PlacingAnswers(PlatformWindow& w)
{
    ++w.reports;
    // Before a place asked for is asked of the manager, its reports are of an older place (or
    // of its framing a window it has just taken).
    if (w.managedFullScreen || w.placePending)
        return true;
    if (!w.placing)
        return false;
    if (PlacingOver(w, SDL_GetTicks())) {
        w.placing = false;
        return false;
    }
    if (AtWanted(w))
        return true;
    if (w.placeTries >= kPlaceTries) {
        w.placing = false;
        return false;
    }
    // Off by a frame the manager does not publish: asked again once it has answered (KeepPlacing).
    if (!platform::WindowFrameKnown(w.sdl))
        return true;
    ++w.placeTries;
    RequestPlace(w);
    return true;
}

// The frameless window covers the display itself, as any other place.
void CoverDisplay(PlatformWindow& w)
{
    SetSdlFrame(w, false);
    StartPlacing(w, Desktop());
    RequestPlace(w);
}

// A manager that says it takes the full-screen state is given a while to cover the display with
// the window; one that has not by then does not take it, and the window covers the display itself.
// The window is looked at a few times a second, paced as the requests to place it are.
void WatchFullScreen(PlatformWindow& w, uint32_t now)
{
    if (w.fullScreenSeen || now - w.placeAskedAt < kPlaceAgainMs)
        return;
    w.placeAskedAt = now;
    RECT real;
    if (platform::RealWindowRect(w.sdl, &real) && SameRect(real, Desktop())) {
        w.fullScreenSeen = true;
        return;
    }
    if (now - w.fullScreenAskedAt <= kPlacingMs)
        return;
    w.fullScreenRefused = true;
    w.managedFullScreen = false;
    SDL_SetWindowFullscreen(w.sdl, 0);
    CoverDisplay(w);
}

// A window manager started (or took over from another) and framed the window where it chose, or
// one ended and gave it back where it chose: the window is placed again as at a mode switch (the
// places reported meanwhile are the managers' doing, not the window's), a new manager is asked
// afresh for its full-screen state, and one that ended without mapping the window leaves it to be
// mapped again. A frame that the window's own placing changes (a manager frames a window anew when
// its border goes) is no new manager. False when nothing changed.
bool ManagerChanged(PlatformWindow& w, bool managed)
{
    if (managed == w.managed && (w.placing || w.placePending || w.managedFullScreen))
        return false;
    if (w.managedFullScreen) {
        w.managedFullScreen = false;
        SDL_SetWindowFullscreen(w.sdl, 0);
    }
    w.fullScreenRefused = false;
    w.placing = false;
    w.shift = POINT{0, 0};
    if (w.style & WS_VISIBLE)
        platform::MapIfUnmapped(w.sdl);
    ApplySDLGeometry(w);
    if (!w.managed)
        StartPlacing(w, ClientOf(w));
    return true;
}

// Under a window manager, which decides where windows and their frames go: a frameless window
// over the whole display takes the manager's full-screen state where the manager takes it (it
// covers the display exactly and gives back the framed place afterwards); any other window, and
// that one under a manager without the state, is asked for at its client rectangle, and while the
// manager frames it, a report of another place is answered by asking again (see PlacingAnswers).
void PlaceManaged(PlatformWindow& w)
{
    w.placePending = false;
    const RECT c = ClientOf(w);
    const bool frameless = SameRect(c, w.rect);
    if (frameless && SameRect(c, Desktop())) {
        if (w.managedFullScreen) {
            w.placing = false;
            return;
        }
        if (!w.fullScreenRefused && platform::WindowManagerTakesFullScreen(w.sdl)) {
            w.placing = false;
            w.managedFullScreen = true;
            w.fullScreenSeen = false;
            w.fullScreenAskedAt = SDL_GetTicks();
            SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
    }
    // Back from full screen to the place it had before, the manager puts it there itself.
    const bool restored = w.managedFullScreen && SameRect(c, w.wanted);
    if (w.managedFullScreen) {
        w.managedFullScreen = false;
        SDL_SetWindowFullscreen(w.sdl, 0);
    }
    // SDL leaves a full-screen window's frame and size limits alone: they are set once it is out.
    SetSdlFrame(w, true);
    StartPlacing(w, c);
    if (!restored)
        RequestPlace(w);
}

// Once a pump while placing: a manager that put the window elsewhere without a report the window
// heard (or before its frame was known) is asked again, a few times a second at most. Where the
// manager publishes no frame, the window is asked for that much further off as it landed off the
// place wanted, once the manager has answered the last request.
void KeepPlacing(PlatformWindow& w)
{
    const uint32_t now = SDL_GetTicks();
    if (w.managedFullScreen) {
        WatchFullScreen(w, now);
        return;
    }
    if (!w.placing)
        return;
    if (PlacingOver(w, now)) {
        EndPlacing(w);
        return;
    }
    if (now - w.placeAskedAt < kPlaceAgainMs || w.placeTries >= kPlaceTries || AtWanted(w))
        return;
    // Without a manager the window lands where it is put. A manager that left the window where
    // it stood (it framed it there before it was asked) says no word: a while unanswered counts as
    // its answer.
    if (w.managed && !platform::WindowFrameKnown(w.sdl)) {
        RECT real;
        if ((!Answered(w) && now - w.placeAskedAt < kUnansweredMs) ||
            !platform::RealWindowRect(w.sdl, &real))
            return;
        w.shift.x += w.wanted.left - real.left;
        w.shift.y += w.wanted.top - real.top;
    }
    ++w.placeTries;
    RequestPlace(w);
}

// No one tells a window that a manager started or ended: X tells it its new parent (which SDL
// keeps to itself where the manager unmaps the window first), and a manager's redirect of the
// root's children tells nothing. Both are looked at a few times a second, and at once when the
// window hears of a new place or size (a manager that frames the window moves it), before that
// place is taken as the window's. True when the manager changed.
bool WatchManager(PlatformWindow& w, bool now)
{
    const uint32_t ticks = SDL_GetTicks();
    if (!w.sdl || (!now && ticks - w.holderSeenAt < kPlaceAgainMs))
        return false;
    w.holderSeenAt = ticks;
    const uint64_t holder = platform::WindowParent(w.sdl);
    const bool managed = platform::WindowManagerPlaces(w.sdl);
    if (holder == w.holder && managed == w.managed)
        return false;
    w.holder = holder;
    return ManagerChanged(w, managed);
}

}  // namespace

// A framed window the manager maximised (its maximise box) goes back where it was: the maximised
// place is no place of the window's until the application has decided what it becomes. True when
// the application is to hear of it; a manager's own full-screen state read back as maximised, or
// a frameless window, is no request.
bool TakeBackMaximise(PlatformWindow& w)
{
    if (w.managedFullScreen || (w.style & WS_CAPTION) != WS_CAPTION)
        return false;
    if (platform::WindowManagerPlaces(w.sdl))
        StartPlacing(w, ClientOf(w));
    SDL_RestoreWindow(w.sdl);
    return true;
}

// A report of the window's place (or size) from the display: the window's own unless it comes
// with a change of manager (the ending one's parting place, the new one's first) or while the
// window is being placed.
void TakeReport(PlatformWindow& w, bool move, int a, int b)
{
    const bool changed = WatchManager(w, true);
    if (PlacingAnswers(w) || changed)
        return;
    if (move)
        TakeMove(w, a, b);
    else
        TakeSize(w, a, b);
}

void ApplySDLGeometry(PlatformWindow& w)
{
    if (!w.sdl)
        return;
    w.managed = platform::WindowManagerPlaces(w.sdl);
    if (w.managed) {
        w.placePending = true;
        return;
    }
    RECT c = ClientOf(w);
    SetSdlFrame(w, true);
    // SDL puts a window it resizes back at the place it last knew: the place goes last.
    SDL_SetWindowSize(w.sdl, std::max(1, c.right - c.left), std::max(1, c.bottom - c.top));
    platform::MoveUnmanaged(w.sdl, c.left, c.top);
}

// Shows or hides the window; a manager maps it when it will.
void ShowSdl(PlatformWindow& w, bool show)
{
    if (!show) {
        w.mapAsked = false;
        platform::HideWindow(w.sdl);
    } else if (platform::ShowWindowUnwaited(w.sdl)) {
        w.mapAsked = true;
        w.mapAskedAt = SDL_GetTicks();
    }
}

// The manager mapped the window it was asked to. One of the older conventions leaves the keyboard
// where it was: the window takes it, as any window shown by SDL does there.
void Mapped(PlatformWindow& w)
{
    if (!w.mapAsked)
        return;
    w.mapAsked = false;
    if (!platform::StandardManagerRuns(w.sdl))
        SDL_SetWindowInputFocus(w.sdl);
}

void ApplySDLStyle(PlatformWindow& w)
{
    if (!w.sdl)
        return;
    SDL_SetWindowAlwaysOnTop(w.sdl, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    ShowSdl(w, (w.style & WS_VISIBLE) != 0);
    ApplySDLGeometry(w);
}

// A window just made: a window manager puts the frame, not the window, where it was asked to go.
void PlaceNewWindow(PlatformWindow& w)
{
    w.managed = platform::WindowManagerPlaces(w.sdl);
    if (w.managed)
        StartPlacing(w, ClientOf(w));
    if (w.style & WS_VISIBLE)
        ShowSdl(w, true);
    w.holder = platform::WindowParent(w.sdl);
}

// Once a pump: a manager that came or went is looked for, a manager that has not mapped the
// window is asked again (one just starting may drop the request), a place asked for is asked of
// the manager, and a window being placed is asked again where it landed off.
void KeepPlaced(PlatformWindow& w)
{
    WatchManager(w, false);
    if (w.mapAsked && SDL_GetTicks() - w.mapAskedAt >= kMapAgainMs) {
        w.mapAskedAt = SDL_GetTicks();
        platform::MapIfUnmapped(w.sdl);
    }
    if (w.placePending)
        PlaceManaged(w);
    KeepPlacing(w);
}

}  // namespace platform::windowing
