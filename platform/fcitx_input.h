// The desktop's fcitx5 input method, driven over the session bus (its frontend
// org.fcitx.Fcitx.InputMethod1 and an org.fcitx.Fcitx.InputContext1 of this program's own).
// Stands in for: the input method side of IMM32 where the desktop's input method is fcitx5: one
//   input context that sees every key first (ProcessKeyEvent) and gives back committed text
//   (CommitString), the composition to show (UpdateFormattedPreedit) and the keys it hands back
//   to the program (ForwardKey).
// Not here: what the text and keys become (input_method_bridge.cpp), running what the bus
//   delivered (im::Pump, on GLib's default main context).
#pragma once

#include "platform/input_method.h"

namespace platform::fcitx {

// The calls of input_method.h, for fcitx5. Open connects to the session bus
// (DBUS_SESSION_BUS_ADDRESS) and makes an input context of the fcitx5 serving it; false when no
// fcitx5 answers. An fcitx5 that goes away (its bus name left) takes the input context with it; a
// new one that takes the name gets a fresh one. Connected (isOpen) means an fcitx5 holds its bus
// name too. Offered keys carry im::kReleaseMask for a release.
extern const platform::im::Backend kBackend;

}  // namespace platform::fcitx
