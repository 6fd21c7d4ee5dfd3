#include "platform/win32/message_loop.h"

#include "platform/win32/native_window.h"
#include "platform/win32/window_handles.h"
#include "toolkit/application.h"
#include "toolkit/control.h"

namespace quorvel::tk::win32 {

Message MessageLoop::FromNative(const MSG& native) {
  return {HandleOfWindow(native.hwnd), native.message, static_cast<std::uintptr_t>(native.wParam),
          static_cast<std::intptr_t>(native.lParam)};
}

void MessageLoop::Run() {
  MSG native;
  for (;;) {
    const BOOL got = GetMessageW(&native, nullptr, 0, 0);
    if (got == 0 || got == -1) return;  // WM_QUIT, or a loop that cannot go on
    MSG* outer = current_;
    const bool outer_dispatched = dispatched_;
    current_ = &native;
    dispatched_ = false;
    Message msg = FromNative(native);
    bool handled = false;
    // FilterMessage shows what a handler throws; nothing may escape the loop.
    try {
      handled = Application::Instance().FilterMessage(msg);
    } catch (...) {
      ReportCaught("message filter");
    }
    if (!handled && !dispatched_) {
      TranslateMessage(&native);
      DispatchMessageW(&native);
    }
    current_ = outer;
    dispatched_ = outer_dispatched;
  }
}

void MessageLoop::Quit() { PostQuitMessage(0); }

bool MessageLoop::DialogStep(WindowHandle dialog, const Message& msg) {
  HWND dialog_window = WindowOfHandle(dialog);
  if (dialog_window == nullptr) return false;
  if (current_ != nullptr && FromNative(*current_).message == msg.message && current_->wParam == msg.wParam &&
      current_->lParam == msg.lParam) {
    if (dispatched_) return true;
    const bool took = IsDialogMessageW(dialog_window, current_) != FALSE;
    dispatched_ = took;
    return took;
  }
  // A message of the layer's own making: it goes to the window it names.
  MSG native{WindowOfHandle(msg.hwnd),
             msg.message,
             static_cast<WPARAM>(msg.wParam),
             static_cast<LPARAM>(msg.lParam),
             static_cast<DWORD>(GetMessageTime()),
             {}};
  if (native.hwnd == nullptr) return false;
  return IsDialogMessageW(dialog_window, &native) != FALSE;
}

}  // namespace quorvel::tk::win32
