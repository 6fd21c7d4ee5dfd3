#include "shell/desktop_shortcut.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace quorvel::shell {
namespace {

// Records the links that would be written; a written link becomes a file.
class FakeShell : public ShellServices {
 public:
  std::u16string executable = u"C:\\Games\\Launcher.exe";
  std::map<SpecialFolder, std::u16string> folders = {
      {SpecialFolder::DesktopDirectory, u"C:\\Users\\me\\Desktop"},
      {SpecialFolder::Programs, u"C:\\Users\\me\\Start Menu\\Programs"},
      {SpecialFolder::Startup, u"C:\\Users\\me\\Start Menu\\Programs\\Startup"},
      {SpecialFolder::Desktop, u"C:\\Users\\me\\Desktop"},
  };
  char16_t separator = u'\\';
  std::u16string link_suffix = u".lnk";
  bool writes_succeed = true;
  std::set<std::u16string> files;
  std::vector<std::u16string> existence_queries;
  std::vector<ShortcutSpec> writes;

  std::u16string ExecutablePath() override { return executable; }
  std::optional<std::u16string> FolderPath(SpecialFolder folder) override {
    auto it = folders.find(folder);
    if (it == folders.end()) return std::nullopt;
    return it->second;
  }
  char16_t PathSeparator() const override { return separator; }
  std::u16string LinkFileName(std::u16string_view name) const override { return std::u16string(name) + link_suffix; }
  bool FileExists(std::u16string_view path) override {
    existence_queries.emplace_back(path);
    return files.count(std::u16string(path)) != 0;
  }
  bool WriteShortcut(const ShortcutSpec& link) override {
    writes.push_back(link);
    if (writes_succeed) files.insert(link.link_path);
    return writes_succeed;
  }
  bool ShowDesktop() override { return true; }
  bool OpenUrl(std::u16string_view) override { return true; }
  bool ClaimCopy(int) override { return true; }
  std::optional<std::string> ReadFile(std::u16string_view, std::size_t) override { return std::nullopt; }
  bool ReplaceFile(std::u16string_view, std::string_view) override { return false; }
};

const std::u16string kLink = u"C:\\Users\\me\\Desktop\\Launcher.lnk";

TEST(DesktopShortcut, ElsewhereWritesOneLinkDescribedByTheDesktopDirectory) {
  FakeShell shell;
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher");
  ASSERT_EQ(shell.writes.size(), 1u);
  EXPECT_EQ(shell.writes[0].link_path, kLink);
  EXPECT_EQ(shell.writes[0].target_path, shell.executable);
  EXPECT_EQ(shell.writes[0].description, u"C:\\Users\\me\\Desktop");
  EXPECT_EQ(shell.writes[0].show_command, 5);
  // The second and third offers find the file the first one wrote.
  EXPECT_EQ(shell.existence_queries, std::vector<std::u16string>(3, kLink));
}

TEST(DesktopShortcut, InTheDesktopDirectoryNothingIsWritten) {
  FakeShell shell;
  shell.executable = u"C:\\Users\\me\\Desktop\\Launcher.exe";
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher.exe");
  EXPECT_TRUE(shell.writes.empty());
  EXPECT_TRUE(shell.existence_queries.empty());
}

TEST(DesktopShortcut, AnExistingFileIsNeverTouched) {
  FakeShell shell;
  shell.files.insert(kLink);
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher");
  EXPECT_TRUE(shell.writes.empty());
}

TEST(DesktopShortcut, FailedWritesAreRetriedWithEachFolderAsDescription) {
  FakeShell shell;
  shell.writes_succeed = false;
  shell.folders[SpecialFolder::Startup] = u"C:\\Users\\\u0E01\\Startup";  // Thai: not in code page 936
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher");
  ASSERT_EQ(shell.writes.size(), 3u);
  EXPECT_EQ(shell.writes[0].description, u"C:\\Users\\me\\Desktop");
  EXPECT_EQ(shell.writes[1].description, u"C:\\Users\\me\\Start Menu\\Programs");
  EXPECT_EQ(shell.writes[2].description, u"C:\\Users\\?\\Startup");
  for (const auto& write : shell.writes) EXPECT_EQ(write.link_path, kLink);
}

TEST(DesktopShortcut, PathsOutsideTheCodePageKeepTheirRealFormExceptInTheName) {
  FakeShell shell;
  shell.executable = u"C:\\\u0E01\\Launcher\u0E01.exe";
  shell.folders[SpecialFolder::Desktop] = u"C:\\Users\\\u0E01\\Desktop";
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher?");
  ASSERT_EQ(shell.writes.size(), 1u);
  EXPECT_EQ(shell.writes[0].target_path, u"C:\\\u0E01\\Launcher\u0E01.exe");
  EXPECT_EQ(shell.writes[0].link_path, u"C:\\Users\\\u0E01\\Desktop\\Launcher?.lnk");
}

TEST(DesktopShortcut, NothingIsWrittenWhenTheShellCannotNameTheDesktop) {
  for (SpecialFolder missing : {SpecialFolder::DesktopDirectory, SpecialFolder::Desktop}) {
    FakeShell shell;
    shell.folders.erase(missing);
    EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher");
    EXPECT_TRUE(shell.writes.empty());
  }
}

TEST(DesktopShortcut, LinuxWritesADesktopFileWithItsOwnSeparator) {
  FakeShell shell;
  shell.separator = u'/';
  shell.link_suffix = u".desktop";
  shell.executable = u"/opt/quorvel/Launcher.bin";
  shell.folders = {{SpecialFolder::DesktopDirectory, u"/home/me/Desktop"},
                   {SpecialFolder::Programs, u"/home/me/.local/share/applications"},
                   {SpecialFolder::Startup, u"/home/me/.config/autostart"},
                   {SpecialFolder::Desktop, u"/home/me/Desktop"}};
  EXPECT_EQ(PrepareDesktopShortcut(shell), "Launcher");
  ASSERT_EQ(shell.writes.size(), 1u);
  EXPECT_EQ(shell.writes[0].link_path, u"/home/me/Desktop/Launcher.desktop");
  EXPECT_EQ(shell.writes[0].target_path, u"/opt/quorvel/Launcher.bin");
}

}  // namespace
}  // namespace quorvel::shell
