#include "platform/gtk/services/tray_host_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/services/x_error_trap.h"

namespace quorvel::tk::gtk {
namespace {

Display* XDisplayOrNull() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

Atom TraySelection(Display* x) {
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XInternAtom(x, name.c_str(), False);
}

}  // namespace

TrayHostWatch::TrayHostWatch(std::function<void(TrayHost)> changed)
    : changed_(std::move(changed)), current_(DetectTrayHost()) {
  if (Display* x = XDisplayOrNull()) {
    int error_base = 0;
    if (XFixesQueryExtension(x, &xfixes_event_base_, &error_base)) {
      // Told when a tray takes the selection, and when its owner ends.
      XFixesSelectSelectionInput(x, DefaultRootWindow(x), TraySelection(x),
                                 XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                     XFixesSelectionClientCloseNotifyMask);
      gdk_window_add_filter(nullptr, &TrayHostWatch::OnXEvent, this);
    } else {
      xfixes_event_base_ = -1;
    }
  }
  bus_watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
                                &TrayHostWatch::OnBusName, &TrayHostWatch::OnBusNameGone, this, nullptr);
}

TrayHostWatch::~TrayHostWatch() {
  if (bus_watch_ != 0) g_bus_unwatch_name(bus_watch_);
  if (xfixes_event_base_ >= 0) gdk_window_remove_filter(nullptr, &TrayHostWatch::OnXEvent, this);
}

GdkFilterReturn TrayHostWatch::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* watch = static_cast<TrayHostWatch*>(self);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == watch->xfixes_event_base_ + XFixesSelectionNotify) {
    // A tray arriving or leaving has windows of its own come and go under the
    // icon's docking: their errors are no fault of this program.
    TrapXErrorsForAWhile();
    watch->Recheck();
  }
  return GDK_FILTER_CONTINUE;
}

void TrayHostWatch::OnBusName(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
  static_cast<TrayHostWatch*>(self)->Recheck();
}

void TrayHostWatch::OnBusNameGone(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<TrayHostWatch*>(self)->Recheck();
}

void TrayHostWatch::Recheck() {
  const TrayHost now = DetectTrayHost();
  if (now == current_) return;
  current_ = now;
  if (changed_) changed_(now);
}

}  // namespace quorvel::tk::gtk
