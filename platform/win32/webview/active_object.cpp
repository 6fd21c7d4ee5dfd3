#include "platform/win32/webview/active_object.h"

#include <utility>

namespace quorvel::tk::win32 {

#pragma push_macro("TranslateAccelerator")
#undef TranslateAccelerator

ActiveObject::ActiveObject(ComPtr<IOleInPlaceActiveObject> object, std::function<HWND(WindowHandle)> lookup)
    : object_(std::move(object)), lookup_(std::move(lookup)) {}

bool ActiveObject::TranslateAccelerator(const tk::Message& m) {
  // F5 is the windows' reload key, and their rule decides it (no reload of a
  // blank page): the control's own reload would come on top of theirs.
  if (m.message == WM_KEYDOWN && m.wParam == VK_F5) return false;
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

std::shared_ptr<web::InPlaceActiveObject> ActiveObjectLeases::Lend(std::shared_ptr<web::InPlaceActiveObject> object) {
  if (!object) return nullptr;
  // Leases the windows have dropped need no ending.
  std::erase_if(leases_, [](const std::weak_ptr<Lease>& lease) { return lease.expired(); });
  auto lease = std::make_shared<Lease>(std::move(object));
  leases_.push_back(lease);
  return lease;
}

void ActiveObjectLeases::EndAll() {
  for (const auto& held : leases_)
    if (auto lease = held.lock()) lease->End();
  leases_.clear();
}

#pragma pop_macro("TranslateAccelerator")

}  // namespace quorvel::tk::win32
