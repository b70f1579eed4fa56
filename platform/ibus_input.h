// The desktop's ibus input method, driven over its own bus.
// Stands in for: the input method side of IMM32 where the desktop's input method is ibus: one
//   input context that sees every key first (process-key-event) and gives back committed text
//   (commit-text), the composition to show (update-preedit-text) and the keys it hands back to the
//   program (forward-key-event).
// Not here: what the text and keys become (input_method_bridge.cpp), running what the bus
//   delivered (im::Pump, on GLib's default main context).
#pragma once

#include <cstdint>

#include "platform/input_method.h"

namespace platform::ibus {

// Connects to the ibus of this session and display (IBUS_ADDRESS, or the address ibus-daemon
// wrote for it) and makes an input context. False when no ibus answers. A daemon that goes away
// takes the input context with it (Sink::contextGivenUp); one that comes back (libibus connects
// again as the daemon writes its address, read afresh from IBUS_ADDRESS or the file) gets a fresh
// one.
bool Open(const platform::im::Sink& sink);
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

}  // namespace platform::ibus
