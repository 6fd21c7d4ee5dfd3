#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "tests/gtk_services/display_session.h"
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/services/tray_host.h"
#include "platform/gtk/services/x_error_trap.h"

// Xlib after the toolkit's headers, whose names its macros (None) would clash with.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace quorvel::tk::gtk {
namespace {

using test::Output;
using test::WaitUntil;

// A tray host at the bottom of the screen, ended when the guard goes.
class Tray : public test::Helper {
 public:
  Tray() : Helper({"trayer", "--edge", "bottom", "--widthtype", "pixel", "--width", "200", "--height", "32"}) {}
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The windows inside the tray's window, as the X server lists them.
std::string TrayTree(const std::string& tray_window) {
  const std::string tree = Output("xwininfo -tree -id " + tray_window);
  const size_t children = tree.find("child");
  return children == std::string::npos ? "" : tree.substr(children);
}

// The tray's window id once it is ready for icons (shown, owning the tray
// selection, and laid out: trayer lays itself out once more after it shows,
// and an icon docked in that moment meets a socket window already gone), or
// "" after the bound.
std::string WaitForTray() {
  std::string window, tree;
  const bool ready = WaitUntil([&] {
    window = Trimmed(Output("xdotool search --onlyvisible --class trayer | head -n1"));
    if (window.empty() || DetectTrayHost() != TrayHost::XEmbed) return false;
    const std::string before = tree;
    tree = TrayTree(window);
    return !tree.empty() && tree == before;  // the same windows twice running
  });
  return ready ? window : "";
}

// Whether a plug window of this program is shown: the icon, in a tray.
bool IconShown() {
  const std::string program = g_get_prgname();
  return !Output("xdotool search --onlyvisible --classname '" + program + "'").empty();
}

TEST(TrayIcon, ShowsInAnXEmbedTrayAClickRestoresAndHidingRemovesIt) {
  Tray tray;
  ASSERT_TRUE(tray.Running());
  const std::string tray_window = WaitForTray();
  ASSERT_FALSE(tray_window.empty());
  const std::string empty_tray = TrayTree(tray_window);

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
    embedded = Trimmed(Output("xdotool search --onlyvisible --classname '" + program + "' | head -n1"));
    return !embedded.empty();
  });
  EXPECT_TRUE(shown) << Output("xwininfo -tree -id " + tray_window);
  if (shown) {
    Output("xdotool mousemove --window " + embedded + " 4 4 click 1");
    EXPECT_TRUE(WaitUntil([&] { return restored > 0; }));
    // Hidden, the icon leaves the tray.
    icon.SetVisible(false);
    peer->VisibleChanged();
    EXPECT_TRUE(WaitUntil([] { return !IconShown(); }));
  }
  peer.reset();
  // The tray's side of the icon's end: its socket for the icon goes.
  EXPECT_TRUE(WaitUntil([&] { return TrayTree(tray_window) == empty_tray; })) << TrayTree(tray_window);
}

// The icon is made a moment after it is asked for: hidden again before that,
// it never shows; asked for again, it does; and a peer that goes while its
// icon is still to be made takes that with it.
TEST(TrayIcon, AnIconHiddenBeforeItIsMadeNeverShows) {
  Tray tray;
  ASSERT_TRUE(tray.Running());
  ASSERT_FALSE(WaitForTray().empty());
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  icon.SetVisible(true);
  peer->VisibleChanged();
  icon.SetVisible(false);
  peer->VisibleChanged();
  EXPECT_FALSE(WaitUntil([] { return IconShown(); }, 1));
  icon.SetVisible(true);
  peer->VisibleChanged();
  EXPECT_TRUE(WaitUntil([] { return IconShown(); }));
  peer.reset();
  EXPECT_TRUE(WaitUntil([] { return !IconShown(); }));

  TrayIcon other;
  auto short_lived = MakeTrayIconPeer(other);
  other.SetVisible(true);
  short_lived->VisibleChanged();
  short_lived.reset();
  EXPECT_FALSE(WaitUntil([] { return IconShown(); }, 1));
}

// A desktop panel that restarts takes its tray with it: the icon waits for
// the next tray, and the program goes on.
TEST(TrayIcon, SurvivesItsTrayHostEnding) {
  auto tray = std::make_unique<Tray>();
  ASSERT_TRUE(tray->Running());
  ASSERT_FALSE(WaitForTray().empty());
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  icon.SetVisible(true);
  peer->VisibleChanged();
  EXPECT_TRUE(WaitUntil([] { return IconShown(); }));
  for (int round = 0; round < 3; ++round) {
    tray.reset();
    // The icon's side of the tray's end: it notices there is no tray.
    EXPECT_TRUE(WaitUntil([] { return DetectTrayHost() != TrayHost::XEmbed && !IconShown(); })) << "round " << round;
    tray = std::make_unique<Tray>();
    ASSERT_FALSE(WaitForTray().empty());
    EXPECT_TRUE(WaitUntil([] { return IconShown(); })) << "round " << round;
  }
  peer.reset();
}

// The icon knows whether a tray can show it, and says so when a tray comes
// or goes, so that the game is not hidden where nobody can find it.
TEST(TrayIcon, HostAvailableFollowsATrayComingAndGoing) {
  TrayIcon icon;
  int host_changes = 0;
  icon.OnHostChanged = [&](TrayIcon&) { ++host_changes; };
  auto peer = MakeTrayIconPeer(icon);
  EXPECT_FALSE(peer->HostAvailable());
  auto tray = std::make_unique<Tray>();
  ASSERT_TRUE(tray->Running());
  EXPECT_TRUE(WaitUntil([&] { return peer->HostAvailable(); }));
  EXPECT_EQ(host_changes, 1);
  tray.reset();
  EXPECT_TRUE(WaitUntil([&] { return !peer->HostAvailable(); }));
  EXPECT_EQ(host_changes, 2);
}

// An untrapped request on a window that another program has just destroyed
// (a tray's socket as the icon docks) ends a GTK program; inside the trap's
// window it is caught, and the program goes on.
TEST(XErrorTrap, ARequestOnAVanishedForeignWindowIsCaught) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  XDestroyWindow(other, gone);
  XSync(other, False);
  XCloseDisplay(other);

  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  TrapXErrorsForAWhile();
  XSelectInput(x, gone, StructureNotifyMask);
  XSync(x, False);
  int code = 0;
  EXPECT_TRUE(CloseXErrorTrap(&code));
  EXPECT_EQ(code, BadWindow);
  EXPECT_FALSE(CloseXErrorTrap());
}

// Trays that start at the same moment as the icon and end again while it
// docks, at spread-out moments of their start: the program survives them
// all, and the icon still docks in the next tray that stays.
TEST(TrayIcon, SurvivesTraysThatComeAndGoWhileItDocks) {
  TrayIcon icon;
  auto peer = MakeTrayIconPeer(icon);
  icon.SetVisible(true);
  peer->VisibleChanged();
  for (int round = 0; round < 12; ++round) {
    Tray tray;
    ASSERT_TRUE(tray.Running());
    WaitUntil([] { return DetectTrayHost() == TrayHost::XEmbed; }, 5);
    const gint64 until = g_get_monotonic_time() + 25000 * round;
    while (g_get_monotonic_time() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(1000);
    }
  }
  Tray tray;
  ASSERT_FALSE(WaitForTray().empty());
  const std::string program = g_get_prgname();
  EXPECT_TRUE(WaitUntil([&] { return !Output("xdotool search --onlyvisible --classname '" + program + "'").empty(); }));
  peer.reset();
}

}  // namespace
}  // namespace quorvel::tk::gtk
