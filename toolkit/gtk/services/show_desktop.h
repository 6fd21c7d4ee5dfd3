#pragma once
// EWMH show-desktop, kept apart because Xlib's macros clash with the
// toolkit's names.

namespace quorvel::tk::gtk {

// Asks the window manager to show the desktop (_NET_SHOWING_DESKTOP = 1).
// False when there is no X display or no window manager lists the hint.
bool RequestShowingDesktop();

}  // namespace quorvel::tk::gtk
