#pragma once
// EWMH show-desktop, kept apart because Xlib's macros clash with the
// toolkit's names.

namespace quorvel::tk::gtk {

// True when a window manager runs (_NET_SUPPORTING_WM_CHECK) and lists
// _NET_SHOWING_DESKTOP in _NET_SUPPORTED. Read afresh on every call.
bool WindowManagerSupportsShowingDesktop();
// Asks the window manager to show the desktop (_NET_SHOWING_DESKTOP = 1).
// False when there is no X display or no window manager supports it.
bool RequestShowingDesktop();

}  // namespace quorvel::tk::gtk
