// The tray icon in Wine's notification area: added and removed with its
// visibility, balloons with title, text and icon kind (also from a hidden
// icon), the double click, and the icon added again when the taskbar is
// re-created.
#include <gtest/gtest.h>

#include "tests/win32/win32_test_env.h"
#include "toolkit/tray_icon.h"
#include "platform/win32/tray_icon_peer.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

HWND TrayWindow() { return FindWindowExW(nullptr, nullptr, L"QuorvelTrayWindow", nullptr); }

// Whether the shell holds the icon: it accepts a change to it.
bool ShellHasIcon(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = Win32TrayIconPeer::kIconId;
  data.uFlags = NIF_TIP;
  lstrcpyW(data.szTip, L"probe");
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

bool HasLine(const std::u16string& needle) {
  for (const auto& line : Backend().debug_lines)
    if (line.find(needle) != std::u16string::npos) return true;
  return false;
}

TEST(TrayIcon, ShowsHidesBalloonsAndComesBackAfterTheTaskbarRestarts) {
  Backend().debug_lines.clear();
  TrayIcon icon;
  icon.SetHint(u"Quorvel");
  int double_clicks = 0;
  icon.OnDblClick = [&](TrayIcon&) { ++double_clicks; };
  HWND window = TrayWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(ShellHasIcon(window));

  icon.SetVisible(true);
  EXPECT_TRUE(ShellHasIcon(window));
  icon.BalloonTitle = u"游戏已经最小化";
  icon.BalloonHint = u"恢复请双击右下角游戏图标。";
  icon.BalloonFlag = BalloonFlags::Warning;
  icon.ShowBalloonHint();
  Pump(200);
  EXPECT_FALSE(HasLine(u"balloon not shown"));

  SendMessageW(window, Win32TrayIconPeer::kCallbackMessage, Win32TrayIconPeer::kIconId, WM_LBUTTONDBLCLK);
  SendMessageW(window, Win32TrayIconPeer::kCallbackMessage, Win32TrayIconPeer::kIconId, WM_LBUTTONUP);
  EXPECT_EQ(double_clicks, 1);

  // Explorer restarted: its notification area is empty until we add again.
  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = window;
  gone.uID = Win32TrayIconPeer::kIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
  EXPECT_FALSE(ShellHasIcon(window));
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(ShellHasIcon(window));

  // Hidden: gone from the shell. A balloon then brings the icon for as long
  // as it lasts, and the icon goes again when the shell says it ended.
  icon.SetVisible(false);
  EXPECT_FALSE(ShellHasIcon(window));
  Backend().debug_lines.clear();
  icon.ShowBalloonHint();
  EXPECT_TRUE(ShellHasIcon(window));
  EXPECT_FALSE(HasLine(u"balloon not shown"));
  SendMessageW(window, Win32TrayIconPeer::kCallbackMessage, Win32TrayIconPeer::kIconId, WM_LBUTTONDBLCLK);
  EXPECT_EQ(double_clicks, 1) << "the balloon's icon is not the player's to use";
  SendMessageW(window, Win32TrayIconPeer::kCallbackMessage, Win32TrayIconPeer::kIconId, NIN_BALLOONTIMEOUT);
  EXPECT_FALSE(ShellHasIcon(window));
  // Made visible while a balloon holds it, the icon stays.
  icon.ShowBalloonHint();
  icon.SetVisible(true);
  SendMessageW(window, Win32TrayIconPeer::kCallbackMessage, Win32TrayIconPeer::kIconId, NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(ShellHasIcon(window));
  icon.SetVisible(false);
}

}  // namespace
}  // namespace quorvel::tk::win32
