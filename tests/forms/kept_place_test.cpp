// The game window keeps its place between runs: where the player left it
// (for the same screen size, and on screen), unless the launch address asks
// for maximised; a file the launcher did not write is ignored.
#include "forms/kept_place.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

const std::u16string kNormal = u"http://127.0.0.1:18481/playgame_s1.html?server=1";
const std::u16string kMaximised = u"http://127.0.0.1:18481/playgame_s4.html?server=4&windowsize=max";
const std::u16string kFile = u"C:\\Users\\player\\AppData\\Roaming\\Quorvel\\game-window.txt";
constexpr tk::Rect kCentred{96, 52, 1727, 935};

TEST(KeptPlace, OnlyTheLaunchersOwnTextIsRead) {
  const KeptPlace place{1920, 1080, {-40, 30, 1200, 700}, true};
  const std::string text = FormatKeptPlace(place);
  EXPECT_EQ(text, "quorvel game window 1\nscreen 1920 1080\nnormal -40 30 1200 700\nmaximised 1\n");
  EXPECT_EQ(ParseKeptPlace(text), place);
  EXPECT_EQ(ParseKeptPlace("quorvel game window 1\r\nmaximised 0\r\nnormal 1 2 3 4\r\nscreen 5 6\r\n"),
            (KeptPlace{5, 6, {1, 2, 3, 4}, false}));
  const char* foreign[] = {
      "",
      "[Window]\nleft=1\n",
      "quorvel game window 2\nscreen 1920 1080\nnormal 0 0 10 10\nmaximised 0\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 10 10\n",
      "quorvel game window 1\nscreen 1920 1080\nscreen 1920 1080\nnormal 0 0 10 10\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 10 10\nmaximised 0\ncolour red\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 10x 10\nmaximised 0\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 0 10\nmaximised 0\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 99999999999 10\nmaximised 0\n",
      "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 10 10\nmaximised 2\n",
      "quorvel game window 1\nscreen 1920 1080 7\nnormal 0 0 10 10\nmaximised 0\n",
  };
  for (const char* text : foreign) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseKeptPlace(text), std::nullopt);
  }
  std::string with_nul = "quorvel game window 1\nscreen 1920 1080\nnormal 0 0 10 10\nmaximised 0";
  with_nul += '\0';
  EXPECT_EQ(ParseKeptPlace(with_nul + "\n"), std::nullopt);
  EXPECT_EQ(ParseKeptPlace(text + std::string(kMostKeptPlaceBytes, '\n')), std::nullopt);
}

TEST(KeptPlace, PutOnTheSameSizeOfScreenAndWhollyOnIt) {
  const tk::Rect screen{0, 0, 1920, 1080};
  struct Case {
    KeptPlace kept;
    std::optional<tk::Rect> placed;
  };
  const Case cases[] = {
      {{1920, 1080, {300, 200, 1200, 700}, false}, tk::Rect{300, 200, 1200, 700}},
      {{1920, 1080, {1500, 900, 1200, 700}, false}, tk::Rect{720, 380, 1200, 700}},  // moved back on
      {{1920, 1080, {-50, -20, 1200, 700}, false}, tk::Rect{0, 0, 1200, 700}},
      {{1366, 768, {300, 200, 1200, 700}, false}, std::nullopt},  // another screen
      {{1920, 1080, {0, 0, 2000, 700}, false}, std::nullopt},     // wider than it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatKeptPlace(c.kept));
    EXPECT_EQ(PlaceOnScreen(c.kept, screen), c.placed);
  }
}

// A run of the launcher on the headless platform with the player's files of
// the run before; a game is launched and the window's bounds are given back.
class LauncherRun {
 public:
  explicit LauncherRun(const std::map<std::u16string, std::string>& files, std::vector<int> other_copies = {}) {
    UseEphemeralCommandPorts();
    backend.shell.files = files;
    backend.shell.copies_running = std::move(other_copies);
    tk::SetCurrentBackend(&backend);
    app = std::make_unique<tk::Application>();
    CreateLauncherWindows(*app);
    app->Run();
  }
  ~LauncherRun() {
    app.reset();
    tk::SetCurrentBackend(nullptr);
  }
  void Launch(const std::u16string& url) {
    backend.RunGuarded([&] { backend.WebView(*Form1->WebBrowser1).Complete(u"client://loadgame|" + url); });
  }
  CountingBackend backend;
  std::unique_ptr<tk::Application> app;
};

TEST(KeptPlace, TheNextLaunchOpensWhereThePlayerLeftTheWindow) {
  std::map<std::u16string, std::string> files;
  {
    LauncherRun first(files);
    first.Launch(kNormal);
    EXPECT_EQ(Form2->Bounds(), kCentred);                 // the first launch is as ever
    Form2->SetBoundsFromPlatform({200, 150, 1100, 650});  // the player drags and sizes it
    first.backend.AdvanceTime(900);
    Form2->SetBoundsFromPlatform({210, 160, 1100, 650});
    first.backend.AdvanceTime(900);
    EXPECT_EQ(first.backend.shell.files.count(kFile), 0u) << "kept while the player still moves it";
    first.backend.AdvanceTime(200);
    EXPECT_EQ(first.backend.shell.files[kFile],
              "quorvel game window 1\nscreen 1920 1080\nnormal 210 160 1100 650\nmaximised 0\n");
    // Back to the list and again: where it was, also within the run.
    first.backend.Click(*Form2->GraphicButton6);
    first.Launch(kNormal);
    EXPECT_EQ(Form2->Bounds(), (tk::Rect{210, 160, 1100, 650}));
    files = first.backend.shell.files;
  }
  {
    LauncherRun next(files);
    next.Launch(kNormal);
    EXPECT_EQ(Form2->Bounds(), (tk::Rect{210, 160, 1100, 650}));
    EXPECT_FALSE(Form2->IsMaximized);
    // The maximise button and the restore button keep their places; hidden
    // by F9 before the moment passed, the place is kept at once.
    next.backend.Click(*Form2->GraphicButton2);
    next.backend.KeyDown(Form2->Handle(), tk::VK_F9);
    EXPECT_EQ(next.backend.shell.files[kFile],
              "quorvel game window 1\nscreen 1920 1080\nnormal 210 160 1100 650\nmaximised 1\n");
    files = next.backend.shell.files;
  }
  {
    LauncherRun maximised(files);
    maximised.Launch(kNormal);
    EXPECT_TRUE(Form2->IsMaximized);
    EXPECT_EQ(Form2->Bounds(), (tk::Rect{0, 0, 1920, 1040}));
    // The restore button gives nine tenths, centred, as ever.
    maximised.backend.Click(*Form2->GraphicButton2);
    EXPECT_EQ(Form2->Bounds(), kCentred);
  }
  files[kFile] = "quorvel game window 1\nscreen 1920 1080\nnormal 210 160 1100 650\nmaximised 0\n";
  {
    LauncherRun asks(files);
    asks.Launch(kMaximised);  // the address wins
    EXPECT_EQ(Form2->Bounds(), (tk::Rect{0, 0, 1920, 1040}));
  }
  {
    LauncherRun second_copy(files, {1});  // another copy keeps a place of its own
    second_copy.Launch(kNormal);
    EXPECT_EQ(Form2->Bounds(), (tk::Rect{128, 84, 1727, 935}));
    second_copy.backend.AdvanceTime(1000);
    EXPECT_EQ(second_copy.backend.shell.files.count(u"C:\\Users\\player\\AppData\\Roaming\\Quorvel\\game-window-2.txt"),
              1u);
  }
}

TEST(KeptPlace, AFileOfAnotherScreenOrNotTheLaunchersIsIgnored) {
  for (const char* text :
       {"quorvel game window 1\nscreen 1366 768\nnormal 10 10 900 600\nmaximised 0\n", "\x89PNG\r\n\x1a\n"}) {
    SCOPED_TRACE(text);
    LauncherRun run({{kFile, text}});
    run.Launch(kNormal);
    EXPECT_EQ(Form2->Bounds(), kCentred);
  }
}

TEST(KeptPlace, AFolderThatCannotBeWrittenLeavesTheGameAsItIs) {
  LauncherRun run({});
  run.backend.shell.replace_file_succeeds = false;
  run.Launch(kNormal);
  Form2->SetBoundsFromPlatform({200, 150, 1100, 650});
  run.backend.AdvanceTime(1000);
  EXPECT_TRUE(Form2->Visible());
  const auto lines = run.backend.DebugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"游戏窗口的位置无法保存：" + kFile), lines.end());
}

}  // namespace
}  // namespace quorvel::testing
