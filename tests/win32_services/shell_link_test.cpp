// The desktop shortcut written through the shell's link object and read
// back through it.
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>

#include "platform/win32/com_ptr.h"
#include "platform/win32/services/com_scope.h"
#include "platform/win32/services/win32_services.h"
#include "shell/desktop_shortcut.h"

namespace quorvel::tk::win32 {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

struct LinkFields {
  std::u16string target, description;
};

// Loads the link file through IShellLinkW, as the shell would.
LinkFields ReadLink(const std::u16string& path) {
  const ComScope com;
  LinkFields fields;
  ComPtr<IShellLinkW> link;
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid()), S_OK);
  if (!link) return fields;
  const ComPtr<IPersistFile> file = link.As<IPersistFile>();
  EXPECT_TRUE(file);
  if (!file || FAILED(file->Load(Wide(path), STGM_READ))) {
    ADD_FAILURE() << "the link file does not load";
    return fields;
  }
  wchar_t text[1024] = {};
  // The target as the shell resolves it, from the link's item list. (Wine's
  // GetPath answers from the file's 8-bit copy of the path, in its own code
  // page, which loses characters outside it.)
  LPITEMIDLIST target = nullptr;
  EXPECT_EQ(link->GetIDList(&target), S_OK);
  if (target != nullptr) {
    EXPECT_TRUE(SHGetPathFromIDListW(target, text));
    fields.target = reinterpret_cast<const char16_t*>(text);
    CoTaskMemFree(target);
  }
  text[0] = 0;
  EXPECT_EQ(link->GetDescription(text, 1024), S_OK);
  fields.description = reinterpret_cast<const char16_t*>(text);
  return fields;
}

std::string FileBytes(const std::u16string& path) {
  std::ifstream in(std::filesystem::path(Wide(path)), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The link's show command as the file holds it (the header's ShowCommand
// field at byte 0x3C). The link object cannot say: the file format has
// readers treat every value but 1, 3 and 7 as 1, and Wine's does.
int ShowCommandInFile(const std::u16string& path) {
  const std::string bytes = FileBytes(path);
  if (bytes.size() < 0x40) return -1;
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + 0x3C, sizeof value);
  return value;
}

std::u16string TempFolder(std::u16string_view leaf) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::u16string folder = std::u16string(reinterpret_cast<const char16_t*>(temp)) + std::u16string(leaf);
  CreateDirectoryW(Wide(folder), nullptr);
  return folder;
}

class DesktopShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::u16string exe = shell->ExecutablePath();
    const auto slash = exe.rfind(u'\\');
    ASSERT_NE(slash, std::u16string::npos);
    name = exe.substr(slash + 1, exe.size() - slash - 1 - 4);  // less ".exe"
    const auto desktop = shell->FolderPath(shell::SpecialFolder::Desktop);
    ASSERT_TRUE(desktop);
    link_path = *desktop + u"\\" + name + u".lnk";
    DeleteFileW(Wide(link_path));
  }
  void TearDown() override { DeleteFileW(Wide(link_path)); }

  std::unique_ptr<shell::ShellServices> shell = MakeShellServices();
  std::u16string name, link_path;
};

// One test, since every test of this program would write the same link.
TEST_F(DesktopShortcutTest, LinkOnTheDesktopIsWrittenOnceAndNeverTouchedAgain) {
  const auto desktop_directory = shell->FolderPath(shell::SpecialFolder::DesktopDirectory);
  ASSERT_TRUE(desktop_directory);

  EXPECT_EQ(shell::PrepareDesktopShortcut(*shell), ToAnsi(name));
  const LinkFields link = ReadLink(link_path);
  EXPECT_EQ(link.target, shell->ExecutablePath());
  EXPECT_EQ(link.description, *desktop_directory);  // the first of the three offers wrote it
  EXPECT_EQ(ShowCommandInFile(link_path), SW_SHOW);

  // Whatever a file of the link's name holds stays.
  {
    std::ofstream junk(std::filesystem::path(Wide(link_path)), std::ios::binary | std::ios::trunc);
    junk << "not a link";
  }
  shell::PrepareDesktopShortcut(*shell);
  EXPECT_EQ(FileBytes(link_path), "not a link");
}

TEST(ShellLink, WideTextSurvivesAndAFailedSaveIsReportedAsFailure) {
  const auto shell = MakeShellServices();
  const std::u16string folder = TempFolder(u"quorvel 链接测试");
  shell::ShortcutSpec wide_link;
  wide_link.link_path = folder + u"\\启动器.lnk";
  wide_link.target_path = folder + u"\\启动器.exe";  // a link to a program that exists, as the launcher's does
  wide_link.description = u"C:\\用户\\桌面";
  DeleteFileW(Wide(wide_link.link_path));
  CloseHandle(CreateFileW(Wide(wide_link.target_path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  ASSERT_TRUE(shell->WriteShortcut(wide_link));
  const LinkFields link = ReadLink(wide_link.link_path);
  EXPECT_EQ(link.target, wide_link.target_path);
  EXPECT_EQ(link.description, wide_link.description);
  EXPECT_EQ(ShowCommandInFile(wide_link.link_path), SW_SHOW);
  DeleteFileW(Wide(wide_link.link_path));
  DeleteFileW(Wide(wide_link.target_path));

  wide_link.link_path = folder + u"\\no such folder\\x.lnk";
  EXPECT_FALSE(shell->WriteShortcut(wide_link));
  EXPECT_FALSE(shell->FileExists(wide_link.link_path));
  RemoveDirectoryW(Wide(folder));
}

TEST(ShellFolders, FoldersAreNamedAndTheProgramPathIsWhole) {
  const auto shell = MakeShellServices();
  for (const auto folder : {shell::SpecialFolder::DesktopDirectory, shell::SpecialFolder::Programs,
                            shell::SpecialFolder::Startup, shell::SpecialFolder::Desktop}) {
    const auto path = shell->FolderPath(folder);
    ASSERT_TRUE(path) << static_cast<int>(folder);
    EXPECT_TRUE(path->size() > 3 && path->back() != u'\\') << static_cast<int>(folder);
  }
  const std::u16string exe = shell->ExecutablePath();
  EXPECT_TRUE(exe.ends_with(u"\\win32_services_tests.exe"));
  EXPECT_TRUE(shell->FileExists(exe));
  EXPECT_EQ(shell->LinkFileName(u"启动器"), u"启动器.lnk");
}

}  // namespace
}  // namespace quorvel::tk::win32
