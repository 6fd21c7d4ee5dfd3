#pragma once
// A form as a top-level WS_POPUP window that is its own surface. The colour
// key is a layered window's LWA_COLORKEY: pixels of the key colour are
// neither drawn nor hit, so clicks there reach the window below.
#include "platform/win32/windows_api.h"

#include "platform/win32/surface.h"
#include "toolkit/form.h"

namespace quorvel::tk::win32 {

class Win32FormPeer : public tk::FormPeer, public SurfaceHolder {
 public:
  explicit Win32FormPeer(Form& form);
  ~Win32FormPeer() override;

  void Changed(Change change) override;
  void BeginDrag(LResult hit) override;
  Surface& GetSurface() override { return surface_; }
  std::optional<LRESULT> WindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  HWND Window() const { return surface_.Hwnd(); }

 private:
  void Show();
  void ApplyBounds();
  void ApplyStyle();
  void ApplyWindowState();
  void ApplyCursor();
  void FollowPlatformBounds();
  void FollowPlatformState(WPARAM size_kind);
  void ApplySizeLimits(MINMAXINFO& info) const;

  Form& form_;
  Surface surface_;
  bool following_platform_ = false;  // the model is being told what the platform did
};

// The native window of a form, or nullptr.
HWND WindowOf(const Form* form);

}  // namespace quorvel::tk::win32
