// The launcher's settings live in its folder in the roaming application
// data, made on the first write; a file is replaced whole, and one larger
// than asked for is not read.
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include "platform/win32/services/win32_services.h"

namespace quorvel::tk::win32 {
namespace {

TEST(SettingsFile, ReplacedWholeInTheRoamingApplicationData) {
  auto services = MakeShellServices();
  wchar_t appdata[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appdata, CSIDL_APPDATA, FALSE));
  const std::u16string folder = std::u16string(reinterpret_cast<const char16_t*>(appdata)) + u"\\Quorvel";
  EXPECT_EQ(services->FolderPath(shell::SpecialFolder::Settings), folder);
  const std::u16string file = folder + u"\\game-window-test.txt";
  DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
  EXPECT_EQ(services->ReadFile(file, 100), std::nullopt);
  ASSERT_TRUE(services->ReplaceFile(file, "first\n"));
  ASSERT_TRUE(services->ReplaceFile(file, "second\n"));
  EXPECT_EQ(services->ReadFile(file, 100), "second\n");
  EXPECT_EQ(services->ReadFile(file, 6), std::nullopt);
  EXPECT_FALSE(services->FileExists(file + u".new"));
  EXPECT_FALSE(services->ReplaceFile(file + u"\\inside.txt", "x"));  // a file holds the folder's name
  EXPECT_EQ(services->ReadFile(file, 100), "second\n");
  DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
}

}  // namespace
}  // namespace quorvel::tk::win32
