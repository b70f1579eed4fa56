// The desktop's ibus input method, driven over its own bus.
// Stands in for: the input method side of IMM32 where the desktop's input method is ibus: one
//   input context that sees every key first (process-key-event) and gives back committed text
//   (commit-text), the composition to show (update-preedit-text) and the keys it hands back to the
//   program (forward-key-event).
// Not here: what the text and keys become (window.cpp turns them into window messages), the
//   choice between this and SDL's own text input (window.cpp).
//
// Everything arrives on the UI thread, from ibus::Pump, in the order the bus delivered it.
#pragma once

#include <cstdint>
#include <string>

namespace platform::ibus {

// Key state bits as ibus takes them (X modifier masks, and the release flag).
constexpr uint32_t kShiftMask = 1u << 0;
constexpr uint32_t kLockMask = 1u << 1;
constexpr uint32_t kControlMask = 1u << 2;
constexpr uint32_t kAltMask = 1u << 3;
constexpr uint32_t kNumLockMask = 1u << 4;
constexpr uint32_t kReleaseMask = 1u << 30;

struct Sink {
    void (*commit)(const std::string& utf8);
    void (*preedit)(const std::string& utf8);  // empty: nothing is shown
    void (*forward)(uint32_t keysym, uint32_t keycode, uint32_t state);
    // The input method's answer to an offered key: taken, or left to the program. Every offered
    // key is answered once, also when the bus fails.
    void (*answered)(uint64_t ticket, bool taken);
    // The input method left a key unanswered too long, the bus failed or the daemon went away: its
    // input context is given up, with whatever it showed, and nothing more comes from it. Called
    // before the keys still waiting are answered (not taken).
    void (*contextGivenUp)();
};

// Whether the environment leaves the input method to ibus: SDL_IM_MODULE when set ("ibus"),
// else XMODIFIERS ("@im=ibus"; "@im=fcitx" names another), else GTK_IM_MODULE when set, else yes.
bool Wanted();
// Connects to the ibus of this session and display (IBUS_ADDRESS, or the address ibus-daemon
// wrote for it) and makes an input context. False when no ibus answers. A daemon that goes away
// takes the input context with it (Sink::contextGivenUp); one that comes back (libibus connects
// again as the daemon writes its address, read afresh from IBUS_ADDRESS or the file) gets a fresh
// one.
bool Open(const Sink& sink);
// Connected to a daemon. Keys offered while no input context is ready (one given up, its
// replacement not yet come) wait for the replacement a while, as resets and focus losses between
// them do, and go to it in that order; past the wait (or with none on its way) they are answered
// not taken.
bool IsOpen();
// The bus address in use (empty when closed).
std::string Address();
void Close();

void FocusIn();
void FocusOut();
// Drops the input method's composition (it may still commit what it had).
void Reset();
// Offers a key (X keysym, Linux input code, state); the answer comes through Sink::answered.
void OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket);
// Runs whatever has arrived from the bus.
void Pump();

}  // namespace platform::ibus
