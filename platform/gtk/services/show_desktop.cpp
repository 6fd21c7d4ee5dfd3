#include "platform/gtk/services/show_desktop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/gtk/services/x_properties.h"

namespace quorvel::tk::gtk {
namespace {

Display* XDisplayOrNull() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK, or 0.
Window CheckWindow(Display* x, Window window) {
  const auto items = PropertyItems(x, window, XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
  return items.empty() ? 0 : static_cast<Window>(items[0]);
}

bool Running(Display* x) {
  const Window wm = CheckWindow(x, DefaultRootWindow(x));
  if (wm == 0) return false;
  // A stale property outlives its window manager: the check window must exist
  // and name itself.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const Window self = CheckWindow(x, wm);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return self == wm;
}

bool Supports(Display* x) {
  if (!Running(x)) return false;
  const Atom wanted = XInternAtom(x, "_NET_SHOWING_DESKTOP", False);
  for (const unsigned long atom :
       PropertyItems(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM))
    if (atom == wanted) return true;
  return false;
}

bool started_here = false;

bool ShowingDesktop(Display* x) {
  const auto items = PropertyItems(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SHOWING_DESKTOP", False), XA_CARDINAL);
  return !items.empty() && items[0] != 0;
}

bool SendShowingDesktop(Display* x, long on) {
  const Window root = DefaultRootWindow(x);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = x;
  event.xclient.window = root;
  event.xclient.message_type = XInternAtom(x, "_NET_SHOWING_DESKTOP", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on;
  const Status sent = XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(x, False);
  return sent != 0;
}

}  // namespace

bool WindowManagerRunning() {
  Display* x = XDisplayOrNull();
  return x != nullptr && Running(x);
}

bool WindowManagerSupportsShowingDesktop() {
  Display* x = XDisplayOrNull();
  return x != nullptr && Supports(x);
}

bool RequestShowingDesktop() {
  Display* x = XDisplayOrNull();
  if (x == nullptr || !Supports(x)) return false;
  if (!SendShowingDesktop(x, 1)) return false;
  if (!started_here) std::atexit(&LeaveShowingDesktopStartedHere);
  started_here = true;
  return true;
}

void LeaveShowingDesktopStartedHere() {
  if (!started_here) return;
  started_here = false;
  Display* x = XDisplayOrNull();
  // A player who left the mode already (by picking a window) is not put
  // through it again.
  if (x != nullptr && ShowingDesktop(x)) SendShowingDesktop(x, 0);
}

}  // namespace quorvel::tk::gtk
