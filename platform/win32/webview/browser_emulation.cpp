#include "platform/win32/webview/browser_emulation.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/webview/com_text.h"

namespace quorvel::tk::win32 {

namespace {

std::optional<std::u16string> ReadText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t buffer[64] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return std::nullopt;
  return FromWide(buffer, ::lstrlenW(buffer));
}

// Since version 10 the engine's own version is in svcVersion; "Version"
// stays at 9.x for compatibility.
std::optional<std::u16string> EngineVersion() {
  constexpr const wchar_t* kKey = L"Software\\Microsoft\\Internet Explorer";
  if (auto v = ReadText(HKEY_LOCAL_MACHINE, kKey, L"svcVersion")) return v;
  return ReadText(HKEY_LOCAL_MACHINE, kKey, L"Version");
}

std::u16string ExecutableName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  const std::u16string full = FromWide(path, length);
  const auto slash = full.find_last_of(u"\\/");
  return slash == std::u16string::npos ? full : full.substr(slash + 1);
}

}  // namespace

std::optional<std::uint32_t> EmulationValueForVersion(std::u16string_view version) {
  int major = 0;
  size_t i = 0;
  for (; i < version.size() && version[i] >= u'0' && version[i] <= u'9' && major < 1000; ++i)
    major = major * 10 + (version[i] - u'0');
  if (i == 0) return std::nullopt;
  if (major >= 11) return 11001;
  switch (major) {
    case 10: return 10001;
    case 9: return 9999;
    case 8: return 8888;
    case 7: return 7000;
    default: return std::nullopt;
  }
}

bool EnsureNewestDocumentMode() {
  static const bool written = [] {
    const auto version = EngineVersion();
    const auto value = version ? EmulationValueForVersion(*version) : std::nullopt;
    const std::u16string name = ExecutableName();
    if (!value || name.empty()) return false;
    const DWORD data = *value;
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, kBrowserEmulationKey, WidePtr(name.c_str()), REG_DWORD, &data,
                             sizeof(data)) == ERROR_SUCCESS;
  }();
  return written;
}

}  // namespace quorvel::tk::win32
