#include "toolkit/hot_key.h"

#include "toolkit/application.h"
#include "toolkit/backend.h"

namespace quorvel::tk {

HotKey::HotKey(std::uintptr_t vk) : vk_(vk), peer_(CurrentBackend().CreateHotKeyPeer(*this)) {}

HotKey::~HotKey() { Release(); }

bool HotKey::Hold() {
  if (!held_ && peer_) held_ = peer_->Take();
  return held_;
}

void HotKey::Release() {
  if (!held_) return;
  held_ = false;
  if (peer_) peer_->Give();
}

void HotKey::Pressed() {
  // A press already queued when the key was given back is not the launcher's.
  if (held_ && OnPressed) Application::Instance().HandleEvent([this] { OnPressed(*this); });
}

}  // namespace quorvel::tk
