#include <gtest/gtest.h>
#include <gtk/gtk.h>


#include "tests/gtk_services/display_session.h"
#include "toolkit/gtk/services/linux_services.h"
#include "toolkit/gtk/services/tray_host.h"

namespace quorvel::tk::gtk {
namespace {

using test::Output;
using test::WaitUntil;

TEST(TrayIcon, ShowsInAnXEmbedTrayAClickRestoresAndHidingRemovesIt) {
  const pid_t tray = test::Spawn({"trayer", "--edge", "bottom", "--widthtype", "pixel", "--width", "200", "--height", "32"});
  ASSERT_GT(tray, 0);
  std::string tray_window;
  ASSERT_TRUE(WaitUntil([&] {
    tray_window = Output("xdotool search --onlyvisible --class trayer | head -n1");
    while (!tray_window.empty() && tray_window.back() == '\n') tray_window.pop_back();
    // Ready for icons: shown, and owning the tray selection.
    return !tray_window.empty() && DetectTrayHost() == TrayHost::XEmbed;
  }));
  // trayer lays itself out once more after it shows; an icon docked in that
  // moment meets a socket window that is already gone.
  WaitUntil([] { return false; }, 1);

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
  const auto start_tray = [] {
    return test::Spawn({"trayer", "--edge", "bottom", "--widthtype", "pixel", "--width", "200", "--height", "32"});
  };
  const auto tray_running = [] {
    if (DetectTrayHost() != TrayHost::XEmbed || Output("xdotool search --onlyvisible --class trayer").empty())
      return false;
    WaitUntil([] { return false; }, 1);  // as above: let trayer settle
    return true;
  };
  pid_t tray = start_tray();
  ASSERT_GT(tray, 0);
  ASSERT_TRUE(WaitUntil(tray_running));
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
    tray = start_tray();
    ASSERT_TRUE(WaitUntil(tray_running));
    EXPECT_TRUE(WaitUntil(embedded)) << "round " << round;
  }
  peer.reset();
  test::End(tray);
}

}  // namespace
}  // namespace quorvel::tk::gtk
