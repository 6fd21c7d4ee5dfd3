// The web view peer on the Win32 backend, in a real window: the control is
// created after the window's first paint, what was asked for before reaches
// it then, and the control's windows are tagged as the page's.
#include <gtest/gtest.h>

#include <chrono>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"
#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/webview/ole_site.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/window_handles.h"
#include "tests/win32_webview/fake_control.h"

namespace quorvel::testing {
namespace {

// Runs the window messages until `done` or 30 s.
template <typename Done>
bool PumpWindowsUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

COLORREF ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// The control's windows are white until they draw a page (under Wine, for
// good): the view shows the artwork's dark colour until the control has a
// page, a blank one not counting until the windows have dressed it.
TEST(Win32WebViewPeer, ViewIsDarkUntilTheControlHasAPage) {
  tk::win32::Win32Backend backend;
  tk::SetCurrentBackend(&backend);
  {
    tk::Application app;
    tk::Form form;
    form.SetBounds(20, 20, 500, 400);
    web::WebBrowser view(&form);
    view.SetBounds(10, 10, 400, 300);
    form.Show();
    HWND host = tk::win32::WindowOfHandle(view.Handle());
    ASSERT_TRUE(PumpWindowsUntil([&] { return GetWindow(host, GW_CHILD) != nullptr; }));
    HWND embedding = GetWindow(host, GW_CHILD);
    POINT middle{200, 150};
    ClientToScreen(host, &middle);
    EXPECT_FALSE(IsWindowVisible(embedding));
    PumpWindowsUntil([&] { return ScreenPixel(middle) == tk::win32::kWebViewBackground; });
    EXPECT_EQ(tk::win32::kWebViewBackground, ScreenPixel(middle));

    auto& site_owner = dynamic_cast<tk::win32::SiteOwner&>(*view.Peer());
    FakeDispatch frame;
    auto blank = EventCall::NavigateComplete2(frame.Get(), u"about:blank");
    site_owner.OnBrowserEvent(DISPID_NAVIGATECOMPLETE2, blank.Params());
    EXPECT_FALSE(IsWindowVisible(embedding)) << "a blank page is still white";
    auto page = EventCall::NavigateComplete2(frame.Get(), u"http://127.0.0.1:9/server_list.html");
    site_owner.OnBrowserEvent(DISPID_NAVIGATECOMPLETE2, page.Params());
    EXPECT_TRUE(IsWindowVisible(embedding));
  }
  tk::SetCurrentBackend(nullptr);
}

TEST(Win32WebViewPeer, ControlComesAfterFirstPaintAndGetsWhatWasAskedBefore) {
  tk::win32::Win32Backend backend;
  tk::SetCurrentBackend(&backend);
  {
    tk::Application app;
    tk::Form form;
    form.SetBounds(20, 20, 500, 400);
    web::WebBrowser view(&form);
    view.SetBounds(10, 10, 400, 300);
    std::vector<std::u16string> completed;
    view.OnNavigateComplete2 = [&](tk::Control&, web::FrameRef, const std::u16string& url) {
      completed.push_back(url);
    };
    // A launcher link needs no control. A page waits for it; Wine's control
    // fails every page, so it ends in the launcher's error page, under the
    // page's address.
    view.Navigate(u"client://loadgame|first");
    const std::u16string page = u"http://127.0.0.1:1/waits-for-the-control.html";
    view.Navigate(page);
    HWND host = tk::win32::WindowOfHandle(view.Handle());
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(nullptr, GetWindow(host, GW_CHILD)) << "no control before the window is painted";
    EXPECT_TRUE(view.Busy());

    form.Show();
    PumpWindowsUntil([&] { return !completed.empty() && view.LocationURL() == page; });
    EXPECT_EQ(std::vector<std::u16string>{u"client://loadgame|first"}, completed);
    EXPECT_EQ(page, view.LocationURL());
    HWND embedding = GetWindow(host, GW_CHILD);
    ASSERT_NE(nullptr, embedding);
    EXPECT_EQ(view.PageHandle(), tk::win32::HandleOfWindow(embedding));
    EXPECT_TRUE(tk::WindowRegistry::IsChild(view.Handle(), tk::win32::HandleOfWindow(embedding)));
    EXPECT_FALSE(tk::WindowRegistry::IsChild(view.Handle(), view.Handle()));
  }
  tk::SetCurrentBackend(nullptr);
}

}  // namespace
}  // namespace quorvel::testing
