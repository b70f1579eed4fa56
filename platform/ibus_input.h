// The desktop's ibus input method, driven over its own bus.
// Stands in for: the input method side of IMM32 where the desktop's input method is ibus: one
//   input context that sees every key first (process-key-event) and gives back committed text
//   (commit-text), the composition to show (update-preedit-text) and the keys it hands back to the
//   program (forward-key-event).
// Not here: what the text and keys become (input_method_bridge.cpp), running what the bus
//   delivered (im::Pump, on GLib's default main context).
#pragma once

#include "platform/input_method.h"

namespace platform::ibus {

// The calls of input_method.h, for ibus. Open connects to the ibus of this session and display
// (IBUS_ADDRESS, or the address ibus-daemon wrote for it) and makes an input context; false when
// no ibus answers. A daemon that comes back (libibus connects again as the daemon writes its
// address, read afresh from IBUS_ADDRESS or the file) gets a fresh input context.
extern const platform::im::Backend kBackend;

}  // namespace platform::ibus
