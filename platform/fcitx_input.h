// The desktop's fcitx5 input method, driven over the session bus (its frontend
// org.fcitx.Fcitx.InputMethod1 and an org.fcitx.Fcitx.InputContext1 of this program's own).
// Stands in for: the input method side of IMM32 where the desktop's input method is fcitx5: one
//   input context that sees every key first (ProcessKeyEvent) and gives back committed text
//   (CommitString), the composition to show (UpdateFormattedPreedit) and the keys it hands back
//   to the program (ForwardKey).
// Not here: what the text and keys become (input_method_bridge.cpp), running what the bus
//   delivered (im::Pump, on GLib's default main context).
#pragma once

#include <cstdint>

#include "platform/input_method.h"

namespace platform::fcitx {

// Connects to the session bus (DBUS_SESSION_BUS_ADDRESS) and makes an input context of the fcitx5
// serving it. False when no fcitx5 answers. An fcitx5 that goes away (its bus name left) takes the
// input context with it (Sink::contextGivenUp); a new one that takes the name gets a fresh one.
bool Open(const platform::im::Sink& sink);
// Connected, and an fcitx5 holds its bus name. Keys offered while no input context is ready (one
// given up, its replacement not yet come) wait for the replacement a while, as resets and focus
// losses between them do, and go to it in that order; past the wait (or with none on its way)
// they are answered not taken.
bool IsOpen();
void Close();

void FocusIn();
void FocusOut();
// Drops the input method's composition.
void Reset();
// Offers a key (X keysym, Linux input code, state with im::kReleaseMask for a release); the answer
// comes through Sink::answered.
void OfferKey(uint32_t keysym, uint32_t keycode, uint32_t state, uint64_t ticket);

}  // namespace platform::fcitx
