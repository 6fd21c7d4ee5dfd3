// The web view peer on Wine's WebBrowser control, in a real window: the view
// shows the artwork's dark colour until the control has a page, and the
// control is created after the window's first paint, with what was asked for
// before handed to it then.
#include <gtest/gtest.h>

#include "tests/win32/win32_test_env.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"
#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/webview/ole_site.h"
#include "platform/win32/window_handles.h"
#include "tests/win32_webview/fake_control.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

Color Colour(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// The control's windows are white until they draw a page (under Wine, for
// good): the view shows the artwork's dark colour until the control has a
// page, a blank one not counting until the windows have dressed it.
TEST(Win32WebViewPeer, ViewIsDarkUntilTheControlHasAPage) {
  Form form;
  form.SetBounds(20, 20, 500, 400);
  web::WebBrowser view(&form);
  view.SetBounds(10, 10, 400, 300);
  form.Show();
  HWND host = WindowOfHandle(view.Handle());
  ASSERT_TRUE(PumpUntil([&] { return GetWindow(host, GW_CHILD) != nullptr; }, 30000));
  HWND embedding = GetWindow(host, GW_CHILD);
  POINT middle{200, 150};
  ClientToScreen(host, &middle);
  EXPECT_FALSE(IsWindowVisible(embedding));
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(middle.x, middle.y) == Colour(kWebViewBackground); }, 30000));

  auto& site_owner = dynamic_cast<SiteOwner&>(*view.Peer());
  quorvel::testing::FakeDispatch frame;
  auto blank = quorvel::testing::EventCall::NavigateComplete2(frame.Get(), u"about:blank");
  site_owner.OnBrowserEvent(DISPID_NAVIGATECOMPLETE2, blank.Params());
  EXPECT_FALSE(IsWindowVisible(embedding)) << "a blank page is still white";
  auto page = quorvel::testing::EventCall::NavigateComplete2(frame.Get(), u"http://127.0.0.1:9/server_list.html");
  site_owner.OnBrowserEvent(DISPID_NAVIGATECOMPLETE2, page.Params());
  EXPECT_TRUE(IsWindowVisible(embedding));
}

TEST(Win32WebViewPeer, ControlComesAfterFirstPaintAndGetsWhatWasAskedBefore) {
  Form form;
  form.SetBounds(20, 20, 500, 400);
  web::WebBrowser view(&form);
  view.SetBounds(10, 10, 400, 300);
  std::vector<std::u16string> completed;
  view.OnNavigateComplete2 = [&](Control&, web::FrameRef, const std::u16string& url) { completed.push_back(url); };
  // A launcher link needs no control. A page waits for it; Wine's control
  // fails every page, so it ends in the launcher's error page, under the
  // page's address.
  view.Navigate(u"client://loadgame|first");
  const std::u16string page = u"http://127.0.0.1:1/waits-for-the-control.html";
  view.Navigate(page);
  HWND host = WindowOfHandle(view.Handle());
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(nullptr, GetWindow(host, GW_CHILD)) << "no control before the window is painted";
  EXPECT_TRUE(view.Busy());

  form.Show();
  PumpUntil([&] { return !completed.empty() && view.LocationURL() == page; }, 30000);
  EXPECT_EQ(std::vector<std::u16string>{u"client://loadgame|first"}, completed);
  EXPECT_EQ(page, view.LocationURL());
  EXPECT_NE(nullptr, GetWindow(host, GW_CHILD));
}

}  // namespace
}  // namespace quorvel::tk::win32
