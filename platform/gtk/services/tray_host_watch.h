#pragma once
// Watches for a notification area appearing or going away while the program
// runs: the owner of the XEmbed tray selection (through XFixes) and the
// StatusNotifierItem watcher's name on the session bus.
#include <gdk/gdk.h>
#include <gio/gio.h>

#include <functional>

#include "platform/gtk/services/tray_host.h"

namespace quorvel::tk::gtk {

class TrayHostWatch {
 public:
  // `changed` runs on the UI thread each time DetectTrayHost's answer changes.
  explicit TrayHostWatch(std::function<void(TrayHost)> changed);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  TrayHost Current() const { return current_; }

 private:
  static GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static void OnBusName(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void OnBusNameGone(GDBusConnection*, const gchar*, gpointer self);
  void Recheck();

  std::function<void(TrayHost)> changed_;
  TrayHost current_;
  int xfixes_event_base_ = -1;  // -1: no XFixes, the bus is watched alone
  guint bus_watch_ = 0;
};

}  // namespace quorvel::tk::gtk
