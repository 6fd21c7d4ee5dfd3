#pragma once
// Peers of the windowed controls other than forms and web views: panels
// (surfaces of their own, clipping their children), edit boxes and buttons
// (the system's EDIT and BUTTON controls).
#include "platform/win32/windows_api.h"

#include "platform/win32/gdi_handles.h"
#include "platform/win32/surface.h"
#include "toolkit/controls.h"
#include "toolkit/window_peers.h"

namespace quorvel::tk::win32 {

class Win32PanelPeer : public NativePanelPeer {
 public:
  explicit Win32PanelPeer(Panel& panel);
  ~Win32PanelPeer() override;
  Surface& GetSurface() override { return surface_; }

 private:
  void ApplyBounds() override { FollowBounds(panel_, surface_.Hwnd()); }
  void ApplyVisible() override { FollowVisible(panel_, surface_.Hwnd()); }
  void RepaintWindow() override { InvalidateRect(surface_.Hwnd(), nullptr, FALSE); }

  Surface surface_;
};

// A system control as a child window of the parent's surface, tagged with
// the control's handle, in the form's font.
class SystemControl {
 public:
  SystemControl(WinControl& control, const wchar_t* class_name, DWORD ex_style, DWORD style,
                const std::u16string& text);
  ~SystemControl();
  SystemControl(const SystemControl&) = delete;
  SystemControl& operator=(const SystemControl&) = delete;
  HWND Hwnd() const { return hwnd_; }
  // Follows the control's bounds and visibility.
  void Follow(Change change);

 private:
  WinControl& control_;
  HWND hwnd_;
  GdiObject<HFONT> font_;
};

class Win32EditPeer : public ControlPeer, public NativePeer, public CommandTarget {
 public:
  explicit Win32EditPeer(Edit& edit);
  void Changed(Change change) override;
  HWND NativeHandle() const override { return window_.Hwnd(); }
  void Command(WORD code) override;

 private:
  Edit& edit_;
  SystemControl window_;
  bool following_platform_ = false;
};

class Win32ButtonPeer : public ControlPeer, public NativePeer, public CommandTarget {
 public:
  explicit Win32ButtonPeer(Button& button);
  void Changed(Change change) override;
  HWND NativeHandle() const override { return window_.Hwnd(); }
  void Command(WORD code) override;

 private:
  Button& model_;
  SystemControl window_;
};

}  // namespace quorvel::tk::win32
