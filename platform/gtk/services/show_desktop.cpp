#include "platform/gtk/services/show_desktop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {
namespace {

Display* XDisplayOrNull() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK, or 0.
Window CheckWindow(Display* x, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  const bool read =
      XGetWindowProperty(x, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &raw) == Success;
  const Owned<unsigned char, XFree> data(raw);
  if (!read || type != XA_WINDOW || format != 32 || count != 1) return 0;
  return static_cast<Window>(reinterpret_cast<unsigned long*>(data.get())[0]);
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
  const Window root = DefaultRootWindow(x);
  const Atom supported = XInternAtom(x, "_NET_SUPPORTED", False);
  const Atom wanted = XInternAtom(x, "_NET_SHOWING_DESKTOP", False);
  bool listed = false;
  long offset = 0;
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    const bool read = XGetWindowProperty(x, root, supported, offset, 1024, False, XA_ATOM, &type, &format, &count,
                                         &after, &raw) == Success;
    const Owned<unsigned char, XFree> data(raw);
    if (!read) break;
    if (type == XA_ATOM && format == 32) {
      const auto* atoms = reinterpret_cast<unsigned long*>(data.get());
      for (unsigned long i = 0; i < count; ++i) listed = listed || atoms[i] == wanted;
    }
    if (listed || after == 0 || count == 0) break;
    offset += static_cast<long>(count);
  }
  return listed;
}

bool started_here = false;

bool ShowingDesktop(Display* x) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  const Atom showing = XInternAtom(x, "_NET_SHOWING_DESKTOP", False);
  const bool read = XGetWindowProperty(x, DefaultRootWindow(x), showing, 0, 1, False, XA_CARDINAL, &type, &format,
                                       &count, &after, &raw) == Success;
  const Owned<unsigned char, XFree> data(raw);
  return read && type == XA_CARDINAL && format == 32 && count == 1 &&
         reinterpret_cast<unsigned long*>(data.get())[0] != 0;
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
