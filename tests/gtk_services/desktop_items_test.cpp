#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/ansi_text.h"
#include "tests/gtk_services/test_home.h"
#include "toolkit/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using test::TestHome;

class DesktopItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    desktop_ = TestHome() + "/desk-" + name;
    pcmanfm_ = test::ConfigHome() + "/pcmanfm";
    std::filesystem::remove_all(pcmanfm_);
    test::MakeDirs(desktop_);
    test::SetDesktopDir(desktop_);
  }
  void TearDown() override { std::filesystem::remove_all(pcmanfm_); }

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
