#pragma once
// The notification-area icon with Shell_NotifyIconW: the application's
// icon, the hint, NIF_INFO balloons with title, text and icon kind, and the
// double click. Its window is a hidden top-level one (the taskbar's restart
// message, TaskbarCreated, is broadcast to top-level windows only), on
// which the icon is added again after Explorer restarts.
#include "platform/win32/windows_api.h"
#include <shellapi.h>

#include "platform/win32/native_window.h"
#include "toolkit/tray_icon.h"

namespace quorvel::tk::win32 {

class Win32TrayIconPeer : public TrayIconPeer, private NativeWindow {
 public:
  explicit Win32TrayIconPeer(TrayIcon& icon);
  ~Win32TrayIconPeer() override;

  void VisibleChanged() override;
  // The shell shows a balloon only from an icon: one asked for while the
  // icon is hidden brings the icon for as long as the balloon lasts.
  void ShowBalloon() override;
  // The taskbar's notification area: Explorer's tray window. Its return is
  // announced by TaskbarCreated; its end is seen on the next question.
  bool HostAvailable() const override;

  // For the tests: the window and id that name the icon to the shell.
  HWND IconWindow() const { return Hwnd(); }
  static constexpr UINT kIconId = 1;
  // The message the shell sends the window about the icon (lParam: the mouse message).
  static constexpr UINT kCallbackMessage = WM_APP + 0x52;

 private:
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  NOTIFYICONDATAW IconData(UINT flags) const;
  bool Add();
  void Remove();
  // The icon that came only for a balloon goes again.
  void EndBalloonOnly();
  static constexpr UINT_PTR kBalloonTimer = 1;
  // Longest a balloon shows before the shell says it timed out.
  static constexpr UINT kBalloonMs = 30000;

  TrayIcon& icon_;
  HICON hicon_;
  UINT taskbar_created_;
  bool added_ = false;
  bool balloon_only_ = false;  // added only to carry a balloon
};

}  // namespace quorvel::tk::win32
