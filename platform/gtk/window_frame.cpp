#include "platform/gtk/window_frame.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

bool InWindowManagerFrame(GdkWindow* window) {
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
  GdkDisplay* display = gdk_window_get_display(window);
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // The frame may go away as it is asked about.
  gdk_x11_display_error_trap_push(display);
  const Status asked = XQueryTree(x, GDK_WINDOW_XID(window), &root, &parent, &children, &count);
  gdk_x11_display_error_trap_pop_ignored(display);
  const Owned<Window, XFree> owned_children(children);
  return asked != 0 && parent != 0 && parent != root;
}

}  // namespace quorvel::tk::gtk
