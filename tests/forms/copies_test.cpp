// Several copies of the launcher side by side (one per account): each takes
// the lowest number no running copy holds; a further copy cascades its
// windows from the first's and carries its number in the game window's
// caption and the tray icon's hint; the first looks as a lone copy does.
#include "shell/copy_number.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

std::vector<int> AllCopies() {
  std::vector<int> all;
  for (int n = 1; n <= shell::kMostCopies; ++n) all.push_back(n);
  return all;
}

TEST(Copies, AFurtherCopyCascadesItsWindowsAndCarriesItsNumber) {
  struct Case {
    std::vector<int> running;  // numbers other copies hold
    int number;
    tk::Rect entry, game;  // the entry window as shown, the game window in normal mode
    const char16_t* title;
  };
  const Case cases[] = {
      {{}, 1, {320, 156, 1280, 768}, {96, 52, 1727, 935}, u"Quorvel"},
      {{1}, 2, {352, 188, 1280, 768}, {128, 84, 1727, 935}, u"Quorvel (2)"},
      {{1, 2}, 3, {384, 220, 1280, 768}, {96, 52, 1727, 935}, u"Quorvel (3)"},  // the game's room: one step
      {{2}, 1, {320, 156, 1280, 768}, {96, 52, 1727, 935}, u"Quorvel"},         // the first copy ended
      {{1, 2, 3, 4, 5}, 6, {320, 156, 1280, 768}, {128, 84, 1727, 935}, u"Quorvel (6)"},
      // No number to be had: looks as a lone copy does.
      {AllCopies(), 1, {320, 156, 1280, 768}, {96, 52, 1727, 935}, u"Quorvel"},
  };
  UseEphemeralCommandPorts();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "copy " << c.number);
    CountingBackend backend;
    backend.shell.copies_running = c.running;
    tk::SetCurrentBackend(&backend);
    {
      tk::Application app;
      CreateLauncherWindows(app);
      app.Run();
      EXPECT_EQ(LauncherState.CopyNumber, c.number);
      const bool claimable = c.running.size() < static_cast<size_t>(shell::kMostCopies);
      EXPECT_EQ(backend.shell.copies_claimed, claimable ? std::vector<int>{c.number} : std::vector<int>{});
      EXPECT_EQ(Form1->Bounds(), c.entry);
      EXPECT_EQ(Form1->Caption(), u"Quorvel");
      backend.RunGuarded(
          [&] { backend.WebView(*Form1->WebBrowser1).Complete(u"client://loadgame|http://127.0.0.1:18481/s1.html"); });
      EXPECT_EQ(Form2->Bounds(), c.game);
      EXPECT_EQ(Form2->Caption(), c.title);
      EXPECT_EQ(Form2->TrayIcon1->Hint(), c.title);
      // Maximised is the work area, for every copy.
      Form2->ApplyWindowMode(1);
      EXPECT_EQ(Form2->Bounds(), (tk::Rect{0, 0, 1920, 1040}));
    }
    tk::SetCurrentBackend(nullptr);
  }
}

}  // namespace
}  // namespace quorvel::testing
