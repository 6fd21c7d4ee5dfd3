#include "platform/win32/window_handles.h"

#include <mutex>
#include <unordered_map>

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kHandleProperty = L"QuorvelWindowHandle";

// The way back from a handle to its window, for the calls that need the
// native window (the dialog keyboard step). The property stays the truth: an
// entry is trusted only while its window still carries the same tag.
struct ReverseMap {
  std::mutex lock;
  std::unordered_map<WindowHandle, HWND> windows;
};
ReverseMap& TheReverseMap() {
  static ReverseMap map;
  return map;
}

WindowHandle OwnTag(HWND hwnd) { return reinterpret_cast<WindowHandle>(GetPropW(hwnd, kHandleProperty)); }
}  // namespace

void TagWindow(HWND hwnd, WindowHandle handle) {
  if (hwnd == nullptr) return;
  SetPropW(hwnd, kHandleProperty, reinterpret_cast<HANDLE>(handle));
  auto& map = TheReverseMap();
  std::lock_guard guard(map.lock);
  map.windows[handle] = hwnd;
}

void UntagWindow(HWND hwnd) {
  if (hwnd == nullptr) return;
  const WindowHandle handle = OwnTag(hwnd);
  RemovePropW(hwnd, kHandleProperty);
  auto& map = TheReverseMap();
  std::lock_guard guard(map.lock);
  if (auto it = map.windows.find(handle); it != map.windows.end() && it->second == hwnd) map.windows.erase(it);
}

WindowHandle HandleOfWindow(HWND hwnd) {
  const HWND desktop = GetDesktopWindow();
  for (HWND w = hwnd; w != nullptr && w != desktop; w = GetAncestor(w, GA_PARENT)) {
    if (const WindowHandle h = OwnTag(w); h != 0) return h;
  }
  return 0;
}

HWND WindowOfHandle(WindowHandle handle) {
  HWND hwnd = nullptr;
  {
    auto& map = TheReverseMap();
    std::lock_guard guard(map.lock);
    if (auto it = map.windows.find(handle); it != map.windows.end()) hwnd = it->second;
  }
  return hwnd != nullptr && IsWindow(hwnd) && OwnTag(hwnd) == handle ? hwnd : nullptr;
}

}  // namespace quorvel::tk::win32
