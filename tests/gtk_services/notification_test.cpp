#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <sstream>

#include "common/ansi_text.h"
#include "tests/gtk_services/display_session.h"
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/services/show_desktop.h"
#include "platform/headless/headless_backend.h"

namespace quorvel::tk::gtk {
namespace {

using test::Output;
using test::WaitUntil;

size_t DebugLineCount() { return static_cast<headless::HeadlessBackend&>(CurrentBackend()).DebugLines().size(); }

// The part of dunst's history (JSON) about the notification titled `title`.
std::string HistoryEntry(const std::string& history, const std::string& title) {
  const size_t at = history.find("\"data\" : \"" + title + "\"");
  if (at == std::string::npos) return {};
  const size_t begin = history.rfind("\"body\"", at);
  const size_t end = history.find("\"body\"", at);
  return history.substr(begin == std::string::npos ? 0 : begin,
                        end == std::string::npos ? std::string::npos : end - begin);
}

TEST(Balloon, ReachesTheNotificationDaemonWithTitleTextAndIcon) {
  test::NotificationDaemon daemon;
  ASSERT_TRUE(daemon.Running());
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  struct Case {
    BalloonFlags flag;
    std::u16string title;
    const char* icon_file;  // as dunst found it in the test icon folder; null for none
  };
  const Case cases[] = {
      {BalloonFlags::Warning, u"游戏已经最小化", "dialog-warning.png"},
      {BalloonFlags::Info, u"提示 info", "dialog-information.png"},
      {BalloonFlags::Error, u"提示 error", "dialog-error.png"},
      {BalloonFlags::None, u"提示 none", nullptr},
  };
  const size_t lines_before = DebugLineCount();
  for (const Case& c : cases) {
    const std::string title = ToUtf8(c.title);
    icon.BalloonTitle = c.title;
    icon.BalloonHint = u"恢复请双击右下角游戏图标。";
    icon.BalloonFlag = c.flag;
    peer->ShowBalloon();
    // dunst keeps a notification in its history once it is closed.
    ASSERT_TRUE(WaitUntil([] { return std::atoi(Output("dunstctl count displayed").c_str()) >= 1; })) << title;
    Output("dunstctl close-all");
    std::string entry;
    ASSERT_TRUE(WaitUntil([&] { return !(entry = HistoryEntry(Output("dunstctl history"), title)).empty(); })) << title;
    EXPECT_NE(entry.find("恢复请双击右下角游戏图标。"), std::string::npos) << entry;
    if (c.icon_file != nullptr) {
      EXPECT_NE(entry.find(std::string("/icons/") + c.icon_file), std::string::npos) << entry;
    } else {
      EXPECT_EQ(entry.find("/icons/"), std::string::npos) << entry;
    }
  }
  EXPECT_EQ(DebugLineCount(), lines_before);
}

TEST(Balloon, WithoutANotificationServiceOneDebugLineAndNoHarm) {
  ASSERT_FALSE(test::BusNameHasOwner("org.freedesktop.Notifications"));
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  icon.BalloonTitle = u"提示";
  icon.BalloonHint = u"text";
  icon.BalloonFlag = BalloonFlags::Info;
  const size_t lines_before = DebugLineCount();
  peer->ShowBalloon();
  const auto lines = static_cast<headless::HeadlessBackend&>(CurrentBackend()).DebugLines();
  ASSERT_EQ(lines.size(), lines_before + 1);
  EXPECT_NE(ToUtf8(lines.back()).find("notification"), std::string::npos) << ToUtf8(lines.back());

  // The icon goes on working, and a daemon started later gets the next balloon.
  icon.SetHint(u"Quorvel");
  peer->VisibleChanged();
  test::NotificationDaemon daemon;
  ASSERT_TRUE(daemon.Running());
  peer->ShowBalloon();
  EXPECT_TRUE(WaitUntil([] { return std::atoi(Output("dunstctl count displayed").c_str()) >= 1; }))
      << Output("dunstctl history");
  EXPECT_EQ(DebugLineCount(), lines_before + 1);
}

TEST(ShowDesktop, FailsWithoutAWindowManager) {
  auto shell = MakeShellServices();
  EXPECT_FALSE(shell->ShowDesktop());
}

TEST(ShowDesktop, AWindowManagerShowsTheDesktop) {
  test::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  auto shell = MakeShellServices();
  EXPECT_TRUE(shell->ShowDesktop());
  EXPECT_TRUE(WaitUntil([] { return Output("xprop -root _NET_SHOWING_DESKTOP").find("= 1") != std::string::npos; }))
      << Output("xprop -root _NET_SHOWING_DESKTOP");
  // What runs as the process ends: the window manager shows the windows again.
  LeaveShowingDesktopStartedHere();
  EXPECT_TRUE(WaitUntil([] { return Output("xprop -root _NET_SHOWING_DESKTOP").find("= 0") != std::string::npos; }))
      << Output("xprop -root _NET_SHOWING_DESKTOP");
}

TEST(OpenUrl, HandsTheAddressToTheDefaultBrowser) {
  const std::string record = test::TempDir() + "/opened.txt";
  const std::string apps = test::TempDir() + "/data/applications";
  g_mkdir_with_parents(apps.c_str(), 0700);
  g_mkdir_with_parents((test::TempDir() + "/config").c_str(), 0700);
  std::ofstream(apps + "/fake-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Fake browser\nMimeType=x-scheme-handler/http;\n"
      << "Exec=sh -c 'printf \"%%s\\\\n\" \"$1\" >> " << record << "' sh %u\n";
  std::ofstream(test::TempDir() + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n";
  auto shell = MakeShellServices();
  const std::u16string url = u"http://127.0.0.1:18480/jump2.html?type=2&ver=17.03.20.01";
  EXPECT_TRUE(shell->OpenUrl(url));
  std::string opened;
  EXPECT_TRUE(WaitUntil([&] {
    std::ifstream in(record);
    std::getline(in, opened);
    return !opened.empty();
  }));
  EXPECT_EQ(opened, ToUtf8(url));
  // A scheme nobody handles is refused, so that the windows can say so, and
  // nothing is launched or logged.
  const size_t lines_before = DebugLineCount();
  EXPECT_FALSE(shell->OpenUrl(u"quorvel-unhandled://x"));
  EXPECT_EQ(DebugLineCount(), lines_before);
  std::ifstream in(record);
  std::string line, all;
  while (std::getline(in, line)) all += line + "\n";
  EXPECT_EQ(all, ToUtf8(url) + "\n");
}

}  // namespace
}  // namespace quorvel::tk::gtk
