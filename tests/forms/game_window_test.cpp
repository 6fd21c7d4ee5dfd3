// The game window: window modes, its frame and title bar, the keyboard
// filter with the reload and boss keys, and the tray.
#include "common/window_math.h"
#include "tests/commands/loopback_client.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

const std::u16string kGame = u"http://127.0.0.1:18481/playgame_s1.html?server=1";

class GameWindowTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    Launch(kGame);
    GameCompletes(kGame, u"Quorvel - 晨曦之城 S1");
  }
  tk::LResult HitTest(int x, int y) {
    tk::Message msg{game().Handle(), tk::WM_NCHITTEST, 0, MakeHitTestParam(x, y)};
    return game().WndProc(msg);
  }
};

TEST_F(LauncherTest, GameWindowStartsHiddenAtNormalSize) {
  EXPECT_FALSE(game().Visible());
  EXPECT_EQ(game().Width(), 1727);
  EXPECT_EQ(game().Height(), 935);
  EXPECT_TRUE(game().AppWindow());
  EXPECT_FALSE(game().GameLoaded);
  GameCompletes(u"http://x/");  // before any game: nothing
  EXPECT_EQ(game().Label1->Caption(), u"       ");
}

TEST_F(GameWindowTest, WindowModesAndTheWebViewFit) {
  struct {
    int mode;
    bool maximised;
    tk::Rect bounds;
    int panel_w, panel_h;
  } steps[] = {
      {0, false, {96, 52, 1727, 935}, 1723, 873}, {1, true, {0, 0, 1920, 1040}, 1916, 978},
      {2, false, {96, 52, 1727, 935}, 1723, 873}, {2, true, {0, 0, 1920, 1040}, 1916, 978},
      {5, true, {0, 0, 1920, 1040}, 1916, 978},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.mode);
    game().ApplyWindowMode(s.mode);
    EXPECT_EQ(game().IsMaximized, s.maximised);
    EXPECT_EQ(game().Bounds(), s.bounds);
    EXPECT_EQ(game().Panel2->Width(), s.panel_w);
    EXPECT_EQ(game().Panel2->Height(), s.panel_h);
    EXPECT_EQ(game().WebBrowser1->Bounds(), (tk::Rect{-2, -2, s.panel_w + 6, s.panel_h + 6}));
  }
  // A size from dragging an edge is refitted too, and forgotten by the modes.
  game().ApplyWindowMode(0);
  game().SetBoundsFromPlatform({10, 10, 1000, 600});
  EXPECT_EQ(game().WebBrowser1->Width(), 1000 - 4 + 6);
  game().ApplyWindowMode(0);
  EXPECT_EQ(game().Bounds(), (tk::Rect{96, 52, 1727, 935}));
}

// Dragging an edge as far as it goes keeps the frame, the logo and the whole
// button area (422 pixels of artwork); the entry window keeps its one size.
TEST_F(GameWindowTest, MinimumSizeKeepsTheWholeTitleBar) {
  EXPECT_EQ(game().Constraints(), (tk::SizeConstraints{2 + 145 + 422 + 2, 2 + 58 + 2, 0, 0}));
  game().SetBounds(10, 10, 1, 1);
  EXPECT_EQ(game().Bounds(), (tk::Rect{10, 10, 571, 62}));
  EXPECT_EQ(game().Panel3->Left() + game().Panel3->Width(), 571 - 4);
  EXPECT_GE(game().Panel3->Left(), game().Image3->Left() + game().Image3->Width());
  game().WorkAreaWidth = 400;  // a work area smaller than the title bar
  game().ApplyWindowMode(1);
  EXPECT_EQ(game().Width(), 571);
  entry().SetBounds(0, 0, 1400, 500);
  EXPECT_EQ(entry().Bounds(), (tk::Rect{0, 0, 1280, 768}));
}

TEST_F(GameWindowTest, OtherWorkAreaGivesItsOwnNormalSize) {
  game().WorkAreaWidth = 1366;
  game().WorkAreaHeight = 728;
  game().ApplyWindowMode(0);
  EXPECT_EQ(game().Bounds(), (tk::Rect{68, 36, 1229, 655}));
}

TEST_F(GameWindowTest, DocumentCompleteShowsTheTitleAndClearsTheBorder) {
  EXPECT_EQ(game().Label1->Caption(), u"Quorvel - 晨曦之城 S1");
  EXPECT_TRUE(gameView().Doc()->border_width_cleared);
  EXPECT_EQ(game().FocusedControl(), game().WebBrowser1.get());
  // A frame's completion takes the top-level title again.
  gameView().Doc()->title = u"changed";
  backend.RunGuarded([&] { gameView().CompleteFrame(u"http://ad/frame"); });
  EXPECT_EQ(game().Label1->Caption(), u"changed");
  // No body: the title is still taken; no document: nothing.
  gameView().SetDocumentShape(tk::headless::HeadlessDocument::Shape::NoBody);
  GameCompletes(kGame, u"no body");
  EXPECT_EQ(game().Label1->Caption(), u"no body");
  EXPECT_FALSE(gameView().Doc()->border_width_cleared);
  gameView().SetDocumentShape(tk::headless::HeadlessDocument::Shape::Html, false);
  GameCompletes(kGame, u"none");
  EXPECT_EQ(game().Label1->Caption(), u"no body");
}

TEST_F(GameWindowTest, FrameHitTestInNormalModeAndPassThroughWhenMaximised) {
  // Every rule's boundary from both sides: the last pixel that answers it and
  // the first that does not (and what answers there instead).
  for (const int left : {96, -1800}) {
    game().SetBounds(left, 52, 1727, 935);
    const int l = left, t = 52, r = left + 1727, b = 52 + 935;
    struct {
      int x, y;
      tk::LResult hit;
    } cases[] = {
        // bottom-right: x >= r - 2 and y >= b - 2
        {r - 1, b - 1, tk::HTBOTTOMRIGHT},
        {r - 2, b - 2, tk::HTBOTTOMRIGHT},
        {r - 3, b - 2, tk::HTBOTTOM},
        {r - 2, b - 3, tk::HTRIGHT},
        // bottom-left: x <= l + 2 and y >= b - 2
        {l, b - 1, tk::HTBOTTOMLEFT},
        {l + 2, b - 2, tk::HTBOTTOMLEFT},
        {l + 3, b - 2, tk::HTBOTTOM},
        {l + 2, b - 3, tk::HTLEFT},
        // top-left: x <= l + 2 and y <= t + 2
        {l, t, tk::HTTOPLEFT},
        {l + 2, t + 2, tk::HTTOPLEFT},
        {l + 3, t + 2, tk::HTTOP},
        {l + 2, t + 3, tk::HTLEFT},
        // top-right: x >= r - 2 and y <= t + 2
        {r - 1, t, tk::HTTOPRIGHT},
        {r - 2, t + 2, tk::HTTOPRIGHT},
        {r - 3, t + 2, tk::HTTOP},
        {r - 2, t + 3, tk::HTRIGHT},
        // right: x >= r - 2
        {r - 1, t + 400, tk::HTRIGHT},
        {r - 2, t + 400, tk::HTRIGHT},
        {r - 3, t + 400, tk::HTCLIENT},
        // bottom: y >= b - 2
        {l + 400, b - 1, tk::HTBOTTOM},
        {l + 400, b - 2, tk::HTBOTTOM},
        {l + 400, b - 3, tk::HTCLIENT},
        // left: l <= x <= l + 2
        {l - 1, t + 400, tk::HTCLIENT},
        {l, t + 400, tk::HTLEFT},
        {l + 2, t + 400, tk::HTLEFT},
        {l + 3, t + 400, tk::HTCLIENT},
        // top: t < y <= t + 2; the top row itself is the caption's
        {l + 400, t - 1, tk::HTCLIENT},
        {l + 400, t, tk::HTCAPTION},
        {l + 400, t + 1, tk::HTTOP},
        {l + 400, t + 2, tk::HTTOP},
        {l + 400, t + 3, tk::HTCAPTION},
        // caption: l <= x and t <= y <= t + 30
        {l - 1, t + 10, tk::HTCLIENT},
        {l + 400, t + 30, tk::HTCAPTION},
        {l + 400, t + 31, tk::HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.hit) << left << ": " << c.x - l << "," << c.y - t;
  }
  game().ApplyWindowMode(1);
  EXPECT_EQ(HitTest(1919, 1039), tk::HTCLIENT);
}

TEST_F(GameWindowTest, TitleBarDragsInNormalModeOnly) {
  const tk::Rect title = game().Image1->ScreenBounds();
  backend.Press(game(), title.left + 300, title.top + 20);
  backend.Release(game(), title.left + 300, title.top + 20);
  backend.Press(game(), title.left + 300, title.top + 20, tk::MouseButton::Right);
  backend.Release(game(), title.left + 300, title.top + 20, tk::MouseButton::Right);
  backend.Click(*game().Image3);  // the logo does not react
  EXPECT_EQ(backend.Drags(game()), (std::vector<tk::LResult>{tk::HTCAPTION}));
  EXPECT_EQ(backend.capture_releases, 1);
  game().ApplyWindowMode(1);
  backend.Click(*game().Image2);
  EXPECT_EQ(backend.Drags(game()).size(), 1u);
}

TEST_F(GameWindowTest, DoubleClickOnTheTitleSwitchesModes) {
  backend.DoubleClick(*game().Label1);
  EXPECT_TRUE(game().IsMaximized);
  const tk::Rect area = game().Image2->ScreenBounds();  // clear of the buttons
  backend.DoubleClickAt(game(), area.left + 20, area.top + 45);
  EXPECT_FALSE(game().IsMaximized);
  EXPECT_EQ(game().Bounds(), (tk::Rect{96, 52, 1727, 935}));
}

TEST_F(GameWindowTest, TitleBarButtons) {
  backend.Click(*game().GraphicButton2);
  EXPECT_TRUE(game().IsMaximized);
  backend.Click(*game().GraphicButton3);
  EXPECT_EQ(game().GetWindowState(), tk::WindowState::Minimized);
  EXPECT_TRUE(game().IsMaximized);
  game().SetWindowState(tk::WindowState::Normal);
  GameCompletes(u"about:blank");
  backend.Click(*game().GraphicButton5);  // reloads even a blank page
  EXPECT_EQ(gameView().Refreshes(), 1);
  backend.Click(*game().GraphicButton4);  // hide to the tray
  EXPECT_FALSE(game().Visible());
}

TEST_F(GameWindowTest, F5ReloadsUnlessBlank) {
  const tk::WindowHandle page = game().WebBrowser1->PageHandle();
  tk::ShiftState ctrl;
  ctrl.ctrl = true;
  EXPECT_FALSE(backend.KeyDown(page, tk::VK_F5));
  EXPECT_FALSE(backend.KeyDown(entry().Handle(), tk::VK_F5, ctrl));  // any window, any modifier
  EXPECT_EQ(gameView().Refreshes(), 2);
  GameCompletes(u"about:blank");
  EXPECT_FALSE(backend.KeyDown(page, tk::VK_F5));
  EXPECT_EQ(gameView().Refreshes(), 2);
}

TEST_F(GameWindowTest, F9HidesWithTheBalloonAndRestores) {
  tk::ShiftState shift;
  shift.shift = true;
  EXPECT_FALSE(backend.KeyDown(game().WebBrowser1->PageHandle(), tk::VK_F9, shift));
  EXPECT_FALSE(game().Visible());
  EXPECT_TRUE(game().TrayIcon1->Visible());
  const auto balloons = backend.Balloons(*game().TrayIcon1);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].title, u"游戏已经最小化");
  EXPECT_EQ(balloons[0].text, u"恢复请双击右下角游戏图标。");
  EXPECT_EQ(balloons[0].flags, tk::BalloonFlags::None);
  EXPECT_FALSE(backend.KeyDown(game().Handle(), tk::VK_F9));
  EXPECT_TRUE(game().Visible());
  EXPECT_EQ(game().GetWindowState(), tk::WindowState::Normal);
}

TEST_F(GameWindowTest, F9OnAMinimisedWindowHidesThenRestoresMaximised) {
  game().SetWindowState(tk::WindowState::Minimized);
  backend.KeyDown(game().Handle(), tk::VK_F9);
  EXPECT_FALSE(game().Visible());
  EXPECT_EQ(backend.Balloons(*game().TrayIcon1).size(), 1u);
  backend.RunGuarded([&] { game().TrayIcon1->OnDblClick(*game().TrayIcon1); });
  EXPECT_TRUE(game().Visible());
  EXPECT_EQ(game().GetWindowState(), tk::WindowState::Maximized);
  EXPECT_FALSE(game().IsMaximized);
  // On a visible, normal window the tray does nothing.
  game().SetWindowState(tk::WindowState::Normal);
  backend.RunGuarded([&] { game().TrayIcon1->OnDblClick(*game().TrayIcon1); });
  EXPECT_EQ(game().GetWindowState(), tk::WindowState::Normal);
}

// A restore from the tray leaves the window in the platform's maximised
// state; every change of mode takes it out of that state (and out of the
// minimised one) first, so the launcher's sizes hold again.
TEST_F(GameWindowTest, ModeChangesLeaveThePlatformsMaximisedAndMinimisedStates) {
  for (const auto state : {tk::WindowState::Maximized, tk::WindowState::Minimized}) {
    for (const int mode : {0, 1, 2}) {
      SCOPED_TRACE(static_cast<int>(state) * 10 + mode);
      game().SetWindowState(state);
      const bool was_maximised = game().IsMaximized;
      game().ApplyWindowMode(mode);
      EXPECT_EQ(game().GetWindowState(), tk::WindowState::Normal);
      const bool maximised = mode == 1 || (mode == 2 && !was_maximised);
      EXPECT_EQ(game().IsMaximized, maximised);
      EXPECT_EQ(game().Bounds(), maximised ? (tk::Rect{0, 0, 1920, 1040}) : (tk::Rect{96, 52, 1727, 935}));
    }
  }
  // The maximise button shows the restore picture while maximised.
  game().ApplyWindowMode(1);
  EXPECT_EQ(game().GraphicButton2->SkinNormal().Name(), "game_btn_restore_normal.png");
  EXPECT_EQ(backend.LastDrawing(*game().GraphicButton2)->picture, "game_btn_restore_normal.png");
  EXPECT_EQ(game().GraphicButton2->SkinOver().Name(), "game_btn_restore_over.png");
  game().ApplyWindowMode(2);
  EXPECT_EQ(backend.LastDrawing(*game().GraphicButton2)->picture, "game_btn_maximize_normal.png");
  // A mode that only refits leaves the platform's state alone.
  game().SetWindowState(tk::WindowState::Minimized);
  game().ApplyWindowMode(5);
  EXPECT_EQ(game().GetWindowState(), tk::WindowState::Minimized);
}

// A hidden game needs a way back. Each desktop gets the first way it has:
// the tray, else F9 held for the whole desktop, else the taskbar (the game is
// minimised there); with none the game stays on screen. The balloon names
// the way back, and that way brings the game back, by F9 or the hide button.
TEST_F(GameWindowTest, EveryDesktopPutsTheGameAwayWhereItsWayBackCanReachIt) {
  enum class Goes { Hidden, Minimised, Stays };
  struct Desktop {
    const char* name;
    bool tray, keys, taskbar;
    Goes goes;
    const char16_t* balloon;  // nullptr: none
  };
  const Desktop desktops[] = {
      {"complete", true, true, true, Goes::Hidden, u"恢复请双击右下角游戏图标。"},
      {"tray, keys refused", true, false, true, Goes::Hidden, u"恢复请双击右下角游戏图标。"},
      {"window manager alone", false, true, false, Goes::Hidden, u"恢复请按F9键。"},
      {"no window manager", false, true, false, Goes::Hidden, u"恢复请按F9键。"},
      {"taskbar, keys refused", false, false, true, Goes::Minimised, u"恢复请点击任务栏上的游戏窗口。"},
      {"nothing", false, false, false, Goes::Stays, nullptr},
  };
  for (const Desktop& d : desktops) {
    for (const bool by_key : {true, false}) {
      SCOPED_TRACE(std::string(d.name) + (by_key ? ", F9" : ", hide button"));
      backend.SetTrayHostAvailable(d.tray);
      backend.desktop_keys_available = d.keys;
      backend.taskbar_available = d.taskbar;
      const size_t balloons_before = backend.Balloons(*game().TrayIcon1).size();
      if (by_key)
        EXPECT_FALSE(backend.KeyDown(game().WebBrowser1->PageHandle(), tk::VK_F9));
      else
        backend.Click(*game().GraphicButton4);

      const auto balloons = backend.Balloons(*game().TrayIcon1);
      if (d.balloon != nullptr) {
        ASSERT_EQ(balloons.size(), balloons_before + 1);
        EXPECT_EQ(balloons.back().title, u"游戏已经最小化");
        EXPECT_EQ(balloons.back().text, d.balloon);
      } else {
        EXPECT_EQ(balloons.size(), balloons_before);
      }
      EXPECT_EQ(game().Visible(), d.goes != Goes::Hidden);
      EXPECT_EQ(game().GetWindowState(),
                d.goes == Goes::Minimised ? tk::WindowState::Minimized : tk::WindowState::Normal);
      // F9 is the launcher's on the whole desktop exactly while the game is hidden.
      EXPECT_EQ(backend.DesktopKeyHeld(tk::VK_F9), d.goes == Goes::Hidden && d.keys);

      // The way back named brings the game back.
      if (d.goes == Goes::Hidden && d.keys) {
        EXPECT_TRUE(backend.PressDesktopKey(tk::VK_F9));
      } else if (d.goes == Goes::Hidden) {
        EXPECT_FALSE(backend.PressDesktopKey(tk::VK_F9));
        backend.RunGuarded([&] { game().TrayIcon1->OnDblClick(*game().TrayIcon1); });
      } else if (d.goes == Goes::Minimised) {
        EXPECT_FALSE(backend.KeyDown(entry().Handle(), tk::VK_F9));
      }
      EXPECT_TRUE(game().Visible());
      EXPECT_EQ(game().GetWindowState(), tk::WindowState::Normal);
      EXPECT_FALSE(backend.DesktopKeyHeld(tk::VK_F9));
    }
  }
}

// The tray goes away while the game is hidden in it: F9 still brings it back
// where the desktop gave the key; else the game goes to the taskbar, or back
// onto the screen. A hidden game without its icon (back at the server list)
// stays hidden.
TEST_F(GameWindowTest, ATrayThatLeavesLeavesTheHiddenGameAWayBack) {
  struct Case {
    bool keys, taskbar;
    bool visible;
    tk::WindowState state;
    const char16_t* balloon;
  };
  const Case cases[] = {
      {true, true, false, tk::WindowState::Normal, u"恢复请按F9键。"},
      {false, true, true, tk::WindowState::Minimized, u"恢复请点击任务栏上的游戏窗口。"},
      {false, false, true, tk::WindowState::Normal, u"恢复请双击右下角游戏图标。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keys " << c.keys << ", taskbar " << c.taskbar);
    backend.SetTrayHostAvailable(true);
    backend.desktop_keys_available = c.keys;
    backend.taskbar_available = c.taskbar;
    backend.KeyDown(game().Handle(), tk::VK_F9);
    ASSERT_FALSE(game().Visible());
    backend.SetTrayHostAvailable(false);
    EXPECT_EQ(game().Visible(), c.visible);
    EXPECT_EQ(game().GetWindowState(), c.state);
    EXPECT_EQ(backend.Balloons(*game().TrayIcon1).back().text, c.balloon);
    if (c.keys) {
      EXPECT_TRUE(backend.PressDesktopKey(tk::VK_F9));
    }
    if (c.state == tk::WindowState::Minimized) backend.KeyDown(game().Handle(), tk::VK_F9);
    EXPECT_TRUE(game().Visible());
    EXPECT_EQ(game().GetWindowState(), tk::WindowState::Normal);
  }

  backend.SetTrayHostAvailable(true);
  backend.Click(*game().GraphicButton6);  // back to the server list
  backend.SetTrayHostAvailable(false);
  EXPECT_FALSE(game().Visible());
}

TEST_F(GameWindowTest, BossKeyWorksFromTheEntryWindowAfterGoingBack) {
  backend.Click(*game().GraphicButton6);
  EXPECT_FALSE(backend.KeyDown(entry().Handle(), tk::VK_F9));
  EXPECT_TRUE(game().Visible());
  EXPECT_EQ(gameView().LocationURL(), kGame);  // the blank page has not completed in this test
  EXPECT_FALSE(backend.KeyDown(entry().Handle(), tk::VK_F9));
  EXPECT_FALSE(game().Visible());
}

TEST_F(GameWindowTest, DialogStepAndAccelerators) {
  const tk::WindowHandle page = game().WebBrowser1->PageHandle();
  // Keys for the page are taken by the dialog step; Enter and Escape go on
  // to the loop's own handling as well.
  EXPECT_FALSE(backend.KeyDown(page, 'A'));
  EXPECT_TRUE(backend.KeyDown(page, tk::VK_RETURN));
  EXPECT_TRUE(backend.KeyDown(page, tk::VK_ESCAPE));
  for (auto key : {tk::VK_BACK, tk::VK_LEFT, tk::VK_RIGHT, tk::VK_UP}) EXPECT_FALSE(backend.KeyDown(page, key));
  EXPECT_EQ(gameView().accelerator_keys, (std::vector<std::uintptr_t>{'A', tk::VK_RETURN, tk::VK_ESCAPE, tk::VK_UP}));
  EXPECT_EQ(gameView().application_reads, 1);  // obtained once, then kept
  // Keys for other windows are not the page's.
  EXPECT_TRUE(backend.KeyDown(entry().Handle(), 'A'));
  // Ctrl+N reaches the game page.
  tk::ShiftState ctrl;
  ctrl.ctrl = true;
  backend.KeyDown(page, tk::VK_N, ctrl);
  EXPECT_EQ(gameView().keys_received.back(), tk::VK_N);
}

TEST_F(LauncherTest, ActiveObjectIsNotObtainedWhileThePageLoads) {
  Launch(kGame);
  const tk::WindowHandle page = game().WebBrowser1->PageHandle();
  gameView().SetBusy(true);
  backend.KeyDown(page, 'A');
  EXPECT_EQ(gameView().application_reads, 0);
  gameView().SetBusy(false);
  backend.KeyDown(page, 'B');
  EXPECT_EQ(gameView().application_reads, 1);
  EXPECT_EQ(gameView().accelerator_keys, (std::vector<std::uintptr_t>{'B'}));
}

TEST_F(GameWindowTest, SystemCommandMessagesWriteADebugLine) {
  backend.Deliver({game().Handle(), tk::WM_SYSCOMMAND, 0xF020, 0});
  const auto lines = backend.DebugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"调试"), lines.end());
}

TEST_F(GameWindowTest, ShowTipBalloonCarriesItsIconIntoTheBossKeyBalloon) {
  // A page sends "showTip" to the game server that opening the game started.
  ASSERT_TRUE(game().IdTCPServer1->Active());
  commands::testing::LoopbackClient page(game().IdTCPServer1->Port());
  const auto balloons = [&] { return backend.Balloons(*game().TrayIcon1); };
  const int posts = backend.Posts();
  page.Send(commands::testing::Wire(u"showTip#Tip#Careful#2"));
  ASSERT_TRUE(backend.WaitForPosts(posts + 1));
  // Handed over by the connection's thread, nothing is shown until the UI
  // thread runs it.
  EXPECT_TRUE(balloons().empty());
  EXPECT_EQ(game().TrayIcon1->BalloonFlag, tk::BalloonFlags::None);
  backend.Pump();
  ASSERT_EQ(balloons().size(), 1u);
  EXPECT_EQ(balloons()[0].title, u"Tip");
  EXPECT_EQ(balloons()[0].text, u"Careful");
  EXPECT_EQ(balloons()[0].flags, tk::BalloonFlags::Warning);

  backend.KeyDown(game().Handle(), tk::VK_F9);
  ASSERT_EQ(balloons().size(), 2u);
  EXPECT_EQ(balloons()[1].title, u"游戏已经最小化");
  EXPECT_EQ(balloons()[1].flags, tk::BalloonFlags::Warning);

  // 4 is no icon number: the balloon keeps the icon of the one before.
  page.Send(commands::testing::Wire(u"showTip#Again#Four#4"));
  ASSERT_TRUE(backend.WaitForPosts(posts + 2));
  backend.Pump();
  ASSERT_EQ(balloons().size(), 3u);
  EXPECT_EQ(balloons()[2].text, u"Four");
  EXPECT_EQ(balloons()[2].flags, tk::BalloonFlags::Warning);
}

}  // namespace
}  // namespace quorvel::testing
