#include "platform/win32/webview/active_object.h"

#include <utility>

namespace quorvel::tk::win32 {

#pragma push_macro("TranslateAccelerator")
#undef TranslateAccelerator

ActiveObject::ActiveObject(ComPtr<IOleInPlaceActiveObject> object, std::function<HWND(WindowHandle)> lookup)
    : object_(std::move(object)), lookup_(std::move(lookup)) {}

bool ActiveObject::TranslateAccelerator(const tk::Message& m) {
  MSG msg{};
  msg.hwnd = lookup_ ? lookup_(m.hwnd) : nullptr;
  msg.message = m.message;
  msg.wParam = static_cast<WPARAM>(m.wParam);
  msg.lParam = static_cast<LPARAM>(m.lParam);
  msg.time = static_cast<DWORD>(::GetMessageTime());
  const DWORD pos = ::GetMessagePos();
  msg.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  return object_->TranslateAcceleratorW(&msg) == S_OK;
}

#pragma pop_macro("TranslateAccelerator")

}  // namespace quorvel::tk::win32
