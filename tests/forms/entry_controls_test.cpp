// The entry window's hit test, message filter and buttons.
#include "common/window_math.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

tk::LResult HitTest(tk::WinControl& form, int x, int y) {
  tk::Message msg{form.Handle(), tk::WM_NCHITTEST, 0, MakeHitTestParam(x, y)};
  return form.WndProc(msg);
}

TEST_F(LauncherTest, EntryHitTestSizesAtRightAndBottomAndDragsElsewhere) {
  for (const tk::Rect& at : {tk::Rect{100, 50, 1280, 768}, tk::Rect{-1400, -900, 1280, 768}}) {
    entry().SetBounds(at);
    const int l = at.left, t = at.top, r = at.left + 1280, b = at.top + 768;
    struct {
      int x, y;
      tk::LResult hit;
    } cases[] = {
        {r - 1, b - 1, tk::HTBOTTOMRIGHT},
        {r - 2, b - 2, tk::HTBOTTOMRIGHT},
        {r - 2, t + 10, tk::HTRIGHT},
        {r - 1, t, tk::HTRIGHT},
        {r - 3, t + 10, tk::HTCAPTION},
        {l + 10, b - 2, tk::HTBOTTOM},
        {l, t, tk::HTCAPTION},
        {l + 600, t + 300, tk::HTCAPTION},
        {l - 1, t + 10, tk::HTCLIENT},
        {l + 10, t - 1, tk::HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTest(entry(), c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(LauncherTest, PressOnTheArtworkDragsTheEntryWindowAndPressOnAPanelDoesNot) {
  const tk::Rect w = entry().Bounds();
  backend.Press(entry(), w.left + 100, w.top + 300);  // artwork
  backend.Release(entry(), w.left + 100, w.top + 300);
  backend.Press(entry(), w.left + 1278, w.top + 300);  // right strip
  backend.Release(entry(), w.left + 1278, w.top + 300);
  backend.Click(*entry().Panel6);  // the web view's panel: the page takes it
  EXPECT_EQ(backend.Drags(entry()), (std::vector<tk::LResult>{tk::HTCAPTION, tk::HTRIGHT}));
}

TEST_F(LauncherTest, EntryFilterSwallowsCtrlNAndRightButtonsInsideThePage) {
  const tk::WindowHandle page = entry().WebBrowser1->PageHandle();
  const tk::WindowHandle view = entry().WebBrowser1->Handle();
  struct {
    tk::Message msg;
    bool ctrl;
    bool swallowed;
  } cases[] = {
      {{page, tk::WM_KEYDOWN, tk::VK_N, 0}, true, true},
      {{entry().Handle(), tk::WM_KEYDOWN, tk::VK_N, 0}, true, true},  // any window of the process
      {{game().Handle(), tk::WM_KEYDOWN, tk::VK_N, 0}, true, true},
      {{page, tk::WM_KEYDOWN, tk::VK_N, 0}, false, false},
      {{page, tk::WM_KEYDOWN, 'M', 0}, true, false},
      {{page, tk::WM_CONTEXTMENU, 0, 0}, false, true},
      {{page, tk::WM_NCRBUTTONDOWN, 0, 0}, false, true},
      {{page, tk::WM_NCRBUTTONDBLCLK, 0, 0}, false, true},
      {{page, tk::WM_RBUTTONDOWN, 0, 0}, false, true},
      {{page, tk::WM_RBUTTONDBLCLK, 0, 0}, false, true},
      {{page, tk::WM_RBUTTONUP, 0, 0}, false, false},    // releases pass
      {{view, tk::WM_RBUTTONDOWN, 0, 0}, false, false},  // the view itself is not inside itself
      {{entry().Panel6->Handle(), tk::WM_RBUTTONDOWN, 0, 0}, false, false},
      {{entry().Handle(), tk::WM_CONTEXTMENU, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.msg.message << " key " << c.msg.wParam);
    if (c.msg.message == tk::WM_KEYDOWN) {
      tk::ShiftState mods;
      mods.ctrl = c.ctrl;
      EXPECT_EQ(backend.KeyDown(c.msg.hwnd, c.msg.wParam, mods), !c.swallowed);
    } else {
      EXPECT_EQ(backend.Deliver(c.msg), !c.swallowed);
    }
  }
}

// Once a game has opened, its window's filter serves every window; the
// server list still shows no context menu, back from the game too, while the
// game's page keeps the game window's rule (the menu passes).
TEST_F(LauncherTest, ServerListKeepsItsRightButtonRuleUnderTheGameFilter) {
  Launch(u"http://127.0.0.1:18481/playgame_s1.html");
  ASSERT_TRUE(game().Visible());
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back at the server list" : "the game open");
    if (back) backend.Click(*game().GraphicButton6);
    const tk::WindowHandle entry_page = entry().WebBrowser1->PageHandle();
    const tk::WindowHandle game_page = game().WebBrowser1->PageHandle();
    EXPECT_FALSE(backend.Deliver({entry_page, tk::WM_CONTEXTMENU, entry_page, -1}));
    EXPECT_FALSE(backend.Deliver({entry_page, tk::WM_RBUTTONDOWN, 0, 0}));
    EXPECT_TRUE(backend.Deliver({entry_page, tk::WM_RBUTTONUP, 0, 0}));
    EXPECT_TRUE(backend.Deliver({game_page, tk::WM_CONTEXTMENU, game_page, -1}));
    EXPECT_TRUE(backend.Deliver({game_page, tk::WM_RBUTTONDOWN, 0, 0}));
  }
}

TEST_F(LauncherTest, RightPressOnThePageIsSwallowedButOnAButtonItPasses) {
  const tk::Rect page = entry().Panel6->ScreenBounds();
  EXPECT_FALSE(backend.Press(entry(), page.left + 50, page.top + 50, tk::MouseButton::Right));
  EXPECT_TRUE(entryView().mouse_received.empty());
  const tk::Rect button = entry().GraphicButton0->ScreenBounds();
  EXPECT_TRUE(backend.Press(entry(), button.left + 5, button.top + 5, tk::MouseButton::Right));
  backend.Release(entry(), button.left + 5, button.top + 5, tk::MouseButton::Right);
}

TEST_F(LauncherTest, LinkButtonsOpenTheirPagesWithAFreshNumberEachTime) {
  const char16_t* prefix = u"http://127.0.0.1:18480/publish/hot_update/url_redirect/jump2";
  backend.Click(*entry().GraphicButton0);
  backend.Click(*entry().GraphicButton0);
  backend.Click(*entry().GraphicButton2);
  backend.Click(*entry().GraphicButton3);
  backend.Click(*entry().GraphicButton4);
  const auto& urls = backend.shell.opened_urls;
  ASSERT_EQ(urls.size(), 5u);
  // The generator goes on from the server list's draw (seeded with the
  // clock's 1,700,000,000 seconds, it drew 27381) without a new seed.
  const char16_t* rest[] = {u".html?type=1&ver=8621", u".html?type=1&ver=85", u".html?type=2&ver=10834",
                            u".html?type=3&ver=17333", u".html?type=4&ver=15041"};
  for (size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(urls[i], std::u16string(prefix) + rest[i]) << i;
  EXPECT_TRUE(backend.messages.empty());
}

// With no default browser each link button says so, in the entry window's
// own box, with the address to open by hand.
TEST_F(LauncherTest, LinkButtonsNameTheirAddressWhenNoBrowserOpensIt) {
  backend.shell.open_url_succeeds = false;
  for (auto* button : {entry().GraphicButton0.get(), entry().GraphicButton2.get(), entry().GraphicButton3.get(),
                       entry().GraphicButton4.get()}) {
    backend.Click(*button);
    ASSERT_FALSE(backend.messages.empty());
    const auto& box = backend.messages.back();
    EXPECT_EQ(box.owner, &entry());
    EXPECT_EQ(box.caption, u"提示");
    EXPECT_TRUE(box.text.starts_with(u"无法打开默认浏览器。")) << ToUtf8(box.text);
    EXPECT_TRUE(box.text.ends_with(u"\n" + backend.shell.opened_urls.back())) << ToUtf8(box.text);
  }
  EXPECT_EQ(backend.messages.size(), 4u);
}

TEST_F(LauncherTest, ClippedServiceButtonStillClicksInItsVisiblePart) {
  // Its panel cuts 7 columns at the right and 3 rows at the bottom.
  const tk::Rect panel = entry().Panel3->ScreenBounds();
  backend.Press(entry(), panel.left + 139, panel.top + 35);
  backend.Release(entry(), panel.left + 139, panel.top + 35);
  EXPECT_EQ(backend.shell.opened_urls.size(), 1u);
}

TEST_F(LauncherTest, MinimiseButtonMinimisesTheEntryWindow) {
  backend.Click(*entry().GraphicButton1);
  EXPECT_EQ(entry().GetWindowState(), tk::WindowState::Minimized);
}

TEST_F(LauncherTest, CloseButtonStopsServerClosesAndTerminates) {
  backend.Click(*entry().GraphicButton5);
  EXPECT_FALSE(entry().Timer1->Enabled());
  EXPECT_FALSE(entry().IdTCPServer0->Active());
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(app->IsDestroying());
  EXPECT_FALSE(backend.exit_code.has_value());
}

TEST_F(LauncherTest, EntryServerStopsAfterSixtySecondsAndCloseStillWorks) {
  backend.AdvanceTime(59'999);
  EXPECT_TRUE(entry().IdTCPServer0->Active());
  backend.AdvanceTime(1);
  EXPECT_FALSE(entry().IdTCPServer0->Active());
  EXPECT_FALSE(entry().Timer1->Enabled());
  backend.AdvanceTime(120'000);  // fires once only
  backend.Click(*entry().GraphicButton5);
  EXPECT_TRUE(app->Terminated());
}

TEST_F(LauncherTest, CacheButtonAsksAndClearsAllButCookiesUnderAnHourglass) {
  backend.url_cache.entries = {{u"http://a/1", 0}, {u"cookie:player@a/", 0x00100000}, {u"http://a/2", 0}};
  backend.Click(*entry().GraphicButton6);  // no answer queued: No
  EXPECT_TRUE(backend.Balloons(*entry().TrayIcon1).empty());
  ASSERT_EQ(backend.questions.size(), 1u);
  EXPECT_EQ(backend.questions[0].text, u"确定要清除浏览器缓存？");
  EXPECT_EQ(backend.questions[0].caption, u"确认");
  EXPECT_EQ(backend.questions[0].owner, &entry());
  EXPECT_EQ(backend.url_cache.entries.size(), 3u);

  int cursor_during = 0;
  backend.url_cache.on_find_first = [&] { cursor_during = entry().Cursor(); };
  backend.AnswerNext(tk::IDYES);
  backend.Click(*entry().GraphicButton6);
  EXPECT_EQ(cursor_during, tk::crHourGlass);
  EXPECT_EQ(entry().Cursor(), tk::crDefault);
  ASSERT_EQ(backend.url_cache.entries.size(), 1u);
  EXPECT_EQ(backend.url_cache.entries[0].url, u"cookie:player@a/");
  // Said once it is done, in a balloon; no dialog but the question.
  const auto balloons = backend.Balloons(*entry().TrayIcon1);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].title, u"缓存已清除");
  EXPECT_EQ(balloons[0].text, u"浏览器缓存已清除，登录信息已保留。");
  EXPECT_EQ(backend.messages.size(), 0u);
  EXPECT_EQ(backend.questions.size(), 2u);
}

}  // namespace
}  // namespace quorvel::testing
