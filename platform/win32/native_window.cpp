#include "platform/win32/native_window.h"

#include <exception>
#include <mutex>
#include <set>
#include <utility>

#include "platform/win32/win32_error.h"

namespace quorvel::tk::win32 {

NativeWindow::~NativeWindow() { DestroyNative(); }

void NativeWindow::CreateNative(const wchar_t* class_name, DWORD ex_style, DWORD style, HWND parent, int x, int y,
                                int width, int height, const std::wstring& title) {
  HWND hwnd = CreateWindowExW(ex_style, class_name, title.c_str(), style, x, y, width, height, parent, nullptr,
                              GetModuleHandleW(nullptr), this);
  CheckWin32(hwnd, "CreateWindowExW");
}

void NativeWindow::DestroyNative() {
  HWND hwnd = std::exchange(hwnd_, nullptr);
  if (hwnd == nullptr) return;
  // Forgotten first: the messages of the window's destruction reach only
  // DefWindowProcW, never an object (or the control behind it) that is
  // itself being destroyed.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
}

LRESULT CALLBACK NativeWindow::Trampoline(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY && self != nullptr) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self = nullptr;
  }
  if (self != nullptr) {
    try {
      if (std::optional<LRESULT> result = self->HandleMessage(message, wparam, lparam)) return *result;
    } catch (...) {
      ReportCaught("window procedure");
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterWindowClass(const wchar_t* class_name, UINT style) {
  static std::mutex lock;
  static std::set<std::wstring> registered;
  std::lock_guard guard(lock);
  if (!registered.insert(class_name).second) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = &NativeWindow::Trampoline;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  wc.lpszClassName = class_name;
  if (RegisterClassExW(&wc) == 0) {
    registered.erase(class_name);
    CheckWin32(false, "RegisterClassExW");
  }
}

void ReportCaught(const char* where) noexcept {
  try {
    std::string line = std::string("quorvel: exception caught in a ") + where;
    try {
      throw;
    } catch (const std::exception& e) {
      line += ": ";
      line += e.what();
    } catch (...) {
    }
    OutputDebugStringA(line.c_str());
  } catch (...) {
    OutputDebugStringA("quorvel: exception caught in a system callback");
  }
}

}  // namespace quorvel::tk::win32
