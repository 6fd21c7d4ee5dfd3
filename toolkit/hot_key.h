#pragma once
// A key taken for the launcher on the whole desktop, whichever program has
// the keyboard: the boss key while the game is put away, so that the key
// that hid the game also brings it back.
#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel::tk {

class HotKeyPeer {
 public:
  virtual ~HotKeyPeer() = default;
  // Takes the key, with or without Shift and Ctrl, on the whole desktop;
  // false when the desktop refused it (another program holds it, or the
  // desktop lets no program take keys).
  virtual bool Take() = 0;
  // Gives the key back to the desktop.
  virtual void Give() = 0;
};

class HotKey {
 public:
  // `vk`: the virtual-key code of the key.
  explicit HotKey(std::uintptr_t vk);
  ~HotKey();
  HotKey(const HotKey&) = delete;
  HotKey& operator=(const HotKey&) = delete;

  std::uintptr_t VirtualKey() const { return vk_; }
  // Takes the key until Release; true when it is held (also when it already was).
  bool Hold();
  void Release();
  bool Held() const { return held_; }

  // Runs on the UI thread for each press of the key while it is held.
  std::function<void(HotKey&)> OnPressed;
  // Called by the platform for each press.
  void Pressed();

 private:
  std::uintptr_t vk_;
  bool held_ = false;
  std::unique_ptr<HotKeyPeer> peer_;
};

}  // namespace quorvel::tk
