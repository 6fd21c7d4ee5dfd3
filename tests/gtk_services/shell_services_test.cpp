#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/ansi_text.h"
#include "tests/gtk_services/test_home.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using shell::SpecialFolder;
using test::TestHome;

std::u16string U(const std::string& s) { return FromUtf8(s); }

// The exit status of `command`, run by the shell.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ShellServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = TestHome() + "/Schreibtisch " + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    test::MakeDirs(desktop_);
    test::SetDesktopDir(desktop_);
  }
  std::unique_ptr<shell::ShellServices> services_ = MakeShellServices();
  std::string desktop_;
};

TEST_F(ShellServicesTest, FoldersComeFromTheXdgDirectories) {
  EXPECT_EQ(services_->FolderPath(SpecialFolder::DesktopDirectory), U(desktop_));
  EXPECT_EQ(services_->FolderPath(SpecialFolder::Desktop), U(desktop_));
  EXPECT_EQ(services_->FolderPath(SpecialFolder::Programs), U(test::DataHome() + "/applications"));
  EXPECT_EQ(services_->FolderPath(SpecialFolder::Startup), U(test::ConfigHome() + "/autostart"));
  // Named, not made.
  EXPECT_FALSE(services_->FileExists(U(test::ConfigHome() + "/autostart")));
}

TEST_F(ShellServicesTest, ADesktopElsewhereIsFollowed) {
  const std::string other = TestHome() + "/Bureau";
  test::SetDesktopDir(other);
  EXPECT_EQ(services_->FolderPath(SpecialFolder::Desktop), U(other));
}

// Each running copy holds its number until it ends; the lock is the
// process's own and stays out of the programs it starts.
TEST_F(ShellServicesTest, ACopyNumberIsHeldUntilItsHolderEnds) {
  auto other = MakeShellServices();
  ASSERT_TRUE(services_->ClaimCopy(1));
  EXPECT_FALSE(other->ClaimCopy(1));
  EXPECT_FALSE(services_->ClaimCopy(1));
  EXPECT_TRUE(other->ClaimCopy(2));
  EXPECT_EQ(RunShell("flock -n \"$XDG_RUNTIME_DIR/quorvel/copy-2.lock\" true"), 1) << "another process took it";
  EXPECT_EQ(RunShell("ls -l /proc/self/fd | grep -q copy-"), 1) << "a program started holds a claim";
  services_.reset();
  EXPECT_TRUE(other->ClaimCopy(1));
  EXPECT_EQ(RunShell("ls -ld \"$XDG_RUNTIME_DIR/quorvel\" | grep -q '^drwx------'"), 0);
}

// The launcher's settings live in its XDG configuration folder, made on the
// first write; a file is replaced whole, and one larger than asked for is
// not read.
TEST_F(ShellServicesTest, SettingsFilesAreReplacedWholeInTheConfigurationFolder) {
  const std::u16string folder = U(test::ConfigHome() + "/quorvel");
  EXPECT_EQ(services_->FolderPath(SpecialFolder::Settings), folder);
  const std::u16string file = folder + u"/game-window.txt";
  EXPECT_EQ(services_->ReadFile(file, 100), std::nullopt);
  ASSERT_TRUE(services_->ReplaceFile(file, "first\n"));
  ASSERT_TRUE(services_->ReplaceFile(file, "second\n"));
  EXPECT_EQ(services_->ReadFile(file, 100), "second\n");
  EXPECT_EQ(services_->ReadFile(file, 6), std::nullopt);
  EXPECT_EQ(services_->ReadFile(folder, 100), std::nullopt);  // not a file
  EXPECT_EQ(RunShell("ls -A \"" + ToUtf8(folder) + "\" | grep -vqx game-window.txt"), 1) << "a file left beside it";
  // A folder that cannot be made (a file holds its name) is a failure.
  EXPECT_FALSE(services_->ReplaceFile(file + u"/inside.txt", "x"));
  EXPECT_EQ(services_->ReadFile(file, 100), "second\n");
}

TEST_F(ShellServicesTest, NamesAndSeparator) {
  EXPECT_EQ(services_->PathSeparator(), u'/');
  EXPECT_EQ(services_->LinkFileName(u"奇域 Quorvel"), u"奇域 Quorvel.desktop");
}

TEST_F(ShellServicesTest, ExecutablePathIsThisProgram) {
  const std::string path = ToUtf8(services_->ExecutablePath());
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  struct stat a {
  }, b{};
  ASSERT_EQ(stat(path.c_str(), &a), 0);
  ASSERT_EQ(stat("/proc/self/exe", &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_TRUE(services_->FileExists(services_->ExecutablePath()));
  EXPECT_FALSE(services_->FileExists(U(desktop_ + "/none")));
}

TEST_F(ShellServicesTest, ShortcutIsAValidExecutableLauncher) {
  const std::string target = TestHome() + "/My Games/bin/quorvel \"beta\"";
  shell::ShortcutSpec link;
  link.link_path = U(desktop_ + "/奇域 Quorvel.desktop");
  link.target_path = U(target);
  link.description = U(desktop_);
  ASSERT_TRUE(services_->WriteShortcut(link));

  const std::string file = desktop_ + "/奇域 Quorvel.desktop";
  const std::string text = test::ReadFile(file);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nName=奇域 Quorvel\n"), std::string::npos) << text;
  // Its tooltip says what it starts, not the folder a link describes.
  EXPECT_NE(text.find("\nComment=Starts the Quorvel game launcher\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nComment[zh_CN]=启动 Quorvel 游戏登录器\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"" + TestHome() + "/My Games/bin/quorvel \\\\\"beta\\\\\"\"\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nIcon=/"), std::string::npos) << text;

  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(RunShell("desktop-file-validate '" + file + "' >&2"), 0);
}

TEST_F(ShellServicesTest, ExecParsesBackToTheTarget) {
  // GIO's desktop entry reader and GLib's argument splitter give back the
  // one path that was written.
  const std::string dir = TestHome() + "/a b/$x/`y`/\"q\"/c\\d";
  const std::string target = dir + "/quor vel";
  test::WriteFile(target, "#!/bin/sh\n");
  chmod(target.c_str(), 0755);
  shell::ShortcutSpec link;
  link.link_path = U(desktop_ + "/q.desktop");
  link.target_path = U(target);
  ASSERT_TRUE(services_->WriteShortcut(link));
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename((desktop_ + "/q.desktop").c_str());
  ASSERT_NE(info, nullptr);
  // The Exec value after the key file's unescaping, split as the rules say.
  g_auto(GStrv) argv = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(g_app_info_get_commandline(G_APP_INFO(info)), nullptr, &argv, nullptr));
  ASSERT_EQ(g_strv_length(argv), 1u);
  EXPECT_EQ(std::string(argv[0]), target);
  EXPECT_EQ(std::string(g_app_info_get_display_name(G_APP_INFO(info))), "q");
}

// An installed launcher is started by the command its menu entry runs (a
// link on the search path to the program), not by the program's own path.
TEST_F(ShellServicesTest, AnInstalledLauncherIsStartedByItsCommand) {
  const std::string program = TestHome() + "/usr/lib/quorvel/Quorvel.bin";
  const std::string bin = TestHome() + "/usr/bin";
  test::WriteFile(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  test::MakeDirs(bin);
  ASSERT_EQ(symlink("../lib/quorvel/Quorvel.bin", (bin + "/quorvel").c_str()), 0);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  shell::ShortcutSpec link;
  link.link_path = U(desktop_ + "/Quorvel.desktop");
  link.target_path = U(program);
  ASSERT_TRUE(services_->WriteShortcut(link));
  // Another program of that name is not this one.
  test::WriteFile(TestHome() + "/other/Quorvel.bin", "#!/bin/sh\n");
  link.link_path = U(desktop_ + "/Other.desktop");
  link.target_path = U(TestHome() + "/other/Quorvel.bin");
  ASSERT_TRUE(services_->WriteShortcut(link));
  setenv("PATH", path.c_str(), 1);
  EXPECT_NE(test::ReadFile(desktop_ + "/Quorvel.desktop").find("\nExec=\"" + bin + "/quorvel\"\n"), std::string::npos)
      << test::ReadFile(desktop_ + "/Quorvel.desktop");
  EXPECT_NE(test::ReadFile(desktop_ + "/Other.desktop").find("\nExec=\"" + TestHome() + "/other/Quorvel.bin\"\n"),
            std::string::npos);
}

TEST_F(ShellServicesTest, AnExistingFileIsLeftUntouched) {
  const std::string file = desktop_ + "/Quorvel.desktop";
  test::WriteFile(file, "mine\n");
  chmod(file.c_str(), 0600);
  shell::ShortcutSpec link;
  link.link_path = U(file);
  link.target_path = u"/opt/quorvel";
  EXPECT_FALSE(services_->WriteShortcut(link));
  EXPECT_EQ(test::ReadFile(file), "mine\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ShellServicesTest, AShortcutInAMissingFolderFails) {
  shell::ShortcutSpec link;
  link.link_path = U(desktop_ + "/nowhere/Quorvel.desktop");
  link.target_path = u"/opt/quorvel";
  EXPECT_FALSE(services_->WriteShortcut(link));
}

// The desktop folder that user-dirs.dirs names is made when missing, with
// its parents.
TEST_F(ShellServicesTest, AMissingDesktopFolderIsMadeForTheShortcut) {
  const std::string named = TestHome() + "/new home part/Рабочий стол";
  test::SetDesktopDir(named);
  shell::ShortcutSpec link;
  link.link_path = U(named + "/Quorvel.desktop");
  link.target_path = u"/opt/quorvel";
  ASSERT_TRUE(services_->WriteShortcut(link));
  EXPECT_TRUE(services_->FileExists(link.link_path));
  struct stat st {};
  ASSERT_EQ(stat(named.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(ShellServicesTest, ShowDesktopWithoutADisplayFails) {
  // No display was opened in this process.
  EXPECT_FALSE(services_->ShowDesktop());
}

}  // namespace
}  // namespace quorvel::tk::gtk
