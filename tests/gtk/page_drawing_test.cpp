// A page that animates (a game draws every frame) is drawn by the web view
// alone: the window, its panels and the web view's host around the page
// draw nothing while only the page changes.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "common/ansi_text.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/web_view_peer.h"
#include "platform/gtk/widget_peers.h"
#include "tests/gtk/gtk_test_env.h"
#include "tests/gtk/local_http_server.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {
namespace {

using namespace test;

// Counts a widget's draws.
struct DrawCount {
  explicit DrawCount(GtkWidget* w) : widget(w) {
    g_signal_connect(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer self) -> gboolean {
                       ++static_cast<DrawCount*>(self)->draws;
                       return FALSE;
                     }),
                     this);
  }
  ~DrawCount() { g_signal_handlers_disconnect_by_data(widget, this); }
  DrawCount(const DrawCount&) = delete;
  DrawCount& operator=(const DrawCount&) = delete;
  GtkWidget* widget;
  int draws = 0;
};

TEST(PageDrawing, AnAnimatedPageRedrawsNothingAroundIt) {
  Form form;
  form.SetBounds(60, 60, 500, 340);
  form.SetColor(Color{0x00, 0x00, 0x00});
  Panel panel(&form);
  panel.SetBounds(2, 40, 496, 298);
  panel.SetColor(Color{0x80, 0x00, 0x80});
  web::WebBrowser browser(&panel);
  browser.SetBounds(-2, -2, 500, 302);
  bool done = false;
  browser.OnDocumentComplete = [&](Control&, web::FrameRef, const std::u16string&) { done = true; };
  form.Show();
  auto& peer = dynamic_cast<GtkWebViewPeer&>(*browser.Peer());
  ASSERT_TRUE(PumpUntil([&] { return peer.EngineWidget() != nullptr; }, 10000));

  // Every frame repaints a block of the page in a colour of its own.
  LocalHttpServer site;
  site.Serve("/animated.html", R"(<body style="margin:0;background:#102030">
<div id="b" style="width:200px;height:120px"></div>
<script>
var n = 0;
(function frame() { document.getElementById('b').style.background = (n++ % 2) ? '#c03020' : '#20c030';
                    requestAnimationFrame(frame); })();
</script></body>)");
  browser.Navigate(FromUtf8(site.Url("/animated.html")));
  ASSERT_TRUE(PumpUntil([&] { return done; }, 10000));
  // The page on screen: its background beside the block.
  const int page_x = 60 + 2 - 2, page_y = 60 + 40 - 2;
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(page_x + 300, page_y + 200) == Color{0x10, 0x20, 0x30}; }, 10000));
  Pump(300);  // whatever the window still had to draw after the page came

  DrawCount view(peer.EngineWidget());
  DrawCount host(peer.Host());
  DrawCount panel_surface(dynamic_cast<GtkPanelPeer&>(*panel.Peer()).GetSurface().Layout());
  DrawCount form_surface(dynamic_cast<GtkFormPeer&>(*form.Peer()).GetSurface().Layout());
  ASSERT_TRUE(PumpUntil([&] { return view.draws >= 20; }, 10000)) << view.draws << " frames of the page drawn";
  EXPECT_EQ(host.draws, 0);
  EXPECT_EQ(panel_surface.draws, 0);
  EXPECT_EQ(form_surface.draws, 0);
  // Still drawn where nothing covers them.
  EXPECT_EQ(ScreenPixel(60 + 10, 60 + 10), (Color{0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace quorvel::tk::gtk
