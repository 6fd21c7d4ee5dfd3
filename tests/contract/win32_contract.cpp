// The contract suite on Win32, under Wine on a private X display: the real
// message loop and its timers, forms as Win32 windows read back from the
// system, and the player's drags as xdotool input. Wine's WebBrowser control
// loads no page, so a web view is the Windows view's own adapter over a
// control the driver plays: its events are built as the control builds
// them and raised through the real sink, in the control's order
// (BeforeNavigate2, then NavigateComplete2 and DocumentComplete, or
// NavigateError), from a site of pages kept in memory. A view "on the
// platform's own engine" is Wine's control in its host window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/ansi_text.h"
#include "tests/contract/contract_test.h"
#include "tests/contract/real_loop_driver.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"
// After the layer's headers: <windows.h> renames some of their names.
#include "platform/win32/form_peer.h"
#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/webview/browser_adapter.h"
#include "platform/win32/webview/ole_site.h"
#include "platform/win32/window_handles.h"
#include "tests/win32/win32_test_env.h"
#include "tests/win32_webview/fake_control.h"

namespace quorvel::contract {
namespace {

namespace win32 = tk::win32;
namespace env = tk::win32::test;
using quorvel::testing::EventCall;

constexpr char16_t kBlankPage[] = u"about:blank";
// What the control reports for a page whose server does not answer.
constexpr long kCannotConnect = static_cast<long>(0x800C0004);  // INET_E_CANNOT_CONNECT

// The control as the driver plays it: the load it has under way is the one
// asked last, until it completes, fails or is stopped.
class PlayedControl : public quorvel::testing::FakeControl {
 public:
  void Navigate(std::u16string_view url) override {
    FakeControl::Navigate(url);
    under_way = std::u16string(url);
    busy = true;
  }
  void Stop() override {
    FakeControl::Stop();
    under_way.reset();
    busy = false;
  }
  void Refresh() override {
    FakeControl::Refresh();
    under_way = location;
    busy = true;
  }
  std::optional<std::u16string> under_way;
};

// A web view on the adapter every Windows view runs, over the played
// control, with the real sink in front of it.
class PlayedView final : public win32::BrowserAdapter, private win32::SiteOwner {
 public:
  PlayedView(web::WebBrowser& browser, std::vector<PlayedView*>& views)
      : BrowserAdapter(browser),
        token_(std::make_shared<win32::SiteOwner*>(static_cast<win32::SiteOwner*>(this))),
        site_(win32::OleSite::Create(token_)),
        views_(views) {
    control.document = &document;
    document.window = &window;
    document.body = &body;
    body.style = &style;
    views_.push_back(this);
  }
  ~PlayedView() override {
    std::erase(views_, this);
    Detach();
    *token_ = nullptr;
  }

  // Calls the sink's Invoke, as the control does.
  void Raise(DISPID id, EventCall& call) {
    EXPECT_EQ(S_OK, site_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &call.Params(), nullptr, nullptr, nullptr));
  }

  PlayedControl control;
  quorvel::testing::FakeDocument document;
  quorvel::testing::FakeWindow window;
  quorvel::testing::FakeBody body;
  quorvel::testing::FakeStyle style;

 private:
  // --- SiteOwner: the sink's events go to the adapter ---
  HWND SiteWindow() override { return nullptr; }
  RECT SiteRect() override { return {0, 0, 0, 0}; }
  void OnBrowserEvent(DISPID id, DISPPARAMS& params) override { BrowserAdapter::OnBrowserEvent(id, params); }

  win32::SiteToken token_;
  win32::ComPtr<win32::OleSite> site_;
  std::vector<PlayedView*>& views_;
};

// A press at (x, y), `steps` moves on to (x + dx, y + dy), and the release:
// one xdotool run, during which the system's move or size loop runs.
std::string Gesture(int x, int y, int dx, int dy, int steps) {
  std::string g = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int i = 1; i <= steps; ++i)
    g += " sleep 0.05 mousemove " + std::to_string(x + dx * i / steps) + " " + std::to_string(y + dy * i / steps);
  return g + " sleep 0.05 mouseup 1";
}

class Win32Driver final : public RealLoopDriver<env::TestBackend> {
 public:
  Win32Driver() : RealLoopDriver(env::Backend(), &env::PumpUntil) {
    backend_.web_view_peers = [this](web::WebBrowser& browser) {
      return std::make_unique<PlayedView>(browser, views_);
    };
  }
  ~Win32Driver() override { backend_.web_view_peers = nullptr; }

  bool RunUntil(const std::function<bool()>& done, int timeout_ms) override {
    // One step of a played control at each look: the loop runs what was
    // posted between them, before the control's next event.
    return env::PumpUntil(
        [&] {
          if (done()) return true;
          StepControls();
          return done();
        },
        timeout_ms);
  }
  void Settle() override {
    do RunPostedWork();
    while (StepControls());
    RunPostedWork();
  }

  void ShowAndWait(tk::Form& form) override {
    form.Show();
    EXPECT_TRUE(env::PumpUntil([&] { return IsWindowVisible(win32::WindowOf(&form)) != FALSE; }));
    env::Pump(100);  // Wine maps the window on the X display meanwhile
  }
  void HideAndWait(tk::Form& form) override {
    form.Hide();
    EXPECT_TRUE(env::PumpUntil([&] { return IsWindowVisible(win32::WindowOf(&form)) == FALSE; }));
  }
  WindowSeen Window(tk::Form& form) override {
    HWND hwnd = win32::WindowOf(&form);
    WindowSeen seen;
    seen.shown = IsWindowVisible(hwnd) != FALSE;
    RECT r{};
    GetWindowRect(hwnd, &r);
    seen.bounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    // The shell gives a button to an app window, and to a window that has
    // no owner and is no tool window.
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    seen.own_taskbar_entry =
        (ex & WS_EX_APPWINDOW) != 0 || (GetWindow(hwnd, GW_OWNER) == nullptr && (ex & WS_EX_TOOLWINDOW) == 0);
    seen.stay_on_top = (ex & WS_EX_TOPMOST) != 0;
    // What the system's sizing loop is told; nothing where the window sets
    // no limit.
    MINMAXINFO info{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    seen.limits = {info.ptMinTrackSize.x, info.ptMinTrackSize.y, info.ptMaxTrackSize.x, info.ptMaxTrackSize.y};
    return seen;
  }
  CannotShow PlayersDrags() override { return std::nullopt; }
  void Drag(tk::Form&, int x, int y, int dx, int dy) override { env::Xdotool(Gesture(x, y, dx, dy, 5)); }

  std::unique_ptr<web::WebBrowser> MakeView(tk::WinControl& parent) override {
    return std::make_unique<web::WebBrowser>(&parent);
  }
  std::unique_ptr<web::WebBrowser> MakeNativeView(tk::WinControl& parent) override {
    auto played = std::exchange(backend_.web_view_peers, nullptr);
    auto view = std::make_unique<web::WebBrowser>(&parent);
    backend_.web_view_peers = std::move(played);
    return view;
  }
  bool EngineExists(web::WebBrowser& view) override {
    if (PlayedView* played = Played(view)) return played->Attached();
    return GetWindow(Host(view), GW_CHILD) != nullptr;
  }
  void StartEngine(web::WebBrowser& view) override {
    if (PlayedView* played = Played(view)) {
      // As the view's window does after its first paint.
      if (!played->Attached()) played->Attach(played->control);
      return;
    }
    tk::Form* form = tk::FormOf(view);
    if (!form->Visible()) ShowAndWait(*form);
    // Wine's control is created after the host's first paint.
    ASSERT_TRUE(env::PumpUntil([&] { return EngineExists(view); }, 30000));
  }
  std::u16string Page(const std::string& name, const std::string& title) override {
    return Put(name, {FromUtf8(title), false});
  }
  std::u16string FailingPage(const std::string& name) override { return Put(name, {u"", true}); }
  void Mend(const std::string& name, const std::string& title) override { Page(name, title); }
  void FollowLink(web::WebBrowser& view, const std::u16string& url) override {
    PlayedView& played = *Played(view);
    auto link = EventCall::BeforeNavigate2(played.control.page.Get(), url);
    RaiseIn(played, DISPID_BEFORENAVIGATE2, link);
    if (!link.Cancelled()) {  // the control goes on to load it
      played.control.under_way = url;
      played.control.busy = true;
    }
  }
  void OpenNewWindow(web::WebBrowser& view, const std::u16string& url) override {
    auto request = EventCall::NewWindow3(url);
    RaiseIn(*Played(view), DISPID_NEWWINDOW3, request);
    EXPECT_TRUE(request.Cancelled()) << "the control opened a window of its own";
  }
  bool InsideEngineEvent(web::WebBrowser&) override { return raising_ > 0; }
  std::string ErrorPageShown(web::WebBrowser& view) override {
    PlayedView* played = Played(view);
    return played != nullptr ? ToUtf8(played->document.written) : "";
  }
  NativeHandles Handles(web::WebBrowser& view) override {
    HWND host = Host(view);
    return {win32::HandleOfWindow(host), win32::HandleOfWindow(GetWindow(host, GW_CHILD))};
  }

 private:
  struct SitePage {
    std::u16string title;
    bool fails = false;
  };

  static PlayedView* Played(web::WebBrowser& view) { return dynamic_cast<PlayedView*>(view.Peer()); }
  static HWND Host(web::WebBrowser& view) { return dynamic_cast<win32::Win32WebViewPeerBase&>(*view.Peer()).Host(); }
  bool Alive(const PlayedView* view) const { return std::find(views_.begin(), views_.end(), view) != views_.end(); }
  std::u16string Put(const std::string& name, SitePage page) {
    std::u16string url = u"http://127.0.0.1:9/" + FromUtf8(name);
    site_[url] = std::move(page);
    return url;
  }
  // Runs the work already posted to the loop.
  void RunPostedWork() {
    bool ran = false;
    env::Backend().PostToUiThread([&] { ran = true; });
    EXPECT_TRUE(env::PumpUntil([&] { return ran; }));
  }
  void RaiseIn(PlayedView& view, DISPID id, EventCall& call) {
    ++raising_;
    view.Raise(id, call);
    --raising_;
  }
  // The next event of one played control's load under way; false when no
  // control has one.
  bool StepControls() {
    for (PlayedView* view : views_) {
      if (!view->Attached() || !view->control.under_way) continue;
      Load(*view, *std::exchange(view->control.under_way, std::nullopt));
      return true;
    }
    return false;
  }
  // What the control raises for a load: BeforeNavigate2, then the page's
  // completion or its failure. The windows' handlers may end the view in
  // any of them.
  void Load(PlayedView& view, const std::u16string& url) {
    IDispatch* page = view.control.page.Get();
    auto before = EventCall::BeforeNavigate2(page, url);
    RaiseIn(view, DISPID_BEFORENAVIGATE2, before);
    if (!Alive(&view) || before.Cancelled() || view.control.under_way) return;
    const auto found = site_.find(url);
    if (url != kBlankPage && (found == site_.end() || found->second.fails)) {
      view.control.busy = false;
      auto failed = EventCall::NavigateError(page, url, kCannotConnect);
      RaiseIn(view, DISPID_NAVIGATEERROR, failed);
      return;
    }
    // A new document: the page's title, nothing written into it yet.
    view.control.location = url;
    view.control.busy = false;
    view.document.title = url == kBlankPage ? std::u16string() : found->second.title;
    view.document.written.clear();
    auto navigated = EventCall::NavigateComplete2(page, url);
    RaiseIn(view, DISPID_NAVIGATECOMPLETE2, navigated);
    // A load the handlers start meanwhile comes after this document's.
    if (!Alive(&view)) return;
    auto completed = EventCall::DocumentComplete(page, url);
    RaiseIn(view, DISPID_DOCUMENTCOMPLETE, completed);
  }

  std::vector<PlayedView*> views_;
  std::map<std::u16string, SitePage> site_;
  int raising_ = 0;
};

const BackendUnderTest kWin32{"Win32", [] { return std::unique_ptr<Driver>(new Win32Driver); }};

}  // namespace

QUORVEL_CONTRACT_SUITES(kWin32);

}  // namespace quorvel::contract
