#include "platform/win32/hot_key_peer.h"

#include <iterator>

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kClassName = L"QuorvelHotKeyWindow";
constexpr UINT kCombinations[] = {0, MOD_SHIFT, MOD_CONTROL, MOD_SHIFT | MOD_CONTROL};
}  // namespace

Win32HotKeyPeer::Win32HotKeyPeer(HotKey& key) : key_(key) {
  RegisterWindowClass(kClassName, 0);
  CreateNative(kClassName, 0, 0, HWND_MESSAGE, 0, 0, 0, 0);
}

Win32HotKeyPeer::~Win32HotKeyPeer() {
  Give();
  DestroyNative();
}

bool Win32HotKeyPeer::Take() {
  const UINT vk = static_cast<UINT>(key_.VirtualKey());
  // Auto-repeated presses come as further WM_HOTKEY messages, as key-downs would.
  for (int id = 0; id < static_cast<int>(std::size(kCombinations)); ++id) {
    if (RegisterHotKey(Hwnd(), id, kCombinations[id], vk) != FALSE) ids_.push_back(id);
  }
  if (ids_.empty() || ids_.front() != 0) {
    Give();
    return false;
  }
  return true;
}

void Win32HotKeyPeer::Give() {
  for (const int id : ids_) UnregisterHotKey(Hwnd(), id);
  ids_.clear();
}

std::optional<LRESULT> Win32HotKeyPeer::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message != WM_HOTKEY) return std::nullopt;
  key_.Pressed();
  return 0;
}

}  // namespace quorvel::tk::win32
