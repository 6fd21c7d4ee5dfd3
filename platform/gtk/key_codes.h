#pragma once
// GDK key values to the virtual-key codes the message filters expect.
#include <cstdint>

#include <gdk/gdk.h>

namespace quorvel::tk::gtk {

// The virtual-key code of a key value, or 0 when the layer has none for it.
// Letters map to their capital regardless of case, so Shift and Caps Lock
// do not change the code.
std::uintptr_t VirtualKeyFromKeyval(guint keyval);

// The code of a key event: from its key value, or, when that has none (a
// shifted symbol, another script's letter), from what the same physical key
// yields unshifted in the event's group and then in the first group, so
// that Shift+1 is still the 1 key and a Cyrillic layout's keys keep their
// Latin positions.
std::uintptr_t VirtualKeyFromEvent(const GdkEventKey& event);

}  // namespace quorvel::tk::gtk
