// The web view on WebKitGTK with real pages, in what is WebKit's own (the
// events every engine shares are the contract suite's): new windows from a
// frame of another site, each kind of failure WebKit has, the message filter
// keeping keys and right presses from the page, the page's keyboard focus,
// a view held out of sight until its page has a document, and the page
// coming back after its web process dies.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "common/ansi_text.h"
#include "tests/gtk/gtk_test_env.h"
#include "tests/gtk/local_http_server.h"
#include "tests/gtk/page_script.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/web_view_peer.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {
namespace {

using namespace test;

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(50, 50, 720, 400);
    panel.SetBounds(10, 10, 700, 380);
    browser.SetBounds(-2, -2, 704, 384);
    browser.OnNavigateComplete2 = [this](Control&, web::FrameRef, const std::u16string& url) {
      navigated.push_back(ToUtf8(url));
      if (on_navigate) on_navigate(ToUtf8(url));
    };
    browser.OnDocumentComplete = [this](Control&, web::FrameRef, const std::u16string& url) {
      completed.push_back(ToUtf8(url));
    };
    form.Show();
    // The engine opens after the first frame: the view is there once it has.
    ASSERT_TRUE(PumpUntil([&] { return View() != nullptr && gtk_widget_get_mapped(GTK_WIDGET(View())); }, 10000));
  }
  void TearDown() override { Application::Instance().OnMessage = nullptr; }

  GtkWebViewPeer& Peer() { return dynamic_cast<GtkWebViewPeer&>(*browser.Peer()); }
  WebKitWebView* View() { return Peer().EngineWidget() ? WEBKIT_WEB_VIEW(Peer().EngineWidget()) : nullptr; }

  // The address of `html`, served at "/name" by the test's web server.
  std::string Page(const std::string& name, const std::string& html) {
    pages.Serve("/" + name, html);
    return pages.Url("/" + name);
  }
  // Loads `html` from the test's web server and waits for its document to complete.
  std::string Load(const std::string& name, const std::string& html) {
    std::string url = Page(name, html);
    completed.clear();
    browser.Navigate(FromUtf8(url));
    EXPECT_TRUE(PumpUntil([&] { return Completed(url); }, 10000)) << url;
    return url;
  }
  // Navigates to `url` and waits for its document to complete.
  void LoadAddress(const std::string& url) {
    completed.clear();
    browser.Navigate(FromUtf8(url));
    EXPECT_TRUE(PumpUntil([&] { return Completed(url); }, 10000)) << url;
  }
  // Presses and releases the left button at a point of the page.
  void ClickPage(int x, int y) {
    MovePointer(PageX(x), PageY(y));
    PressButton(1, true);
    PressButton(1, false);
  }
  std::size_t DebugLinesWith(const std::string& text) const {
    const auto& lines = Backend().debug_lines;
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::u16string& l) { return ToUtf8(l).find(text) != std::string::npos; });
  }
  bool Completed(const std::string& url) const {
    return std::find(completed.begin(), completed.end(), url) != completed.end();
  }
  bool Navigated(const std::string& url) const {
    return std::find(navigated.begin(), navigated.end(), url) != navigated.end();
  }
  // The page's answer to `script`, as text.
  std::string Evaluate(const std::string& script) { return test::Evaluate(GTK_WIDGET(View()), script); }
  // The page's script log (`log`, Control keys left out) once its last entry
  // is `last`, or what it holds when the bound passes.
  // What the page logged, without the Control key's own presses.
  std::string Log() { return Evaluate("log.filter(function (k) { return k !== 'Control+ctrl'; }).join(' ')"); }
  std::string LogEndingWith(const std::string& last) {
    std::string log;
    PumpUntil([&] {
      log = Log();
      return log == last || log.ends_with(" " + last);
    });
    return log;
  }
  // A sentinel for what the page has sent: its answer to a script comes after
  // everything it sent before, and the launcher's own reports of those run
  // from the main loop.
  void RoundTripToThePage() {
    Evaluate("0");
    EXPECT_TRUE(RunQueuedWork());
  }
  // A point inside the page, on the screen.
  int PageX(int x) const { return 50 + 10 - 2 + x; }
  int PageY(int y) const { return 50 + 10 - 2 + y; }

  LocalHttpServer pages;  // the tests' pages: a web page may not open a local file
  Form form;
  Panel panel{&form};
  web::WebBrowser browser{&panel};
  std::vector<std::string> navigated, completed;
  std::function<void(const std::string&)> on_navigate;
};

// A port nothing listens on: bound, then closed again.
int ClosedPort() {
  g_autoptr(GSocket) socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  g_autoptr(GSocketAddress) any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, FALSE, nullptr);
  g_autoptr(GSocketAddress) bound = g_socket_get_local_address(socket, nullptr);
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_socket_close(socket, nullptr);
  return port;
}

// A frame from another origin (an advertisement, a partner's widget) whose
// links open new windows on a script and on a data address: clicked, neither
// runs, in the top page or anywhere else, and the page stays.
TEST_F(WebViewTest, NewWindowLinksOfAFrameFromElsewhereNeverRun) {
  LocalHttpServer site, partner;
  const std::string top = site.Url("/top.html");
  site.Serve("/top.html",
             "<title>top</title><body style='margin:0'><script>var marker = 7;</script>"
             "<iframe src='" +
                 partner.Url("/frame.html") + "' style='border:0;width:700px;height:380px'></iframe></body>");
  partner.Serve("/frame.html",
                "<body style='margin:0'><a target='_blank' style='display:block;height:150px' "
                "href=\"javascript:new Image().src='" +
                    site.Url("/leak-script?") +
                    "'+document.cookie\">script</a><a target='_blank' style='display:block;height:150px' "
                    "href=\"data:text/html,<img src='" +
                    site.Url("/leak-data") + "'>\">data</a></body>");
  LoadAddress(top);  // complete once the frame has loaded too
  ASSERT_TRUE(partner.Requested("/frame.html"));
  Backend().debug_lines.clear();
  navigated.clear();

  ClickPage(100, 75);
  ClickPage(100, 225);
  EXPECT_TRUE(PumpUntil([&] { return DebugLinesWith("已拒绝新窗口") == 2; }));
  Pump(500);
  RoundTripToThePage();
  EXPECT_FALSE(site.Requested("/leak")) << site.Requests().back();
  EXPECT_EQ(ToUtf8(browser.LocationURL()), top);
  EXPECT_EQ(Evaluate("typeof marker"), "number");
  EXPECT_EQ(navigated, std::vector<std::string>{});
  EXPECT_TRUE(Backend().RecordedShell().opened_urls.empty());
}

// A site that does not answer, and what the engine refuses itself, lead to
// the launcher's page, in its dark look and with its explanation; a
// server's own error page is shown as it is.
TEST_F(WebViewTest, EachFailureShowsTheRightPage) {
  LocalHttpServer site;
  site.Serve("/binary", {200, "application/octet-stream", std::string(64, '\x01'), ""});
  site.Serve("/missing", {404, "text/html", "<title>server's own 404</title><p>nothing here</p>", ""});
  // Not a URL to WebKit ('|' may not stand in a host): it refuses the
  // redirect itself and names only the address that redirected.
  site.Serve("/launch", {302, "text/html", "moved", "Location: client://loadgame|http://127.0.0.1:18481/\r\n"});
  std::string long_address = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/playgame_s1.html?q=";
  long_address.resize(4000, 'q');
  struct Case {
    const char* name;
    std::string url;
    std::string title;  // of the page on show after it
    bool launcher_page;
    std::string explanation = "";  // on the launcher's page, where WebKit tells why
  } cases[] = {
      {"a site that does not answer", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/playgame_s1.html?server=1",
       "页面加载失败", true, "服务器暂时无法连接"},
      {"a port the engine blocks", "http://127.0.0.1:1/", "页面加载失败", true},
      {"a response the engine cannot show", site.Url("/binary"), "页面加载失败", true},
      {"a redirect to an address the engine cannot parse", site.Url("/launch"), "页面加载失败", true},
      {"an address of 4,000 characters", long_address, "页面加载失败", true},
      {"the server's own error page", site.Url("/missing"), "server's own 404", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("before.html", "<title>before</title>");
    navigated.clear();
    browser.Navigate(FromUtf8(c.url));
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("document.title") == c.title; }, 10000));
    EXPECT_EQ(ToUtf8(browser.LocationURL()), c.url);
    EXPECT_EQ(Evaluate("document.getElementById('retry') !== null"), c.launcher_page ? "true" : "false");
    if (c.launcher_page) {
      EXPECT_EQ(Evaluate("getComputedStyle(document.body).backgroundColor"), "rgb(14, 9, 5)");
      if (!c.explanation.empty()) {
        EXPECT_NE(Evaluate("document.body.textContent").find(c.explanation), std::string::npos);
      }
      // The retry is in sight, whatever the address.
      EXPECT_EQ(Evaluate("(function (r) { return r.top >= 0 && r.bottom <= innerHeight && r.right <= innerWidth; })"
                         "(document.getElementById('retry').getBoundingClientRect())"),
                "true");
    }
    EXPECT_EQ(navigated, c.launcher_page ? std::vector<std::string>{} : std::vector<std::string>{c.url});
  }
}

// The platform's side of a message filter: every key and right press passes
// through the application's filter first, GetKeyState and IsChild answer as
// the filters need, and what the filter marks handled never reaches the page.
// The filter here has the entry window's shape (Ctrl+N anywhere, right
// presses inside the page); the entry window's own is tested with the forms.
TEST_F(WebViewTest, MessagesTheFilterHandlesNeverReachThePage) {
  Load("keys.html",
       "<body style='margin:0;height:360px'><script>var log = [];"
       "addEventListener('keydown', function (e) { log.push(e.key + (e.ctrlKey ? '+ctrl' : '')); });"
       "addEventListener('contextmenu', function (e) { log.push('menu'); e.preventDefault(); });</script></body>");
  std::vector<Message> swallowed;
  const WindowHandle web = browser.Handle();
  Application::Instance().OnMessage = [&](Message& msg, bool& handled) {
    const bool ctrl_n = msg.message == WM_KEYDOWN && msg.wParam == VK_N && GetKeyState(int(VK_CONTROL)) < 0;
    const bool right =
        (msg.message == WM_CONTEXTMENU || msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONDBLCLK) &&
        IsChild(web, msg.hwnd);
    if (ctrl_n || right) {
      handled = true;
      swallowed.push_back(msg);
    }
  };
  ASSERT_TRUE(FocusWindow(WindowOf(&form)));
  MovePointer(PageX(200), PageY(200));
  PressButton(1, true);  // gives the page the keyboard
  PressButton(1, false);
  TapKey(XK_a);
  PressKey(XK_Control_L, true);
  TapKey(XK_n);
  PressKey(XK_Control_L, false);
  PressButton(3, true);
  PressButton(3, false);
  // A quick triple press: GDK adds a double- and a triple-press event.
  for (int i = 0; i < 3; ++i) {
    PressButton(3, true);
    PressButton(3, false);
  }
  TapKey(XK_Menu);
  TapKey(XK_b);
  // Keys reach the page in order: once the last one is there, so is
  // everything that went before it.
  EXPECT_EQ(LogEndingWith("b"), "a b");
  const bool saw_key = std::any_of(swallowed.begin(), swallowed.end(), [&](const Message& m) {
    return m.message == WM_KEYDOWN && m.hwnd == browser.PageHandle();
  });
  EXPECT_TRUE(saw_key);
  EXPECT_TRUE(
      std::any_of(swallowed.begin(), swallowed.end(), [](const Message& m) { return m.message == WM_RBUTTONDOWN; }));

  // The same presses reach the page without the filter: the log is sound.
  Application::Instance().OnMessage = nullptr;
  // A press within the double-click time of the ones before is their next
  // click, and a page gets no context menu for a double click.
  int double_click_ms = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &double_click_ms, nullptr);
  Pump(double_click_ms + 100);
  PressButton(3, true);
  PressButton(3, false);
  PressKey(XK_Control_L, true);
  TapKey(XK_n);
  PressKey(XK_Control_L, false);
  // WebKit hands a page its mouse and key events on queues of their own, so
  // the menu and the key may arrive in either order.
  std::string log;
  PumpUntil([&] {
    log = Log();
    return log == "a b menu n+ctrl" || log == "a b n+ctrl menu";
  });
  EXPECT_TRUE(log == "a b menu n+ctrl" || log == "a b n+ctrl menu") << log;
}

// A shown form hands the keyboard to the control it is told to focus, as the
// game window does with its page once the game has loaded.
TEST_F(WebViewTest, FocusingThePageOnAShownFormGivesItTheKeyboard) {
  Edit edit(&form);
  edit.SetBounds(0, 0, 40, 10);
  Load("focus.html",
       "<body style='margin:0'><script>var log = [];"
       "addEventListener('keydown', function (e) { log.push(e.key); });</script></body>");
  form.SetFocusedControl(&edit);
  ASSERT_TRUE(FocusWindow(WindowOf(&form)));
  TapKey(XK_a);
  EXPECT_TRUE(PumpUntil([&] { return edit.Text() == u"a"; }));  // the edit box has it
  form.SetFocusedControl(&browser);
  EXPECT_TRUE(PumpUntil([&] { return gtk_widget_has_focus(GTK_WIDGET(View())) == TRUE; }));
  TapKey(XK_b);
  EXPECT_EQ(LogEndingWith("b"), "b");
  EXPECT_EQ(edit.Text(), u"a");
}

// A window that appears together with a navigation, as the game window does
// at a launch: its page's view stays out of sight (the panel's dark colour
// shows) until the page has a document, and shows the page then. Were the
// view drawn while its first page still waited to be let through, GTK would
// hold the whole program for WebKit's half-second time-out.
TEST_F(WebViewTest, ViewOfAWindowShownWithANavigationAppearsOnlyWithItsPage) {
  Form game;
  game.SetBounds(120, 120, 300, 200);
  Panel game_panel(&game);
  game_panel.SetBounds(0, 0, 300, 200);
  web::WebBrowser game_browser(&game_panel);
  game_browser.SetBounds(-2, -2, 306, 206);
  std::vector<std::string> game_completed;
  game_browser.OnDocumentComplete = [&](Control&, web::FrameRef, const std::u16string& url) {
    game_completed.push_back(ToUtf8(url));
  };
  auto& peer = dynamic_cast<GtkWebViewPeer&>(*game_browser.Peer());
  ASSERT_TRUE(PumpUntil([&] { return peer.EngineWidget() != nullptr; }, 10000));  // the engine is open already

  struct Watch {
    bool committed = false;
    int draws = 0, draws_before_commit = 0;
  } watch;
  GtkWidget* view = peer.EngineWidget();
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_COMMITTED) static_cast<Watch*>(data)->committed = true;
                   }),
                   &watch);
  g_signal_connect(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                     auto* w = static_cast<Watch*>(data);
                     ++w->draws;
                     if (!w->committed) ++w->draws_before_commit;
                     return FALSE;
                   }),
                   &watch);

  const std::string page = Page("game.html", "<title>game</title><body style='background:#204060'>game</body>");
  game.Show();
  game_browser.Navigate(FromUtf8(page));
  EXPECT_TRUE(PumpUntil(
      [&] { return std::find(game_completed.begin(), game_completed.end(), page) != game_completed.end(); }, 10000));
  EXPECT_TRUE(watch.committed);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(120 + 150, 120 + 100) == Color{0x20, 0x40, 0x60}; }, 10000));
  EXPECT_GE(watch.draws, 1);
  EXPECT_EQ(watch.draws_before_commit, 0);
  g_signal_handlers_disconnect_by_data(view, &watch);
}

TEST_F(WebViewTest, PageComesBackAfterItsWebProcessDies) {
  const std::string page = Load("alive.html", "<title>alive</title><script>var marker = 42;</script>");
  ASSERT_EQ(Evaluate("marker"), "42");
  const auto processes = DescendantProcesses("WebKitWebProces");
  ASSERT_FALSE(processes.empty());
  completed.clear();
  Backend().debug_lines.clear();
  for (pid_t pid : processes) kill(pid, SIGKILL);
  EXPECT_TRUE(PumpUntil([&] { return Completed(page); }, 15000));
  EXPECT_EQ(Evaluate("marker"), "42");
  EXPECT_EQ(ToUtf8(browser.GetDocument()->AsHtml()->Title()), "alive");
  const auto reloads = std::count_if(Backend().debug_lines.begin(), Backend().debug_lines.end(),
                                     [&](const auto& l) { return ToUtf8(l).find(page) != std::string::npos; });
  EXPECT_EQ(reloads, 1);
}

}  // namespace
}  // namespace quorvel::tk::gtk
