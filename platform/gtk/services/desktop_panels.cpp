#include "platform/gtk/services/desktop_panels.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gtk/services/show_desktop.h"
#include "platform/gtk/services/x_properties.h"

namespace quorvel::tk::gtk {
namespace {

// A property of 32-bit items (windows, atoms), whole; empty when missing.
std::vector<unsigned long> Items(Display* x, Window window, const char* name, Atom type) {
  return PropertyItems(x, window, XInternAtom(x, name, False), type);
}

bool IsDock(Display* x, Window window) {
  const Atom dock = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
  for (const unsigned long type : Items(x, window, "_NET_WM_WINDOW_TYPE", XA_ATOM))
    if (type == dock) return true;
  return false;
}

}  // namespace

bool WaylandSession() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return (wayland != nullptr && wayland[0] != '\0') || (session != nullptr && std::strcmp(session, "wayland") == 0);
}

bool TaskbarAvailable() {
  if (WaylandSession()) return true;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || !WindowManagerRunning()) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  // The clients may go away while they are looked at.
  gdk_x11_display_error_trap_push(display);
  bool found = false;
  for (const unsigned long client : Items(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", XA_WINDOW)) {
    if (IsDock(x, static_cast<Window>(client))) {
      found = true;
      break;
    }
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  return found;
}

}  // namespace quorvel::tk::gtk
