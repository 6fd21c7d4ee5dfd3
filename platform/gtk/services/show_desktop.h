#pragma once
// EWMH show-desktop, kept apart because Xlib's macros clash with the
// toolkit's names.

namespace quorvel::tk::gtk {

// True when an EWMH window manager runs (_NET_SUPPORTING_WM_CHECK names a
// window that names itself). Read afresh on every call.
bool WindowManagerRunning();
// True when a window manager runs (_NET_SUPPORTING_WM_CHECK) and lists
// _NET_SHOWING_DESKTOP in _NET_SUPPORTED. Read afresh on every call.
bool WindowManagerSupportsShowingDesktop();
// Asks the window manager to show the desktop (_NET_SHOWING_DESKTOP = 1).
// False when there is no X display or no window manager supports it. The
// mode is left again as the process ends: window managers keep every window
// hidden in it, and the player's other windows would stay out of sight.
bool RequestShowingDesktop();
// Leaves show-desktop mode if this process started it and it still holds;
// what runs at the process's end.
void LeaveShowingDesktopStartedHere();

}  // namespace quorvel::tk::gtk
