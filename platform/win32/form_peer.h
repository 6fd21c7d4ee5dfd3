#pragma once
// A form as a top-level WS_POPUP window that is its own surface. The colour
// key is a layered window's LWA_COLORKEY: pixels of the key colour are
// neither drawn nor hit, so clicks there reach the window below.
#include "platform/win32/windows_api.h"

#include "platform/win32/surface.h"
#include "toolkit/window_peers.h"

namespace quorvel::tk::win32 {

class Win32FormPeer : public NativeFormPeer, public WindowMessageHook {
 public:
  explicit Win32FormPeer(Form& form);
  ~Win32FormPeer() override;

  void BeginDrag(LResult hit) override;
  Surface& GetSurface() override { return surface_; }
  std::optional<LRESULT> WindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  HWND Window() const { return surface_.Hwnd(); }

 private:
  void ApplyBounds() override;
  void ApplyCaption() override;
  void ApplyStyle(bool own_taskbar_button) override;
  void ApplyColourKey() override;
  void ApplyWindowState() override;
  void ApplyCursor() override;
  void ShowWindow() override;
  void HideWindow() override;
  void RepaintWindow() override;
  void FocusControl(const WinControl* control) override { win32::FocusControl(control); }
  void FollowWindowRect();
  void FollowSizeKind(WPARAM size_kind);
  void ApplySizeLimits(MINMAXINFO& info) const;

  Surface surface_;
};

// The native window of a form, or nullptr.
HWND WindowOf(const Form* form);

}  // namespace quorvel::tk::win32
