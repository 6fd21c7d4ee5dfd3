#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/ansi_text.h"
#include "tests/gtk_services/test_home.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using test::TestHome;

class DesktopItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    desktop_ = TestHome() + "/desk-" + name;
    pcmanfm_ = test::ConfigHome() + "/pcmanfm";
    xfdesktop_ = test::ConfigHome() + "/xfce4/desktop";
    std::filesystem::remove_all(pcmanfm_);
    std::filesystem::remove_all(xfdesktop_);
    test::MakeDirs(desktop_);
    test::SetDesktopDir(desktop_);
  }
  void TearDown() override {
    std::filesystem::remove_all(pcmanfm_);
    std::filesystem::remove_all(xfdesktop_);
  }

  // Shown name -> position, for every item the list gives.
  static std::map<std::u16string, std::pair<int, int>> Read(shell::DesktopItemList& list) {
    std::map<std::u16string, std::pair<int, int>> items;
    for (int i = 0; i < list.Count(); ++i) {
      const shell::DesktopPoint p = list.Position(i);
      items[list.WideText(i)] = {p.x, p.y};
      EXPECT_EQ(FromAnsi(list.AnsiText(i)), list.WideText(i));
    }
    return items;
  }

  std::string desktop_;
  std::string pcmanfm_;
  std::string xfdesktop_;
};

TEST_F(DesktopItemsTest, PcmanfmPositionsByFileWithTheLauncherName) {
  test::WriteFile(desktop_ + "/quorvel.desktop", "[Desktop Entry]\nType=Application\nName=奇域\nExec=q\n");
  test::WriteFile(desktop_ + "/notes.txt", "x");
  test::WriteFile(desktop_ + "/unplaced.txt", "x");
  test::WriteFile(desktop_ + "/.hidden", "x");
  test::WriteFile(pcmanfm_ + "/LXDE/desktop-items-0.conf",
                  "[*]\nwallpaper_mode=color\n\n[quorvel.desktop]\nx=124\ny=36\n\n[notes.txt]\nx=8\ny=140\n\n"
                  "[gone.txt]\nx=1\ny=1\n\n[.hidden]\nx=5\ny=5\n");
  const auto list = OpenDesktopItemList();
  ASSERT_NE(list, nullptr);
  const auto items = Read(*list);
  const std::map<std::u16string, std::pair<int, int>> expected = {{u"奇域", {124, 36}}, {u"notes.txt", {8, 140}}};
  EXPECT_EQ(items, expected);
}

TEST_F(DesktopItemsTest, ASecondScreensFileAndProfileCount) {
  test::WriteFile(desktop_ + "/a.txt", "x");
  test::WriteFile(desktop_ + "/b.txt", "x");
  test::WriteFile(pcmanfm_ + "/default/desktop-items-1.conf", "[b.txt]\nx=300\ny=20\n");
  test::WriteFile(pcmanfm_ + "/LXDE-pi/desktop-items-0.conf", "[a.txt]\nx=10\ny=20\n[b.txt]\nx=oops\ny=2\n");
  const auto list = OpenDesktopItemList();
  ASSERT_NE(list, nullptr);
  const auto items = Read(*list);
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(items.at(u"a.txt"), std::make_pair(10, 20));
  EXPECT_EQ(items.at(u"b.txt"), std::make_pair(300, 20));
}

// xfdesktop keeps grid cells by label (or file name); the latest file wins
// over older ones, and pcmanfm's pixels over both.
TEST_F(DesktopItemsTest, XfdesktopGridCellsByLabelFromTheLatestFile) {
  test::WriteFile(desktop_ + "/quorvel.desktop", "[Desktop Entry]\nType=Application\nName=奇域\nExec=q\n");
  test::WriteFile(desktop_ + "/notes.txt", "x");
  test::WriteFile(desktop_ + "/unplaced.txt", "x");
  test::WriteFile(desktop_ + "/both.txt", "x");
  test::WriteFile(xfdesktop_ + "/icons.screen0-1600x1000.rc", "[奇域]\nrow=9\ncol=9\n");
  test::WriteFile(xfdesktop_ + "/icons.screen0-1280x800.rc",
                  "[xfdesktop-version-4.10.3+-rcfile_format]\n4.10.3+=true\n\n[奇域]\nrow=1\ncol=2\n\n"
                  "[notes.txt]\nrow=0\ncol=0\n\n[unplaced.txt]\nrow=-1\ncol=-1\n\n[both.txt]\nrow=3\ncol=3\n");
  std::filesystem::create_symlink("icons.screen0-1280x800.rc", xfdesktop_ + "/icons.screen.latest.rc");
  test::WriteFile(pcmanfm_ + "/default/desktop-items-0.conf", "[both.txt]\nx=40\ny=50\n");
  const auto list = OpenDesktopItemList();
  ASSERT_NE(list, nullptr);
  // Column 2, row 1 of 128-pixel cells from an 8-pixel margin: (264, 136).
  const std::map<std::u16string, std::pair<int, int>> expected = {
      {u"奇域", {264, 136}}, {u"notes.txt", {8, 8}}, {u"both.txt", {40, 50}}};
  EXPECT_EQ(Read(*list), expected);
}

TEST_F(DesktopItemsTest, NoRecordedPositionsGiveAnEmptyList) {
  test::WriteFile(desktop_ + "/a.txt", "x");
  const auto list = OpenDesktopItemList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(DesktopItemsTest, AMissingDesktopGivesNoList) {
  test::SetDesktopDir(TestHome() + "/no-such-desktop");
  EXPECT_EQ(OpenDesktopItemList(), nullptr);
}

}  // namespace
}  // namespace quorvel::tk::gtk
