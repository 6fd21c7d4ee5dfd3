#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "tests/gtk_services/display_session.h"
#include "toolkit/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using test::WaitUntil;

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
  }
  return text;
}

TEST(TrayIcon, ShowsInAnXEmbedTrayAClickRestoresAndHidingRemovesIt) {
  const pid_t tray = test::Spawn({"trayer", "--edge", "bottom", "--widthtype", "pixel", "--width", "200", "--height", "32"});
  ASSERT_GT(tray, 0);
  std::string tray_window;
  ASSERT_TRUE(WaitUntil([&] {
    tray_window = Output("xdotool search --class trayer | head -n1");
    while (!tray_window.empty() && tray_window.back() == '\n') tray_window.pop_back();
    return !tray_window.empty() && !Output("xprop -root _NET_SYSTEM_TRAY_S0").empty() &&
           Output("xdotool search --class trayer").size() > 0;
  }));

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
  test::End(tray);
  EXPECT_TRUE(shown) << Output("xwininfo -tree -id " + tray_window);
}

}  // namespace
}  // namespace quorvel::tk::gtk
