#include "shell/shortcut_name.h"

#include <gtest/gtest.h>

namespace quorvel::shell {
namespace {

const AnsiString kDesktop = "C:\\Users\\me\\Desktop";

struct Case {
  const char* label;
  AnsiString full_path;
  std::optional<AnsiString> desktop;
  char separator;
  AnsiString name;
  AnsiString folder;
  bool in_desktop;
};

TEST(ShortcutIdentity, Table) {
  const AnsiString long_name = std::string(196, 'a') + "WXYZ" + std::string(50, 'b') + ".exe";
  const Case cases[] = {
      {"elsewhere", "C:\\Games\\Launcher.exe", kDesktop, '\\', "Launcher", "C:\\Games", false},
      {"in the desktop directory", kDesktop + "\\Launcher.exe", kDesktop, '\\', "Launcher.exe", kDesktop, true},
      {"any extension loses 4 bytes", "C:\\Games\\tool.bin", kDesktop, '\\', "tool", "C:\\Games", false},
      {"cut to 200 bytes first", "C:\\Games\\" + long_name, kDesktop, '\\', std::string(196, 'a'), "C:\\Games", false},
      // 昞 is 95 5C: its trail byte is a backslash that separates nothing.
      {"trail byte 0x5C",
       "C:\\Games\\\x95\x5C"
       "abc.exe",
       kDesktop, '\\',
       "\x95\x5C"
       "abc",
       "C:\\Games", false},
      // 表 is B1 ED: a trail byte in the lead byte range before a real separator.
      {"separator after a trail byte", "C:\\\xB1\xED\\Launcher.exe", kDesktop, '\\', "Launcher", "C:\\\xB1\xED", false},
      {"letter case differs", "C:\\Users\\Me\\Desktop\\Launcher.exe", kDesktop, '\\', "Launcher",
       "C:\\Users\\Me\\Desktop", false},
      {"shared desktop", "C:\\Users\\Public\\Desktop\\Launcher.exe", kDesktop, '\\', "Launcher",
       "C:\\Users\\Public\\Desktop", false},
      {"no separator", "Launcher.exe", kDesktop, '\\', "Launcher", "", false},
      {"separator first", "\\Launcher.exe", kDesktop, '\\', "Launcher", "", false},
      {"name of 4 bytes", "C:\\Games\\.exe", kDesktop, '\\', "", "C:\\Games", false},
      {"name of 2 bytes", "C:\\Games\\ab", kDesktop, '\\', "", "C:\\Games", false},
      {"lead byte at the end", "C:\\Games\\abcde\x95", kDesktop, '\\', "ab", "C:\\Games", false},
      {"unknown desktop never matches", "Launcher.exe", std::nullopt, '\\', "Launcher", "", false},
      {"linux separator", "/home/me/Desktop/Launcher.exe", "/home/me/Desktop", '/', "Launcher.exe", "/home/me/Desktop",
       true},
      {"backslash is a plain byte on linux", "/opt/a\\Launcher.exe", "/home/me/Desktop", '/', "a\\Launcher", "/opt",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ShortcutIdentity got = ComputeShortcutIdentity(c.full_path, c.desktop, c.separator);
    EXPECT_EQ(got.shortcut_name, c.name);
    EXPECT_EQ(got.folder, c.folder);
    EXPECT_EQ(got.in_desktop_directory, c.in_desktop);
  }
}

TEST(ShortcutIdentity, TheGbkFixturesAreSingleCharacters) {
  EXPECT_EQ(FromAnsi("\x95\x5C"), u"\u661E");
  EXPECT_EQ(FromAnsi("\xB1\xED"), u"表");
}

}  // namespace
}  // namespace quorvel::shell
