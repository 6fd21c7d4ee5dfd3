#pragma once
// Whether a window manager holds a top-level window in a frame of its own.
// Kept apart because Xlib's macros clash with the toolkit's names.
#include <gdk/gdk.h>

namespace quorvel::tk::gtk {

// True when the window's parent on the X server is not the root window: a
// reparenting window manager framed it. The server's own configure events
// then give its place in the frame, not on the screen.
bool InWindowManagerFrame(GdkWindow* window);

}  // namespace quorvel::tk::gtk
