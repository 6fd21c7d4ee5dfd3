#pragma once
// What the desktop offers for a window put away: a taskbar that shows
// minimised windows, and whether keys can be taken for the whole desktop.
// Kept apart because Xlib's macros clash with the toolkit's names.

namespace quorvel::tk::gtk {

// A Wayland session (the launcher runs there through XWayland): an X
// client sees the keyboard only while one of X's windows has it.
bool WaylandSession();

// Whether minimised windows can be clicked back somewhere: on X11 a window
// manager runs and a panel (a dock window) is mapped; a Wayland compositor
// shows them in its dock or overview. Read afresh on every call.
bool TaskbarAvailable();

}  // namespace quorvel::tk::gtk
