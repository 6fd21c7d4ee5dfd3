// The ActiveX host on Wine's WebBrowser control, in a real window on an X
// display: Wine's control creates, activates in place, connects our sink and
// raises BeforeNavigate2 and NavigateError (never a completed page).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/win32_webview/adapter_fixture.h"
#include "platform/win32/webview/activex_browser.h"
#include "platform/win32/webview/event_args.h"

namespace quorvel::testing {
namespace {

using tk::win32::ActiveXBrowser;
using tk::win32::OleSite;

// Bounds that hold on two busy cores; the waits end as soon as the event came.
constexpr auto kEventBound = std::chrono::seconds(30);

struct OleEnvironment : ::testing::Environment {
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};
const auto* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

HWND NewHostWindow() {
  static const ATOM klass = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuorvelWebViewTestHost";
    return RegisterClassW(&wc);
  }();
  HWND window = CreateWindowExW(0, MAKEINTATOM(klass), L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 640, 480,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

struct SeenEvent {
  DISPID id;
  std::u16string url;
};

// The control's owner for these tests: records each event's URL and passes
// the event on to an adapter when one is given.
class RecordingOwner : public tk::win32::SiteOwner {
 public:
  explicit RecordingOwner(HWND window) : window_(window) {}
  HWND SiteWindow() override { return window_; }
  RECT SiteRect() override { return rect; }
  void OnBrowserEvent(DISPID id, DISPPARAMS& params) override {
    seen.push_back({id, tk::win32::ArgText(tk::win32::EventArg(params, 1)).value_or(u"")});
    if (adapter != nullptr) adapter->OnBrowserEvent(id, params);
  }
  bool Saw(DISPID id, const std::u16string& url) const {
    for (const auto& e : seen)
      if (e.id == id && e.url == url) return true;
    return false;
  }

  RECT rect{0, 0, 400, 300};
  std::vector<SeenEvent> seen;
  tk::win32::BrowserAdapter* adapter = nullptr;

 private:
  HWND window_;
};

class ActiveXHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::SetCurrentBackend(&backend);
    app = std::make_unique<tk::Application>();
    window = NewHostWindow();
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override {
    if (window != nullptr) DestroyWindow(window);
    app.reset();
    tk::SetCurrentBackend(nullptr);
  }
  // Runs the window messages and the posted steps until `done` or the bound.
  template <typename Done>
  bool PumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + kEventBound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      backend.Pump();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }

  AdapterBackend backend;
  std::unique_ptr<tk::Application> app;
  HWND window = nullptr;
};

TEST_F(ActiveXHostTest, ActivatesInPlaceFollowsLayoutAndTearsDownBeforeItsWindow) {
  const long sites = OleSite::Alive();
  RecordingOwner owner(window);
  {
    ActiveXBrowser browser(owner);
    HWND embedding = browser.InPlaceWindow();
    ASSERT_NE(nullptr, embedding);
    EXPECT_TRUE(IsChild(window, embedding));
    wchar_t klass[64] = {};
    GetClassNameW(embedding, klass, 64);
    EXPECT_STREQ(L"Shell Embedding", klass);

    owner.rect = {5, 6, 305, 206};
    browser.Relayout();
    RECT placed{};
    GetWindowRect(embedding, &placed);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(5, placed.left);
    EXPECT_EQ(6, placed.top);
    EXPECT_EQ(300, placed.right - placed.left);
    EXPECT_EQ(200, placed.bottom - placed.top);
  }
  // The control let go of our site, and its window went with it, while the
  // host window still stands.
  EXPECT_EQ(sites, OleSite::Alive());
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(nullptr, GetWindow(window, GW_CHILD));
}

// Navigate reaches the control's BeforeNavigate2 with the address given; its
// failure (Wine has no engine, so every page fails) leads to the error page
// being loaded, which the windows never see as a navigation.
TEST_F(ActiveXHostTest, NavigateReachesBeforeNavigate2AndFailureLeadsToTheErrorPage) {
  web::WebBrowser view(nullptr);
  auto& adapter = *backend.adapters.at(&view);
  std::vector<std::u16string> completed;
  view.OnNavigateComplete2 = [&](tk::Control&, web::FrameRef, const std::u16string& url) { completed.push_back(url); };
  RecordingOwner owner(window);
  owner.adapter = &adapter;
  ActiveXBrowser browser(owner);
  adapter.Attach(browser);

  const std::u16string url = u"http://127.0.0.1:9/server_list.html";
  view.Navigate(url);
  ASSERT_TRUE(PumpUntil([&] { return owner.Saw(DISPID_BEFORENAVIGATE2, url); }));
  ASSERT_TRUE(PumpUntil([&] { return owner.Saw(DISPID_NAVIGATEERROR, url); }));
  EXPECT_EQ(url, adapter.FailedAddress());
  EXPECT_EQ(url, view.LocationURL());
  // The error page's own blank document is asked for next.
  EXPECT_TRUE(PumpUntil([&] { return owner.Saw(DISPID_BEFORENAVIGATE2, u"about:blank"); }));
  EXPECT_TRUE(completed.empty());

  EXPECT_NO_THROW(view.Stop());
  EXPECT_TRUE(PumpUntil([&] { return !view.Busy(); }));
  adapter.Detach();
}

// A launcher link the control itself is sent to (as a link in a page sends
// it): its BeforeNavigate2 is cancelled and the view reports the address
// exactly, once.
TEST_F(ActiveXHostTest, LauncherLinkIsReportedNotLoaded) {
  web::WebBrowser view(nullptr);
  auto& adapter = *backend.adapters.at(&view);
  std::vector<std::u16string> completed;
  view.OnNavigateComplete2 = [&](tk::Control&, web::FrameRef, const std::u16string& url) { completed.push_back(url); };
  RecordingOwner owner(window);
  owner.adapter = &adapter;
  ActiveXBrowser browser(owner);
  adapter.Attach(browser);

  const std::u16string link = u"client://loadgame|http://127.0.0.1:9/playgame_1.html";
  browser.Navigate(link);
  ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }));
  EXPECT_TRUE(owner.Saw(DISPID_BEFORENAVIGATE2, link));
  EXPECT_FALSE(owner.Saw(DISPID_NAVIGATEERROR, link)) << "cancelled before the control tried it";
  EXPECT_EQ(std::vector<std::u16string>{link}, completed);
  adapter.Detach();
}

}  // namespace
}  // namespace quorvel::testing
