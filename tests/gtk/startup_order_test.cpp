// The order of start-up, in a process of its own that does not link WebKit:
// a window with artwork and a web view is mapped and painted before WebKit
// is loaded or any web process exists, and the navigations asked for
// before then (a blank page, then the server list) complete in that order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "common/ansi_text.h"
#include "platform/gtk/engine_tuning.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/pictures.h"
#include "platform/gtk/web_engine_loader.h"
#include "platform/gtk/web_engine_module.h"
#include "tests/gtk/gtk_test_env.h"
#include "tests/gtk/local_http_server.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {
namespace {

using test::PumpUntil;
using test::ScreenPixel;

bool LibraryLoaded(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

bool WebKitLoaded() { return LibraryLoaded("libwebkit2gtk"); }

// Mesa's OpenGL drivers, which GDK opens with the display unless told not to.
bool OpenGlDriverLoaded() {
  return LibraryLoaded("libGLX_mesa") || LibraryLoaded("libEGL_mesa") || LibraryLoaded("_dri.so");
}

// What the process held as the window's first frame was drawn, and what
// the screen showed once it was flushed.
struct FirstFrame {
  bool drawn = false, seen = false;
  Color artwork, panel;
  bool engine_opened = true, webkit_loaded = true, gl_loaded = true;
  int webkit_processes = -1;
  const std::vector<std::string>* navigated = nullptr;
  size_t navigations = 99;  // completed by then
};

TEST(StartupOrder, WindowIsPaintedBeforeTheEngineAndTheListFollowsTheBlankPage) {
  constexpr Color kArtwork{200, 40, 40};
  Form form;
  form.SetBounds(60, 60, 400, 300);
  Image artwork(&form);
  artwork.SetBounds(0, 0, 400, 300);
  artwork.SetStretch(true);
  artwork.SetPicture(LoadPictureFile(test::WritePng("artwork.png", 40, 40, kArtwork), "artwork.png"));
  Panel panel(&form);
  panel.SetBounds(100, 80, 200, 150);
  web::WebBrowser browser(&panel);
  browser.SetBounds(-2, -2, 206, 156);
  std::vector<std::string> navigated;
  browser.OnNavigateComplete2 = [&](Control&, web::FrameRef, const std::u16string& url) {
    navigated.push_back(ToUtf8(url));
  };

  // As the entry window's creation does: both asked for before the loop runs.
  test::LocalHttpServer site;
  site.Serve("/list.html", "<title>list</title><body style='background:#123456'>list</body>");
  const std::string list = site.Url("/list.html");
  browser.Navigate(u"about:blank");
  browser.Navigate(FromUtf8(list));
  EXPECT_TRUE(browser.Busy());
  EXPECT_EQ(browser.GetDocument(), nullptr);

  // What the process held as the first frame was drawn (before the window's
  // children draw, so before the panel's first paint lets the engine open),
  // and what the screen shows once that frame has been flushed.
  FirstFrame first;
  first.navigated = &navigated;
  form.Show();
  GtkWidget* window = GTK_WIDGET(WindowOf(&form));
  auto before_draw = +[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
    auto* f = static_cast<FirstFrame*>(data);
    if (f->drawn) return FALSE;
    f->drawn = true;
    f->engine_opened = WebEngineOpened();
    f->webkit_loaded = WebKitLoaded();
    f->gl_loaded = OpenGlDriverLoaded();
    f->webkit_processes = static_cast<int>(test::DescendantProcesses("WebKit").size());  // web, network
    f->navigations = f->navigated->size();
    return FALSE;
  };
  auto after_draw = +[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
    auto* f = static_cast<FirstFrame*>(data);
    if (f->seen) return FALSE;
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE + 50,
        [](gpointer data) -> gboolean {
          auto* f = static_cast<FirstFrame*>(data);
          if (f->seen) return G_SOURCE_REMOVE;
          gdk_display_sync(gdk_display_get_default());
          f->seen = true;
          f->artwork = ScreenPixel(60 + 20, 60 + 20);
          f->panel = ScreenPixel(60 + 200, 60 + 150);
          return G_SOURCE_REMOVE;
        },
        f, nullptr);
    return FALSE;
  };
  g_signal_connect(window, "draw", G_CALLBACK(before_draw), &first);
  g_signal_connect_after(window, "draw", G_CALLBACK(after_draw), &first);
  ASSERT_TRUE(PumpUntil([&] { return first.seen; }, 10000));
  EXPECT_EQ(first.artwork, kArtwork);
  EXPECT_EQ(first.panel, (Color{engine::kDark.r, engine::kDark.g, engine::kDark.b}));
  EXPECT_FALSE(first.engine_opened);
  EXPECT_FALSE(first.webkit_loaded);
  EXPECT_EQ(first.webkit_processes, 0);
  EXPECT_EQ(first.navigations, 0u);
  // Without a GPU nothing here draws with OpenGL, and loading Mesa's
  // software driver would hold up the first frame.
  if (!HasRenderNode()) {
    EXPECT_FALSE(first.gl_loaded);
  }

  // Then the engine, and what was asked for, in its order.
  ASSERT_TRUE(PumpUntil([&] { return navigated.size() >= 2; }, 20000));
  EXPECT_EQ(navigated, (std::vector<std::string>{"about:blank", list}));
  EXPECT_TRUE(WebKitLoaded());
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(60 + 200, 60 + 150) == Color{0x12, 0x34, 0x56}; }, 10000));
  g_signal_handlers_disconnect_by_data(window, &first);
}

}  // namespace
}  // namespace quorvel::tk::gtk
