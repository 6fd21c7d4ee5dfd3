// The notification-area icon and its balloons as freedesktop notifications.
// The icon is a GtkStatusIcon where an XEmbed tray runs (or none does yet),
// and a StatusNotifierItem through libayatana-appindicator where the desktop
// only has a watcher for those (GNOME's, for one, embeds no windows).
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libnotify/notify.h>

#include "common/ansi_text.h"
#include "toolkit/application.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/services/linux_paths.h"
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/services/tray_host.h"
#include "platform/gtk/services/tray_host_watch.h"
#include "platform/gtk/services/x_error_trap.h"

// GtkStatusIcon is deprecated in GTK 3 but is what XEmbed trays show.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace quorvel::tk::gtk {
namespace {

const char* BalloonIconName(BalloonFlags flag) {
  switch (flag) {
    case BalloonFlags::Info: return "dialog-information";
    case BalloonFlags::Warning: return "dialog-warning";
    case BalloonFlags::Error: return "dialog-error";
    case BalloonFlags::None: break;
  }
  return nullptr;
}

class GtkTrayIconPeer : public TrayIconPeer {
 public:
  explicit GtkTrayIconPeer(TrayIcon& icon) : icon_(icon), watch_([this](TrayHost host) { HostChanged(host); }) {}

  ~GtkTrayIconPeer() override {
    if (create_soon_ != 0) g_source_remove(create_soon_);
    if (notification_ != nullptr) notify_notification_close(notification_.get(), nullptr);
    DropStatusIcon();
    if (indicator_ != nullptr) app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
    if (menu_ != nullptr) g_signal_handlers_disconnect_by_data(restore_item_, this);
  }

  bool HostAvailable() const override { return watch_.Current() != TrayHost::Missing; }

  void VisibleChanged() override {
    if (icon_.Visible() && status_icon_ == nullptr && indicator_ == nullptr) {
      // Made a moment later: making the icon (its picture read from disk, a
      // tray window, a bus call) holds this thread for about 10 ms, and it is
      // asked for just as the game window's page begins to load, whose first
      // steps wait for this thread's answers.
      if (create_soon_ == 0)
        create_soon_ = g_timeout_add(
            kCreateDelayMs,
            +[](gpointer self) -> gboolean {
              auto* peer = static_cast<GtkTrayIconPeer*>(self);
              peer->create_soon_ = 0;
              peer->ApplyVisible();
              return G_SOURCE_REMOVE;
            },
            this);
      return;
    }
    ApplyVisible();
  }

  void ApplyVisible() {
    // Docking starts now if a tray runs: its windows may change under it.
    if (icon_.Visible()) TrapXErrorsForAWhile();
    if (icon_.Visible() && status_icon_ == nullptr && indicator_ == nullptr) Create();
    const std::string hint = ToUtf8(icon_.Hint());
    if (status_icon_ != nullptr) {
      gtk_status_icon_set_tooltip_text(status_icon_.get(), hint.c_str());
      gtk_status_icon_set_visible(status_icon_.get(), icon_.Visible() ? TRUE : FALSE);
    }
    if (indicator_ != nullptr) {
      app_indicator_set_title(indicator_.get(), hint.c_str());
      app_indicator_set_status(indicator_.get(),
                               icon_.Visible() ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
    }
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
    if (notification_ != nullptr) notify_notification_close(notification_.get(), nullptr);
    notification_.reset(notify_notification_new(title.c_str(), body.c_str(), icon_name));
    g_autoptr(GError) error = nullptr;
    if (!notify_notification_show(notification_.get(), &error)) {
      std::string line = "tray: no notification service, balloon not shown";
      if (error != nullptr && error->message != nullptr) line += std::string(": ") + error->message;
      OutputDebugLine(FromUtf8(line));
    }
  }

 private:
  void Create() {
    if (DetectTrayHost() == TrayHost::StatusNotifier) {
      CreateIndicator();
    } else {
      CreateStatusIcon();
    }
  }

  // A status notifier host shows a menu on a click and gives no double-click:
  // the menu's one item, and a middle click, restore the game.
  void CreateIndicator() {
    const std::string icon_file = AppIconPath();
    g_autofree gchar* dir = icon_file.empty() ? nullptr : g_path_get_dirname(icon_file.c_str());
    g_autofree gchar* base = icon_file.empty() ? nullptr : g_path_get_basename(icon_file.c_str());
    std::string icon_name = base != nullptr ? base : "applications-games";
    if (const auto dot = icon_name.rfind('.'); base != nullptr && dot != std::string::npos) icon_name.resize(dot);
    indicator_.reset(
        dir != nullptr
            ? app_indicator_new_with_path("quorvel", icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS, dir)
            : app_indicator_new("quorvel", icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
    menu_ = OwnWidget(gtk_menu_new());
    restore_item_ = gtk_menu_item_new_with_label(kRestoreLabel);
    g_signal_connect(restore_item_, "activate",
                     G_CALLBACK(+[](GtkMenuItem*, gpointer self) { static_cast<GtkTrayIconPeer*>(self)->Activated(); }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), restore_item_);
    gtk_widget_show_all(menu_.get());
    app_indicator_set_menu(indicator_.get(), GTK_MENU(menu_.get()));
    app_indicator_set_secondary_activate_target(indicator_.get(), restore_item_);
  }

  void CreateStatusIcon() {
    const std::string icon_file = AppIconPath();
    status_icon_.reset(icon_file.empty() ? gtk_status_icon_new_from_icon_name("applications-games")
                                         : gtk_status_icon_new_from_file(icon_file.c_str()));
    // The icon's name for window lists and screen readers: the hint, which
    // tells one copy's icon from another's.
    gtk_status_icon_set_title(status_icon_.get(), ToUtf8(icon_.Hint()).c_str());
    g_signal_connect(
        status_icon_.get(), "activate",
        G_CALLBACK(+[](GtkStatusIcon*, gpointer self) { static_cast<GtkTrayIconPeer*>(self)->Activated(); }), this);
  }

  void DropStatusIcon() {
    if (status_icon_ == nullptr) return;
    g_signal_handlers_disconnect_by_data(status_icon_.get(), this);
    gtk_status_icon_set_visible(status_icon_.get(), FALSE);
    status_icon_.reset();
  }

  void HostChanged(TrayHost host) {
    // An XEmbed icon waits for an XEmbed tray and shows in nothing else: where
    // only a status notifier host came, the icon becomes one of those (an
    // indicator shows in either kind itself).
    if (host == TrayHost::StatusNotifier && status_icon_ != nullptr) {
      DropStatusIcon();
      CreateIndicator();
      ApplyVisible();
    }
    Application::Instance().HandleEvent([this] { icon_.HostChanged(); });
  }

  // A tray offers activation where a double-click would be: both restore.
  void Activated() {
    Application::Instance().HandleEvent([this] {
      if (icon_.OnDblClick) icon_.OnDblClick(icon_);
    });
  }

  static constexpr const char* kRestoreLabel = "显示游戏";
  static constexpr guint kCreateDelayMs = 250;

  TrayIcon& icon_;
  TrayHostWatch watch_;
  GObjectRef<GtkStatusIcon> status_icon_;
  // The menu is declared before the indicator: the indicator lets go of it
  // before it is destroyed.
  OwnedWidget menu_;
  GtkWidget* restore_item_ = nullptr;  // the menu's
  GObjectRef<AppIndicator> indicator_;
  GObjectRef<NotifyNotification> notification_;
  guint create_soon_ = 0;
};

}  // namespace

std::unique_ptr<TrayIconPeer> MakeTrayIconPeer(TrayIcon& icon) { return std::make_unique<GtkTrayIconPeer>(icon); }

}  // namespace quorvel::tk::gtk

#pragma GCC diagnostic pop
