#pragma once
// A key for the whole desktop with RegisterHotKey: one registration for
// each state of Shift and Ctrl, on a message-only window of its own, which
// the system's WM_HOTKEY reaches through the thread's message loop.
#include <vector>

#include "platform/win32/native_window.h"
#include "toolkit/hot_key.h"

namespace quorvel::tk::win32 {

class Win32HotKeyPeer : public HotKeyPeer, private NativeWindow {
 public:
  explicit Win32HotKeyPeer(HotKey& key);
  ~Win32HotKeyPeer() override;

  // Taken when the plain key is registered; a combination another program
  // registered is left to it.
  bool Take() override;
  void Give() override;

 private:
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  HotKey& key_;
  std::vector<int> ids_;  // the registrations held
};

}  // namespace quorvel::tk::win32
