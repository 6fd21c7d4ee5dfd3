#include "platform/win32/tray_icon_peer.h"

#include <algorithm>

#include "toolkit/application.h"

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kClassName = L"QuorvelTrayWindow";

template <std::size_t N>
void CopyText(wchar_t (&field)[N], const std::u16string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, field);
  field[n] = L'\0';
}

DWORD BalloonIcon(BalloonFlags flag) {
  switch (flag) {
    case BalloonFlags::Info: return NIIF_INFO;
    case BalloonFlags::Warning: return NIIF_WARNING;
    case BalloonFlags::Error: return NIIF_ERROR;
    case BalloonFlags::None: break;
  }
  return NIIF_NONE;
}

// The application's icon at the notification area's size.
HICON LoadTrayIcon() {
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}
}  // namespace

Win32TrayIconPeer::Win32TrayIconPeer(TrayIcon& icon)
    : icon_(icon), hicon_(LoadTrayIcon()), taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")) {
  RegisterWindowClass(kClassName, 0);
  CreateNative(kClassName, WS_EX_TOOLWINDOW, WS_POPUP, nullptr, 0, 0, 0, 0);
}

Win32TrayIconPeer::~Win32TrayIconPeer() {
  Remove();
  DestroyNative();
  // Icons from LoadImageW with a size are the caller's; the stock one is not.
  if (hicon_ != LoadIconW(nullptr, IDI_APPLICATION)) DestroyIcon(hicon_);
}

NOTIFYICONDATAW Win32TrayIconPeer::IconData(UINT flags) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = Hwnd();
  data.uID = kIconId;
  data.uFlags = flags;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = hicon_;
  CopyText(data.szTip, icon_.Hint());
  return data;
}

bool Win32TrayIconPeer::Add() {
  NOTIFYICONDATAW data = IconData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return added_;
}

void Win32TrayIconPeer::Remove() {
  if (!added_) return;
  NOTIFYICONDATAW data = IconData(0);
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

void Win32TrayIconPeer::VisibleChanged() {
  if (balloon_only_) {
    // Shown or hidden for good now: no longer only for the balloon.
    KillTimer(Hwnd(), kBalloonTimer);
    balloon_only_ = false;
  }
  if (!icon_.Visible()) {
    Remove();
    return;
  }
  if (added_) {
    NOTIFYICONDATAW data = IconData(NIF_TIP);
    Shell_NotifyIconW(NIM_MODIFY, &data);
  } else if (!Add()) {
    OutputDebugLine(u"tray: the notification area did not take the icon");
  }
}

void Win32TrayIconPeer::ShowBalloon() {
  if (!added_) {
    if (!Add()) {
      OutputDebugLine(u"tray: balloon not shown (the notification area took no icon)");
      return;
    }
    balloon_only_ = true;
  }
  // Also when the shell never says the balloon ended.
  if (balloon_only_) SetTimer(Hwnd(), kBalloonTimer, kBalloonMs, nullptr);
  NOTIFYICONDATAW data = IconData(NIF_INFO);
  CopyText(data.szInfoTitle, icon_.BalloonTitle);
  CopyText(data.szInfo, icon_.BalloonHint);
  data.dwInfoFlags = BalloonIcon(icon_.BalloonFlag);
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) OutputDebugLine(u"tray: balloon not shown");
}

void Win32TrayIconPeer::EndBalloonOnly() {
  if (!balloon_only_) return;
  KillTimer(Hwnd(), kBalloonTimer);
  balloon_only_ = false;
  Remove();
}

bool Win32TrayIconPeer::HostAvailable() const { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

std::optional<LRESULT> Win32TrayIconPeer::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == taskbar_created_) {
    // Explorer restarted with an empty notification area: show the icon again.
    added_ = false;
    if (icon_.Visible() || balloon_only_) Add();
    Application::Instance().HandleEvent([this] { icon_.HostChanged(); });
    return 0;
  }
  if (message == WM_TIMER && wparam == kBalloonTimer) {
    EndBalloonOnly();
    return 0;
  }
  if (message != kCallbackMessage) return std::nullopt;
  const UINT event = LOWORD(lparam);
  if (event == NIN_BALLOONHIDE || event == NIN_BALLOONTIMEOUT || event == NIN_BALLOONUSERCLICK) {
    EndBalloonOnly();
    return 0;
  }
  if (balloon_only_) return 0;  // an icon that is not the player's to use
  if (event == WM_LBUTTONDBLCLK) {
    Application::Instance().HandleEvent([this] {
      if (icon_.OnDblClick) icon_.OnDblClick(icon_);
    });
  }
  return 0;
}

}  // namespace quorvel::tk::win32
