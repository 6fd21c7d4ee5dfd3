#include "shell/desktop_icon_locator.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::shell {
namespace {

struct FakeItem {
  std::u16string wide;
  AnsiString ansi;
  DesktopPoint position;
};

struct ListLog {
  bool released = false;
  std::vector<int> wide_reads;
  std::vector<int> ansi_reads;
};

class FakeItemList : public DesktopItemList {
 public:
  FakeItemList(std::vector<FakeItem> items, ListLog& log) : items_(std::move(items)), log_(log) {}
  ~FakeItemList() override { log_.released = true; }
  int Count() override { return static_cast<int>(items_.size()); }
  std::u16string WideText(int i) override {
    log_.wide_reads.push_back(i);
    return items_.at(i).wide;
  }
  AnsiString AnsiText(int i) override {
    log_.ansi_reads.push_back(i);
    return items_.at(i).ansi;
  }
  DesktopPoint Position(int i) override { return items_.at(i).position; }

 private:
  std::vector<FakeItem> items_;
  ListLog& log_;
};

// Items whose 8-bit text is their wide text in code page 936.
FakeItem Item(std::u16string text, int x, int y) {
  AnsiString ansi = ToAnsi(text);
  return {std::move(text), std::move(ansi), {x, y}};
}

constexpr DesktopPoint kUntouched{-7, -9};

struct Search {
  ListLog log;
  DesktopPoint position = kUntouched;

  void Run(std::vector<FakeItem> items, std::u16string_view name) {
    FindDesktopIconPosition([&] { return std::make_unique<FakeItemList>(std::move(items), log); }, name, position);
  }
  bool Untouched() const { return position.x == kUntouched.x && position.y == kUntouched.y; }
};

TEST(DesktopIconLocator, FirstExactMatchWins) {
  Search s;
  s.Run({Item(u"launcher", 1, 1), Item(u"Launcher", 10, 20), Item(u"Launcher", 30, 40)}, u"Launcher");
  EXPECT_EQ(s.position.x, 10);
  EXPECT_EQ(s.position.y, 20);
  EXPECT_EQ(s.log.wide_reads, (std::vector<int>{0, 1}));
  EXPECT_TRUE(s.log.ansi_reads.empty());  // never looked for again in 8-bit form
  EXPECT_TRUE(s.log.released);
}

TEST(DesktopIconLocator, NoMatchLeavesThePositionAndReleasesTheList) {
  const std::vector<std::vector<FakeItem>> desktops = {
      {},                                                      // empty desktop
      {Item(u"LAUNCHER", 1, 2), Item(u"Launcher.exe", 3, 4)},  // case and suffix differ
  };
  for (const auto& items : desktops) {
    Search s;
    s.Run(items, u"Launcher");
    EXPECT_TRUE(s.Untouched());
    EXPECT_TRUE(s.log.released);
    EXPECT_EQ(s.log.ansi_reads.size(), items.size());  // both passes ran
  }
}

TEST(DesktopIconLocator, TextsAreComparedUpToTheirFirstZero) {
  Search s;
  s.Run({{std::u16string(u"Launcher\0junk", 13), "", {5, 6}}}, u"Launcher");
  EXPECT_EQ(s.position.x, 5);

  Search t;
  t.Run({{u"x", std::string("Launcher\0junk", 13), {7, 8}}}, u"Launcher");
  EXPECT_EQ(t.position.x, 7);
}

TEST(DesktopIconLocator, EightBitPassFindsNamesThatLostCharactersToTheCodePage) {
  // The name was computed in 8-bit form: its Thai letter became '?', as the
  // item's 8-bit text does, while the item's wide text keeps it.
  const std::u16string name = FromAnsi(ToAnsi(u"Launcher\u0E01"));
  ASSERT_EQ(name, u"Launcher?");
  Search s;
  s.Run({Item(u"Other", 1, 1), Item(u"Launcher\u0E01", 50, 60)}, name);
  EXPECT_EQ(s.position.x, 50);
  EXPECT_EQ(s.position.y, 60);
  EXPECT_EQ(s.log.wide_reads, (std::vector<int>{0, 1}));
  EXPECT_EQ(s.log.ansi_reads, (std::vector<int>{0, 1}));
}

TEST(DesktopIconLocator, NoListLeavesThePosition) {
  DesktopPoint position = kUntouched;
  FindDesktopIconPosition([] { return std::unique_ptr<DesktopItemList>(); }, u"Launcher", position);
  FindDesktopIconPosition(DesktopItemListOpener(), u"Launcher", position);
  EXPECT_EQ(position.x, kUntouched.x);
  EXPECT_EQ(position.y, kUntouched.y);
}

}  // namespace
}  // namespace quorvel::shell
