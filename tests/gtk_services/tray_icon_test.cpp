#include <gtest/gtest.h>
#include <gtk/gtk.h>


#include "tests/gtk_services/display_session.h"
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/services/tray_host.h"

namespace quorvel::tk::gtk {
namespace {

using test::Output;
using test::WaitUntil;

// A tray host at the bottom of the screen.
pid_t StartTray() {
  return test::Spawn({"trayer", "--edge", "bottom", "--widthtype", "pixel", "--width", "200", "--height", "32"});
}

// The tray's window id once it is ready for icons (shown, and owning the tray
// selection), or "" after the bound. trayer lays itself out once more after
// it shows, and an icon docked in that moment meets a socket window already
// gone, so this waits a second more.
std::string WaitForTray() {
  std::string window;
  const bool ready = WaitUntil([&] {
    window = Output("xdotool search --onlyvisible --class trayer | head -n1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return !window.empty() && DetectTrayHost() == TrayHost::XEmbed;
  });
  if (!ready) return "";
  WaitUntil([] { return false; }, 1);
  return window;
}

TEST(TrayIcon, ShowsInAnXEmbedTrayAClickRestoresAndHidingRemovesIt) {
  const pid_t tray = StartTray();
  ASSERT_GT(tray, 0);
  const std::string tray_window = WaitForTray();
  ASSERT_FALSE(tray_window.empty());

  TrayIcon icon;
  int restored = 0;
  icon.OnDblClick = [&](TrayIcon& which) {
    EXPECT_EQ(&which, &icon);
    ++restored;
  };
  auto peer = MakeTrayIconPeer(icon);
  icon.SetHint(u"Quorvel");
  icon.SetVisible(true);
  peer->VisibleChanged();

  // Embedded, the icon is a mapped plug window of this program inside the tray.
  const std::string program = g_get_prgname();
  std::string embedded;
  const bool shown = WaitUntil([&] {
    embedded = Output("xdotool search --onlyvisible --classname '" + program + "' | head -n1");
    while (!embedded.empty() && embedded.back() == '\n') embedded.pop_back();
    return !embedded.empty();
  });
  if (shown) {
    Output("xdotool mousemove --window " + embedded + " 4 4 click 1");
    EXPECT_TRUE(WaitUntil([&] { return restored > 0; }));
    // Hidden, the icon leaves the tray.
    icon.SetVisible(false);
    peer->VisibleChanged();
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool search --onlyvisible --classname '" + program + "'").empty(); }));
  }
  peer.reset();
  WaitUntil([] { return false; }, 1);  // the tray's side of the icon's end
  test::End(tray);
  EXPECT_TRUE(shown) << Output("xwininfo -tree -id " + tray_window);
}

// A desktop panel that restarts takes its tray with it: the icon waits for
// the next tray, and the program goes on.
TEST(TrayIcon, SurvivesItsTrayHostEnding) {
  pid_t tray = StartTray();
  ASSERT_GT(tray, 0);
  ASSERT_FALSE(WaitForTray().empty());
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  icon.SetVisible(true);
  peer->VisibleChanged();
  const std::string program = g_get_prgname();
  const auto embedded = [&] {
    return !Output("xdotool search --onlyvisible --classname '" + program + "'").empty();
  };
  EXPECT_TRUE(WaitUntil(embedded));
  for (int round = 0; round < 3; ++round) {
    test::End(tray);
    WaitUntil([] { return false; }, 1);  // the icon's side of the tray's end
    tray = StartTray();
    ASSERT_FALSE(WaitForTray().empty());
    EXPECT_TRUE(WaitUntil(embedded)) << "round " << round;
  }
  peer.reset();
  test::End(tray);
}

}  // namespace
}  // namespace quorvel::tk::gtk
