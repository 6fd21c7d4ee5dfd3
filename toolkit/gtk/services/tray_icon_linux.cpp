// The notification-area icon as a GtkStatusIcon (shown by XEmbed tray hosts)
// and its balloons as freedesktop notifications.
#include <gtk/gtk.h>
#include <libnotify/notify.h>

#include "common/ansi_text.h"
#include "toolkit/application.h"
#include "toolkit/gtk/services/linux_paths.h"
#include "toolkit/gtk/services/linux_services.h"

// GtkStatusIcon is deprecated in GTK 3 but is what XEmbed trays show.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace quorvel::tk::gtk {
namespace {

const char* BalloonIconName(BalloonFlags flag) {
  switch (flag) {
    case BalloonFlags::Info:
      return "dialog-information";
    case BalloonFlags::Warning:
      return "dialog-warning";
    case BalloonFlags::Error:
      return "dialog-error";
    case BalloonFlags::None:
      break;
  }
  return nullptr;
}

class LinuxTrayIconPeer : public TrayIconPeer {
 public:
  explicit LinuxTrayIconPeer(TrayIcon& icon) : icon_(icon) {}

  ~LinuxTrayIconPeer() override {
    if (notification_ != nullptr) {
      notify_notification_close(notification_, nullptr);
      g_object_unref(notification_);
    }
    if (status_icon_ != nullptr) {
      g_signal_handlers_disconnect_by_data(status_icon_, this);
      gtk_status_icon_set_visible(status_icon_, FALSE);
      g_object_unref(status_icon_);
    }
  }

  void VisibleChanged() override {
    if (icon_.Visible() && status_icon_ == nullptr) Create();
    if (status_icon_ == nullptr) return;
    gtk_status_icon_set_tooltip_text(status_icon_, ToUtf8(icon_.Hint()).c_str());
    gtk_status_icon_set_visible(status_icon_, icon_.Visible() ? TRUE : FALSE);
  }

  void ShowBalloon() override {
    if (!notify_is_initted() && !notify_init("Quorvel")) {
      OutputDebugLine(u"tray: the notification library could not start; balloon not shown");
      return;
    }
    const std::string title = ToUtf8(icon_.BalloonTitle);
    const std::string body = ToUtf8(icon_.BalloonHint);
    const char* icon_name = BalloonIconName(icon_.BalloonFlag);
    // The new balloon takes the place of the one shown before, as a balloon
    // does; a fresh notification carries nothing over from the old one.
    if (notification_ != nullptr) {
      notify_notification_close(notification_, nullptr);
      g_object_unref(notification_);
    }
    notification_ = notify_notification_new(title.c_str(), body.c_str(), icon_name);
    GError* error = nullptr;
    if (!notify_notification_show(notification_, &error)) {
      std::string line = "tray: no notification service, balloon not shown";
      if (error != nullptr && error->message != nullptr) line += std::string(": ") + error->message;
      g_clear_error(&error);
      OutputDebugLine(FromUtf8(line));
    }
  }

 private:
  void Create() {
    const std::string icon_file = AppIconPath();
    status_icon_ = icon_file.empty() ? gtk_status_icon_new_from_icon_name("applications-games")
                                     : gtk_status_icon_new_from_file(icon_file.c_str());
    gtk_status_icon_set_title(status_icon_, "Quorvel");
    g_signal_connect(status_icon_, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer self) {
                       static_cast<LinuxTrayIconPeer*>(self)->Activated();
                     }),
                     this);
  }

  // A tray offers activation where a double-click would be: both restore.
  void Activated() {
    Application::Instance().HandleEvent([this] {
      if (icon_.OnDblClick) icon_.OnDblClick(icon_);
    });
  }

  TrayIcon& icon_;
  GtkStatusIcon* status_icon_ = nullptr;
  NotifyNotification* notification_ = nullptr;
};

}  // namespace

std::unique_ptr<TrayIconPeer> MakeTrayIconPeer(TrayIcon& icon) { return std::make_unique<LinuxTrayIconPeer>(icon); }

}  // namespace quorvel::tk::gtk

#pragma GCC diagnostic pop
