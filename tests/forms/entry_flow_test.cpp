// Start-up and the entry window's page flow: loading page, server list,
// launch recognition and the hand-over to the game window.
#include <chrono>
#include <mutex>
#include <thread>

#include "common/ansi_text.h"
#include "tests/forms/launcher_fixture.h"
// After the toolkit's headers, and without asio in it: on Windows the
// socket library brings the system headers, whose macros share the
// toolkit's message names.
#include "tests/commands/loopback_client.h"

namespace quorvel::testing {
namespace {

const std::u16string kServerListPrefix =
    u"http://127.0.0.1:18480/publish/hot_update/url_redirect/jump2.html?type=0&ver=";
const std::u16string kGame = u"http://127.0.0.1:18481/playgame_s1.html?server=1";

TEST_F(LauncherTest, StartUpBlanksThenAsksForTheServerListAndStartsTheEntryServer) {
  EXPECT_EQ(LauncherState.PageChannel, 2);
  EXPECT_TRUE(LauncherState.FirstBlankLoad);
  ASSERT_EQ(entryView().Navigations().size(), 2u);
  EXPECT_EQ(entryView().Navigations()[0], u"about:blank");
  // The generator seeded with the clock's 1,700,000,000 seconds draws 27381.
  EXPECT_EQ(entryView().Navigations()[1], kServerListPrefix + u"27381");
  EXPECT_FALSE(entry().Edit1->Visible());
  EXPECT_FALSE(entry().Button1->Visible());
  EXPECT_EQ(entry().Edit1->Text(), u"TCPServer Start\uFF1A");
  EXPECT_TRUE(entry().IdTCPServer0->Active());
  EXPECT_TRUE(entry().Visible());
  EXPECT_FALSE(game().Visible());
  EXPECT_FALSE(tip().Visible());
  // Centred on the 1920 x 1080 screen when first shown.
  EXPECT_EQ(entry().Bounds(), (tk::Rect{320, 156, 1280, 768}));
  EXPECT_EQ(entry().Caption(), u"Quorvel");
}

TEST_F(LauncherTest, FirstBlankPageBecomesTheLoadingPageOnce) {
  EntryCompletes(u"about:blank");
  const auto* doc = entryView().Doc();
  ASSERT_EQ(doc->scripts.size(), 3u);
  EXPECT_EQ(doc->scripts[0],
            u"document.write('<p align=\"center\"><font color=\"#cccccc\">loading\u2026\u2026</font></p>')");
  EXPECT_EQ(doc->body_style.at(u"backgroundColor"), u"#0e0905");
  EXPECT_EQ(doc->body_style.at(u"scroll"), u"no");
  EXPECT_FALSE(LauncherState.FirstBlankLoad);

  EntryCompletes(u"about:blank");  // a later blank page is left alone
  EXPECT_TRUE(entryView().Doc()->scripts.empty());
  EXPECT_FALSE(game().Visible());
}

TEST_F(LauncherTest, BlankInOtherLetterCaseIsNotTheLoadingPage) {
  EntryCompletes(u"About:Blank");
  EXPECT_TRUE(LauncherState.FirstBlankLoad);
  EXPECT_TRUE(entryView().Doc()->scripts.empty());
}

struct LaunchCase {
  const char16_t* url;
  const char16_t* game_url;  // nullptr: no launch
};

class LaunchRecognition : public LauncherTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchRecognition, HandsTheRightAddressToTheGameWindow) {
  const LaunchCase& c = GetParam();
  EntryCompletes(c.url);
  if (c.game_url == nullptr) {
    EXPECT_TRUE(entry().Visible());
    EXPECT_FALSE(game().Visible());
    EXPECT_TRUE(gameView().Navigations().empty());
    return;
  }
  EXPECT_FALSE(entry().Visible());
  EXPECT_TRUE(game().Visible());
  ASSERT_EQ(gameView().Navigations().size(), 1u);
  EXPECT_EQ(gameView().Navigations()[0], c.game_url);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, LaunchRecognition,
    ::testing::Values(
        LaunchCase{u"client://loadgame|http://127.0.0.1:18481/playgame_s1.html?server=1",
                   u"http://127.0.0.1:18481/playgame_s1.html?server=1"},
        LaunchCase{u"Xlient://loadgame|http://g/x", u"http://g/x"},  // any first character
        LaunchCase{u"xxxxxxxxxxxxxxxxxxhttps://g/z?lient://loadgame|",
                   u"https://g/z?lient://loadgame|"},              // 18 dropped,
        LaunchCase{u"abcdefghijklient://loadgame|tail", nullptr},  // whatever they are; what is left is no web address
        LaunchCase{u"client://loadgame|", nullptr},                // nothing after the prefix
        LaunchCase{u"client://loadgame|javascript:alert(document.cookie)", nullptr},  // the game view opens web
        LaunchCase{u"client://loadgame|file:///etc/passwd", nullptr},                 // addresses only
        LaunchCase{u"client://loadgame|data:text/html,x", nullptr},
        LaunchCase{u"client://loadgame|HTTP://g/w", u"HTTP://g/w"},
        LaunchCase{u"http://127.0.0.1:18481/playgame_s2.html?server=2",
                   u"http://127.0.0.1:18481/playgame_s2.html?server=2"},
        LaunchCase{u"http://127.0.0.1:18480/publish/index.html?server=3",
                   u"http://127.0.0.1:18480/publish/index.html?server=3"},
        LaunchCase{u"https://127.0.0.1:18481/playgame_s2.html", nullptr},  // "ttp://" must come right before the host
        LaunchCase{u"http://127.0.0.1:18481/PlayGame_s2.html", nullptr},   // case-sensitive
        LaunchCase{u"http://127.0.0.1:18480/publish/hot_update/url_redirect/jump2.html?type=0&ver=1", nullptr},
        LaunchCase{u"client://loadgame|http://g/\u0E01", u"http://g/?"}));  // outside the code page

TEST_F(LauncherTest, HandOverHidesEntryAndShowsGameBeforeOpenGameAndGivesTheNameAfter) {
  EntryCompletes(u"about:blank");
  bool entry_visible = true, game_visible = false;
  std::u16string name_at_open = u"unset";
  gameView().on_navigate = [&](const std::u16string&) {
    entry_visible = entry().Visible();
    game_visible = game().Visible();
    name_at_open = game().ShortcutName;
  };
  Launch(kGame);
  EXPECT_FALSE(entry_visible);
  EXPECT_TRUE(game_visible);
  EXPECT_EQ(name_at_open, u"");
  EXPECT_EQ(game().ShortcutName, u"Launcher");
  // The entry side is blank, stopped and its server gone.
  EXPECT_EQ(entryView().Navigations().back(), u"about:blank");
  EXPECT_EQ(entryView().Stops(), 1);
  EXPECT_FALSE(entry().IdTCPServer0->Active());
  EXPECT_TRUE(game().GameLoaded);
  EXPECT_TRUE(game().TrayIcon1->Visible());
  EXPECT_TRUE(game().IdTCPServer1->Active());
}

TEST_F(LauncherTest, LoadingPageGoesIntoTheHandOversBlankWhenNoBlankCompletedBefore) {
  Launch(kGame);
  EXPECT_TRUE(LauncherState.FirstBlankLoad);
  EntryCompletes(u"about:blank");  // the hand-over's own blank page
  EXPECT_EQ(entryView().Doc()->scripts.size(), 3u);
  EXPECT_FALSE(LauncherState.FirstBlankLoad);
}

TEST_F(LauncherTest, WindowModeFollowsTheAddress) {
  struct {
    const char16_t* url;
    bool maximised;
    tk::Rect bounds;
  } cases[] = {
      {u"http://127.0.0.1:18481/playgame_s4.html?server=4&windowsize=max", true, {0, 0, 1920, 1040}},
      {u"http://127.0.0.1:18481/playgame_s4.html#windowsize=maximum", true, {0, 0, 1920, 1040}},
      {u"http://127.0.0.1:18481/playgame_s4.html?WindowSize=max", false, {96, 52, 1727, 935}},
      {u"http://127.0.0.1:18481/playgame_s1.html", false, {96, 52, 1727, 935}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.url));
    game().OpenGame(2, c.url);
    EXPECT_EQ(game().IsMaximized, c.maximised);
    EXPECT_EQ(game().Bounds(), c.bounds);
  }
}

TEST_F(LauncherTest, BackToTheServerListAndASecondLaunchReuseTheGameWindow) {
  Launch(kGame);
  const auto port = game().IdTCPServer1->Port();
  backend.Click(*game().GraphicButton6);  // back to the server list
  EXPECT_FALSE(game().Visible());
  EXPECT_FALSE(game().TrayIcon1->Visible());
  EXPECT_EQ(gameView().Navigations().back(), u"about:blank");
  EXPECT_TRUE(entry().Visible());
  EXPECT_TRUE(entryView().Navigations().back().starts_with(kServerListPrefix));
  EXPECT_TRUE(game().IdTCPServer1->Active());
  EXPECT_FALSE(entry().IdTCPServer0->Active());

  EntryCompletes(u"http://127.0.0.1:18481/playgame_s4.html?windowsize=max");
  EXPECT_TRUE(game().Visible());
  EXPECT_FALSE(entry().Visible());
  EXPECT_TRUE(game().IsMaximized);
  EXPECT_EQ(gameView().Navigations().back(), u"http://127.0.0.1:18481/playgame_s4.html?windowsize=max");
  EXPECT_EQ(game().IdTCPServer1->Port(), port);
  EXPECT_FALSE(entry().IdTCPServer0->Active());
}

// A page's new window never replaces the page: a launch is launched as a
// completed navigation would, another web page goes to the default browser
// and the game page stays.
TEST_F(LauncherTest, NewWindowsLaunchGamesAndSendOtherPagesToTheBrowser) {
  const std::u16string game_page = u"http://127.0.0.1:18481/playgame_s2.html?server=2";
  backend.RunGuarded([&] { entryView().OpenNewWindow(game_page); });
  EXPECT_FALSE(game().Visible()) << "launched inside the engine's event";
  backend.Pump();
  EXPECT_TRUE(game().Visible());
  EXPECT_EQ(gameView().Navigations(), std::vector<std::u16string>{game_page});
  EXPECT_TRUE(backend.shell.opened_urls.empty());

  GameCompletes(game_page, u"第二区");
  const std::u16string forum = u"http://127.0.0.1:18480/forum/thread.html";
  backend.RunGuarded([&] { gameView().OpenNewWindow(forum); });
  backend.Pump();
  EXPECT_EQ(backend.shell.opened_urls, std::vector<std::u16string>{forum});
  EXPECT_EQ(gameView().EngineLoads(), std::vector<std::u16string>{game_page});
  EXPECT_EQ(game().WebBrowser1->LocationURL(), game_page);
  EXPECT_TRUE(game().Visible());
}

TEST_F(LauncherTest, ServerListIsReseededOnEveryLoad) {
  backend.now_seconds = 1234;
  entry().LoadServerListPage();
  EXPECT_EQ(entryView().Navigations().back(), kServerListPrefix + u"29133");
}

TEST_F(LauncherTest, DesktopShortcutIsPlacedAtStartUp) {
  EXPECT_EQ(entry().ShortcutName, "Launcher");
  ASSERT_EQ(backend.shell.shortcuts_written.size(), 1u);
  EXPECT_EQ(backend.shell.shortcuts_written[0].link_path, u"C:\\Users\\player\\Desktop\\Launcher.lnk");
  EXPECT_EQ(backend.shell.shortcuts_written[0].target_path, u"C:\\Games\\Quorvel\\Launcher.exe");
}

TEST_F(LauncherTest, JumptoFromTheEntryServerNavigatesOnTheUiThread) {
  const std::u16string address = u"http://127.0.0.1:18480/x";
  std::mutex mutex;
  std::vector<std::thread::id> navigated_on;
  entryView().on_navigate = [&](const std::u16string&) {
    std::lock_guard lock(mutex);
    navigated_on.push_back(std::this_thread::get_id());
  };
  const std::size_t before = entryView().Navigations().size();

  // A page's command, on a real socket to the server the entry window
  // started. The connection closes after it: the server handles the bytes
  // that came before the close, and then writes its disconnect line.
  {
    commands::testing::LoopbackClient page(entry().IdTCPServer0->Port());
    page.Send(ToUtf16Le(u"jumpto#client://loadgame|" + address));
  }
  auto disconnected = [&] {
    for (const auto& line : backend.DebugLines())
      if (line.starts_with(u"TCP Disconnected\uFF1A")) return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!disconnected() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(disconnected());

  // The connection's thread is done with the command; nothing has navigated
  // until the UI thread runs the work it was handed.
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(navigated_on.empty());
  }
  EXPECT_EQ(entryView().Navigations().size(), before);
  backend.Pump();
  ASSERT_EQ(entryView().Navigations().size(), before + 1);
  EXPECT_EQ(entryView().Navigations().back(), address);
  std::lock_guard lock(mutex);
  ASSERT_EQ(navigated_on.size(), 1u);
  EXPECT_EQ(navigated_on[0], std::this_thread::get_id());
}

TEST(StartUp, NonPlatformExceptionShowsAnEmptyMessageAndReturnsZero) {
  HeadlessBackend backend;
  tk::SetCurrentBackend(&backend);
  UseEphemeralCommandPorts();
  backend.before_picture_load = [](const std::string& asset) {
    if (asset == "game_titlebar.jpg") throw 42;  // during the game window's creation
  };
  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_EQ(backend.error_boxes.size(), 1u);
  EXPECT_EQ(backend.error_boxes[0], u"");
  EXPECT_FALSE(backend.loop_ran);
  tk::SetCurrentBackend(nullptr);
}

TEST(StartUp, EntryCloseButtonEndsTheLoopWithZero) {
  HeadlessBackend backend;
  tk::SetCurrentBackend(&backend);
  UseEphemeralCommandPorts();
  // The player closes the entry window as soon as the loop runs.
  bool terminated = false, destroying = false, server_active = true;
  backend.PostToUiThread([&] {
    backend.Click(*Form1->GraphicButton5);
    terminated = tk::Application::Instance().Terminated();
    destroying = tk::Application::Instance().IsDestroying();
    server_active = Form1->IdTCPServer0->Active();
  });
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_TRUE(backend.loop_ran);
  EXPECT_TRUE(terminated);
  EXPECT_TRUE(destroying);
  EXPECT_FALSE(server_active);
  EXPECT_TRUE(backend.error_boxes.empty());
  EXPECT_FALSE(backend.exit_code.has_value());
  tk::SetCurrentBackend(nullptr);
}

}  // namespace
}  // namespace quorvel::testing
