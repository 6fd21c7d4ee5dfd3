#pragma once
// A native window owned by an object of ours. Each class is registered once
// and has one trampoline: the object arrives with WM_NCCREATE's creation
// parameters and is forgotten on WM_NCDESTROY; every message runs inside a
// catch-all, since an exception that leaves a window procedure ends the
// process on this compiler; what the object does not handle goes to
// DefWindowProcW.
#include <optional>
#include <string>

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

class NativeWindow {
 public:
  NativeWindow() = default;
  virtual ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }

 protected:
  // Creates the window. Messages arrive inside this call: everything the
  // handler reads must be set first. Throws when the system refuses.
  void CreateNative(const wchar_t* class_name, DWORD ex_style, DWORD style, HWND parent, int x, int y, int width,
                    int height, const std::wstring& title = std::wstring());
  void DestroyNative();
  // The object's handler: a result when it handled the message, nothing to
  // let DefWindowProcW have it.
  virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;

 private:
  friend void RegisterWindowClass(const wchar_t* class_name, UINT style);
  static LRESULT CALLBACK Trampoline(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
};

// Registers a window class served by NativeWindow's trampoline, once per name.
void RegisterWindowClass(const wchar_t* class_name, UINT style);

// The layer's UTF-16 text as the system's wide text (the same code units).
inline const wchar_t* WideChars(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// From inside a catch block of a system callback: writes the exception
// being handled to the debugger output, since it cannot be handed on.
void ReportCaught(const char* where) noexcept;

}  // namespace quorvel::tk::win32
