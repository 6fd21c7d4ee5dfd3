#pragma once
// Reading a window's X property of 32-bit items (windows, atoms, numbers).
#include <X11/Xlib.h>

#include <vector>

namespace quorvel::tk::gtk {

// The whole property `property` of `window` if it holds 32-bit items of
// `type`, read in pieces however long it is; empty when it is missing, of
// another type, or the window has gone (the caller traps X errors where a
// window may vanish).
std::vector<unsigned long> PropertyItems(Display* x, Window window, Atom property, Atom type);

}  // namespace quorvel::tk::gtk
