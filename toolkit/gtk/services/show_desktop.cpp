#include "toolkit/gtk/services/show_desktop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace quorvel::tk::gtk {

bool RequestShowingDesktop() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  // True only while a window manager runs and lists the hint in _NET_SUPPORTED.
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_SHOWING_DESKTOP"))) {
    return false;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const Window root = DefaultRootWindow(xdisplay);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = xdisplay;
  event.xclient.window = root;
  event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_SHOWING_DESKTOP");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;
  const Status sent = XSendEvent(xdisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(xdisplay);
  return sent != 0;
}

}  // namespace quorvel::tk::gtk
