// Quitting the game: the confirmation, the close tip's placement, the
// countdown and the fallback.
#include <algorithm>

#include "tests/commands/loopback_client.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

const std::u16string kGame = u"http://127.0.0.1:18481/playgame_s1.html?server=1";

class ExitFlowTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    Launch(kGame);
    GameCompletes(kGame, u"game");
  }
  void Quit(int answer = tk::IDYES) {
    backend.AnswerNext(answer);
    backend.Click(*game().GraphicButton1);
  }
};

TEST_F(ExitFlowTest, NoLeavesTheGameAsItWas) {
  Quit(tk::IDNO);
  ASSERT_EQ(backend.questions.size(), 1u);
  EXPECT_EQ(backend.questions[0].text, u"亲，确定要退出游戏吗？");
  EXPECT_EQ(backend.questions[0].caption, u"呜呜呜。。。");
  EXPECT_EQ(backend.questions[0].owner, &game());
  EXPECT_TRUE(game().Visible());
  EXPECT_TRUE(game().TrayIcon1->Visible());
  EXPECT_TRUE(game().IdTCPServer1->Active());
  EXPECT_EQ(gameView().Stops(), 0);
  EXPECT_EQ(backend.shell.show_desktop_calls, 0);
}

TEST_F(ExitFlowTest, YesPlacesTheTipByTheDesktopIconForEachRow) {
  struct Row {
    int x, y;
    int tip_left, tip_top;
    int arrow;  // Image2..Image5
  };
  // Work area 1920 x 1040, tip 350 x 133.
  for (const Row r :
       {Row{20, 10, 70, 60, 2}, Row{1850, 950, 1550, 867, 4}, Row{1520, 10, 1570, 60, 2}, Row{20, 950, 70, 867, 5}}) {
    SCOPED_TRACE(::testing::Message() << r.x << "," << r.y);
    backend.desktop.items = {{u"Other", {500, 500}}, {u"Launcher", {r.x, r.y}}, {u"Launcher", {1, 1}}};
    TForm3 fresh_tip;  // a tip as created, for this row
    Quit();
    EXPECT_EQ(fresh_tip.Left(), r.tip_left);
    EXPECT_EQ(fresh_tip.Top(), r.tip_top);
    const tk::Image* arrows[] = {fresh_tip.Image2.get(), fresh_tip.Image3.get(), fresh_tip.Image4.get(),
                                 fresh_tip.Image5.get()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(arrows[i]->Visible(), i + 2 == r.arrow);
    EXPECT_TRUE(fresh_tip.Timer1->Enabled());
    Form3 = &tip();
    game().Show();
  }
}

TEST_F(ExitFlowTest, YesHidesBlanksStopsAndTheCountdownEndsTheProcess) {
  // A page is connected to the game server when the player quits: the stop
  // ends its connection and waits for it.
  commands::testing::LoopbackClient page(game().IdTCPServer1->Port());
  commands::testing::WaitUntil([&] { return game().IdTCPServer1->ConnectionCount() == 1; });
  backend.desktop.items = {{u"Launcher", {20, 10}}};
  Quit();
  EXPECT_EQ(game().IdTCPServer1->ConnectionCount(), 0u);
  EXPECT_EQ(page.ReadUntilClosed(), "");
  EXPECT_FALSE(game().Visible());
  EXPECT_EQ(gameView().Stops(), 1);
  EXPECT_EQ(backend.shell.show_desktop_calls, 1);
  EXPECT_EQ(gameView().Navigations().back(), u"about:blank");
  EXPECT_FALSE(game().TrayIcon1->Visible());
  EXPECT_FALSE(game().IdTCPServer1->Active());
  EXPECT_TRUE(game().Timer1->Enabled());
  EXPECT_TRUE(tip().Timer1->Enabled());
  EXPECT_EQ(tip().Bounds(), (tk::Rect{70, 60, 350, 133}));

  backend.AdvanceTime(500);
  EXPECT_FALSE(tip().Visible());
  backend.AdvanceTime(500);  // second tick of the tip delay
  EXPECT_TRUE(tip().Visible());
  EXPECT_FALSE(game().Timer1->Enabled());
  EXPECT_EQ(tip().Label2->Caption(), u"7");  // the countdown runs from the confirmation
  backend.AdvanceTime(6999);
  EXPECT_FALSE(backend.exit_code.has_value());
  EXPECT_EQ(tip().Label2->Caption(), u"1");
  backend.AdvanceTime(1);
  EXPECT_EQ(backend.exit_code, 0);
}

TEST_F(ExitFlowTest, WithoutADesktopItemTheTipPointsAtTheTopLeftCorner) {
  backend.desktop.items = {{u"launcher", {900, 900}}};  // other letter case: not ours
  Quit();
  EXPECT_EQ(tip().Bounds(), (tk::Rect{50, 50, 350, 133}));
  EXPECT_TRUE(tip().Image2->Visible());
  EXPECT_FALSE(tip().Image4->Visible());
}

TEST_F(ExitFlowTest, ShellFailureEndsTheProcessAtOnceWithoutTip) {
  backend.shell.show_desktop_succeeds = false;
  Quit();
  EXPECT_EQ(backend.exit_code, 0);
  EXPECT_FALSE(tip().Visible());
  EXPECT_EQ(gameView().Navigations().back(), u"about:blank");
  EXPECT_FALSE(game().TrayIcon1->Visible());
  EXPECT_FALSE(game().IdTCPServer1->Active());
  EXPECT_TRUE(app->IsDestroying());
  // Why the tip did not come is left for whoever reads the debugger output.
  const auto lines = backend.DebugLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
    return line.starts_with(u"退出提示无法显示：") && line.size() > 9;
  }));
}

}  // namespace
}  // namespace quorvel::testing
