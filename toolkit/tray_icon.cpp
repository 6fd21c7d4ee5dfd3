#include "toolkit/tray_icon.h"

#include "toolkit/backend.h"

namespace quorvel::tk {

TrayIcon::TrayIcon() : peer_(CurrentBackend().CreateTrayIconPeer(*this)) {}
TrayIcon::~TrayIcon() = default;

void TrayIcon::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (peer_) peer_->VisibleChanged();
}

bool TrayIcon::HostAvailable() const { return peer_ && peer_->HostAvailable(); }

void TrayIcon::HostChanged() {
  if (OnHostChanged) OnHostChanged(*this);
}

void TrayIcon::ShowBalloonHint() {
  if (peer_) peer_->ShowBalloon();
}

}  // namespace quorvel::tk
