// The contract suite on GTK, on a private X display: the real main loop and
// its timers, forms as X windows read back from the server, the player's
// drags as XTEST input, and web views on WebKit with pages from a web server
// on 127.0.0.1. The page's links and new windows are clicks on links the
// driver adds to the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/web_view_peer.h"
#include "platform/gtk/widget_handles.h"
#include "tests/contract/contract_test.h"
#include "tests/contract/real_loop_driver.h"
#include "tests/gtk/gtk_test_env.h"
#include "tests/gtk/local_http_server.h"
#include "tests/gtk/page_script.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

#include <webkit2/webkit2.h>

// Xlib last: its macros (None, Bool, Status) would clash with the above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace quorvel::contract {
namespace {

namespace gtk = tk::gtk;
namespace env = tk::gtk::test;

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Whether the window's _NET_WM_STATE holds `state`: what a window manager
// is told (GDK writes it as the window is mapped).
bool HasNetWmState(GtkWindow* window, const char* state) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  if (gw == nullptr) return false;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  const bool read =
      XGetWindowProperty(XDisplay(), gdk_x11_window_get_xid(gw), XInternAtom(XDisplay(), "_NET_WM_STATE", False), 0, 64,
                         False, XA_ATOM, &type, &format, &count, &after, &raw) == Success;
  const gtk::Owned<unsigned char, XFree> data(raw);
  if (!read || data == nullptr) return false;
  const Atom wanted = XInternAtom(XDisplay(), state, False);
  const auto* atoms = reinterpret_cast<const Atom*>(data.get());
  for (unsigned long i = 0; i < count; ++i)
    if (atoms[i] == wanted) return true;
  return false;
}

// The size limits in the window's WM_NORMAL_HINTS, as the layer counts
// them: GTK writes "no limit" as 1 below and as the largest short above.
tk::SizeConstraints SizeHints(GtkWindow* window) {
  tk::SizeConstraints limits;
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  if (gw == nullptr) return limits;
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(XDisplay(), gdk_x11_window_get_xid(gw), &hints, &supplied) == 0) return limits;
  auto limit = [](int value) { return value <= 1 || value >= G_MAXSHORT ? 0 : value; };
  if ((hints.flags & PMinSize) != 0) {
    limits.min_width = limit(hints.min_width);
    limits.min_height = limit(hints.min_height);
  }
  if ((hints.flags & PMaxSize) != 0) {
    limits.max_width = limit(hints.max_width);
    limits.max_height = limit(hints.max_height);
  }
  return limits;
}

class GtkDriver final : public RealLoopDriver<env::TestBackend> {
 public:
  GtkDriver() : RealLoopDriver(env::Backend(), &env::PumpUntil) {}

  bool RunUntil(const std::function<bool()>& done, int timeout_ms) override { return env::PumpUntil(done, timeout_ms); }
  void Settle() override {
    env::RunQueuedWork();
    for (web::WebBrowser* view : Views()) {
      EXPECT_TRUE(env::PumpUntil([&] { return !view->Busy(); }, 10000)) << "still loading";
      // A page's answer comes after everything it sent before.
      if (GtkWidget* engine = Peer(*view).EngineWidget()) env::Evaluate(engine, "0");
    }
    env::RunQueuedWork();
  }

  void ShowAndWait(tk::Form& form) override {
    form.Show();
    EXPECT_TRUE(env::WaitUntilShown(gtk::WindowOf(&form)));
  }
  void HideAndWait(tk::Form& form) override {
    form.Hide();
    EXPECT_TRUE(env::WaitUntilHidden(gtk::WindowOf(&form)));
  }
  WindowSeen Window(tk::Form& form) override {
    GtkWindow* window = gtk::WindowOf(&form);
    WindowSeen seen;
    seen.shown = gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_widget_get_realized(GTK_WIDGET(window));
    if (seen.shown) seen.bounds = env::ServerBounds(window);
    seen.own_taskbar_entry = gtk_window_get_skip_taskbar_hint(window) == FALSE;
    seen.stay_on_top = HasNetWmState(window, "_NET_WM_STATE_ABOVE");
    seen.limits = SizeHints(window);
    return seen;
  }
  CannotShow PlayersDrags() override { return std::nullopt; }
  void Drag(tk::Form&, int x, int y, int dx, int dy) override {
    constexpr int kSteps = 8;
    env::MovePointer(x, y);
    env::PressButton(1, true);
    for (int step = 1; step <= kSteps; ++step) env::MovePointer(x + dx * step / kSteps, y + dy * step / kSteps);
    env::PressButton(1, false);
  }

  std::unique_ptr<web::WebBrowser> MakeView(tk::WinControl& parent) override {
    auto view = std::make_unique<web::WebBrowser>(&parent);
    views_.push_back(view->Handle());
    return view;
  }
  std::unique_ptr<web::WebBrowser> MakeNativeView(tk::WinControl& parent) override { return MakeView(parent); }
  bool EngineExists(web::WebBrowser& view) override { return Peer(view).EngineWidget() != nullptr; }
  void StartEngine(web::WebBrowser& view) override {
    // The engine opens after the window's first frame.
    tk::Form* form = tk::FormOf(view);
    if (!form->Visible()) ShowAndWait(*form);
    ASSERT_TRUE(
        env::PumpUntil([&] { return EngineExists(view) && gtk_widget_get_mapped(Peer(view).EngineWidget()); }, 20000));
  }
  std::u16string Page(const std::string& name, const std::string& title) override {
    pages_.Serve("/" + name, "<title>" + title + "</title><body>" + title + "</body>");
    return FromUtf8(pages_.Url("/" + name));
  }
  std::u16string FailingPage(const std::string& name) override {
    // A response the engine cannot show: it fails with no page to show.
    pages_.Serve("/" + name, {200, "application/octet-stream", std::string(64, '\x01'), ""});
    return FromUtf8(pages_.Url("/" + name));
  }
  void Mend(const std::string& name, const std::string& title) override { Page(name, title); }
  void FollowLink(web::WebBrowser& view, const std::u16string& url) override { Click(view, url, false); }
  void OpenNewWindow(web::WebBrowser& view, const std::u16string& url) override { Click(view, url, true); }
  // An emission of one of WebKit's signals on the view or its content
  // manager (which carries the page's messages) is under way.
  bool InsideEngineEvent(web::WebBrowser& view) override {
    GtkWidget* engine = Peer(view).EngineWidget();
    if (engine == nullptr) return false;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(engine));
    return g_signal_get_invocation_hint(engine) != nullptr ||
           (content != nullptr && g_signal_get_invocation_hint(content) != nullptr);
  }
  std::string ErrorPageShown(web::WebBrowser& view) override {
    GtkWidget* engine = Peer(view).EngineWidget();
    if (engine == nullptr) return "";
    return env::Evaluate(engine, "document.title === '页面加载失败' ? document.documentElement.outerHTML : ''");
  }
  NativeHandles Handles(web::WebBrowser& view) override {
    return {gtk::HandleOfWidget(Peer(view).Host()), gtk::HandleOfWidget(Peer(view).EngineWidget())};
  }

 private:
  static gtk::GtkWebViewPeer& Peer(web::WebBrowser& view) { return dynamic_cast<gtk::GtkWebViewPeer&>(*view.Peer()); }
  // The views this driver made that are still there.
  std::vector<web::WebBrowser*> Views() const {
    std::vector<web::WebBrowser*> live;
    for (tk::WindowHandle handle : views_)
      if (auto* view = dynamic_cast<web::WebBrowser*>(tk::WindowRegistry::Find(handle))) live.push_back(view);
    return live;
  }
  // A click on a link to `url` that the page is given for it, as the
  // player's click on one of its own: the page's scripts see the click
  // before the engine follows the link.
  void Click(web::WebBrowser& view, const std::u16string& url, bool new_window) {
    const std::string script =
        "(function (href, target) { var a = document.createElement('a');"
        " a.setAttribute('href', href); if (target) a.target = target;"
        " a.textContent = 'link'; document.body.appendChild(a); a.click(); a.remove();"
        " return 1; })(" +
        env::ScriptString(ToUtf8(url)) + ", " + (new_window ? "'_blank'" : "''") + ")";
    EXPECT_EQ(env::Evaluate(Peer(view).EngineWidget(), script), "1") << ToUtf8(url);
  }

  env::LocalHttpServer pages_;
  std::vector<tk::WindowHandle> views_;
};

const BackendUnderTest kGtk{"Gtk", [] { return std::unique_ptr<Driver>(new GtkDriver); }};

}  // namespace

QUORVEL_CONTRACT_SUITES(kGtk);

}  // namespace quorvel::contract
