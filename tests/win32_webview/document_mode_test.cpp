// The document mode chosen for the Windows web view, which needs no control.
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include "platform/win32/webview/browser_emulation.h"

namespace quorvel::testing {
namespace {

TEST(BrowserEmulation, NewestForcedModeOfEachEngineVersion) {
  struct Case {
    const char16_t* version;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {u"11.0.9600.18860", 11001},      {u"11.1882.17763.0", 11001}, {u"10.0.9200.16384", 10001},
      {u"9.11.9600.19036", 9999},       {u"8.0.6001.18702", 8888},   {u"7.0.5730.13", 7000},
      {u"6.0.2900.5512", std::nullopt}, {u"", std::nullopt},         {u"x9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.version)));
    EXPECT_EQ(c.value, tk::win32::EmulationValueForVersion(c.version));
  }
}

// Written for this executable under the current user, with the value of the
// engine installed here.
TEST(BrowserEmulation, WritesThisProgramsValueUnderTheCurrentUser) {
  ASSERT_TRUE(tk::win32::EnsureNewestDocumentMode());
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* name = path + length;
  while (name > path && name[-1] != L'\\' && name[-1] != L'/') --name;
  DWORD value = 0;
  DWORD size = sizeof(value);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, tk::win32::kBrowserEmulationKey, name, RRF_RT_REG_DWORD,
                                        nullptr, &value, &size));
  wchar_t version[64] = {};
  DWORD vsize = sizeof(version) - sizeof(wchar_t);
  const wchar_t* key = L"Software\\Microsoft\\Internet Explorer";
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"svcVersion", RRF_RT_REG_SZ, nullptr, version, &vsize) != ERROR_SUCCESS) {
    vsize = sizeof(version) - sizeof(wchar_t);
    ASSERT_EQ(ERROR_SUCCESS,
              RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Version", RRF_RT_REG_SZ, nullptr, version, &vsize));
  }
  EXPECT_EQ(tk::win32::EmulationValueForVersion(reinterpret_cast<const char16_t*>(version)), value);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, tk::win32::kBrowserEmulationKey, name);
}

}  // namespace
}  // namespace quorvel::testing
