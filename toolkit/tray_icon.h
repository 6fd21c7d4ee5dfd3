#pragma once
// The notification-area icon with its balloon.
#include <functional>
#include <memory>
#include <string>

#include "toolkit/types.h"

namespace quorvel::tk {

class TrayIconPeer {
 public:
  virtual ~TrayIconPeer() = default;
  virtual void VisibleChanged() = 0;
  virtual void ShowBalloon() = 0;
  // Whether a notification area runs that can show the icon now. A platform
  // whose answer changes calls TrayIcon::HostChanged.
  virtual bool HostAvailable() const = 0;
};

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  const std::u16string& Hint() const { return hint_; }
  void SetHint(std::u16string h) { hint_ = std::move(h); }
  std::u16string BalloonTitle;
  std::u16string BalloonHint;
  BalloonFlags BalloonFlag = BalloonFlags::None;
  void ShowBalloonHint();
  // False where no notification area can show the icon (a desktop without
  // a tray): an icon made visible there cannot be seen or clicked.
  bool HostAvailable() const;
  // Called by the platform when a notification area appeared or went away.
  void HostChanged();

  std::function<void(TrayIcon&)> OnDblClick;
  std::function<void(TrayIcon&)> OnHostChanged;

 private:
  bool visible_ = false;
  std::u16string hint_;
  std::unique_ptr<TrayIconPeer> peer_;
};

}  // namespace quorvel::tk
