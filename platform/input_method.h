// The desktop's input method driven directly over its bus: ibus (ibus_input.cpp) or fcitx5
// (fcitx_input.cpp), whichever the environment names and answers.
// Stands in for: the input method side of IMM32: one input context that sees every key first and
//   gives back committed text, the composition to show and the keys it hands back to the program.
// Not here: what the text and keys become (input_method_bridge.cpp), the choice between this and
//   SDL's own text input (input_method_bridge.cpp).
//
// Everything arrives on the UI thread, from im::Pump, in the order the bus delivered it.
#pragma once

#include <cstdint>
#include <string>

namespace platform::im {

// Key state bits as the input methods take them (X modifier masks, and the release flag).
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

// Connects to the input method the environment names (ibus, or fcitx5) and makes an input
// context. False when the environment names neither or the one named does not answer. A daemon
// that goes away takes the input context with it (Sink::contextGivenUp); one that comes back gets
// a fresh one.
bool Open(const Sink& sink);
// Connected to a daemon. Keys offered while no input context is ready (one given up, its
// replacement not yet come) wait for the replacement a while, as resets and focus losses between
// them do, and go to it in that order; past the wait (or with none on its way) they are answered
// not taken.
bool IsOpen();
void Close();

void FocusIn();
void FocusOut();
// Drops the input method's composition (it may still commit what it had).
void Reset();
// Offers a key (X keysym, Linux input code, state); the answer comes through Sink::answered.
void OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket);
// Runs whatever has arrived from the bus.
void Pump();

// One input method's side of the calls above, as ibus_input.h and fcitx_input.h give it.
struct Backend {
    bool (*open)(const Sink& sink);
    bool (*isOpen)();
    void (*close)();
    void (*focusIn)();
    void (*focusOut)();
    void (*reset)();
    void (*offerKey)(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket);
};

}  // namespace platform::im
