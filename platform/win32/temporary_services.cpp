// TEMPORARY: see temporary_services.h. The module path, file checks and
// opening links work; there are no special folders (so no desktop shortcut),
// no show-desktop, no URL cache and no desktop list.
#include "platform/win32/temporary_services.h"

#include "platform/win32/windows_api.h"
#include <shellapi.h>

#include <string>

#include "platform/win32/native_window.h"

namespace quorvel::tk::win32 {

namespace {

class TemporaryShellServices : public shell::ShellServices {
 public:
  std::u16string ExecutablePath() override {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return FromWide(std::wstring_view(path, n));
  }
  std::optional<std::u16string> FolderPath(shell::SpecialFolder) override { return std::nullopt; }
  char16_t PathSeparator() const override { return u'\\'; }
  std::u16string LinkFileName(std::u16string_view name) const override { return std::u16string(name) + u".lnk"; }
  bool FileExists(std::u16string_view path) override {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  bool WriteShortcut(const shell::ShortcutSpec&) override { return false; }
  bool ShowDesktop() override { return false; }
  void OpenUrl(std::u16string_view url) override {
    ShellExecuteW(nullptr, L"open", Wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

class EmptyUrlCache : public shell::UrlCache {
 public:
  bool FindFirst(std::vector<std::byte>&, std::uint32_t&, Handle&, std::uint32_t& error) override {
    error = shell::kErrorNoMoreItems;
    return false;
  }
  bool FindNext(Handle, std::vector<std::byte>&, std::uint32_t&, std::uint32_t& error) override {
    error = shell::kErrorNoMoreItems;
    return false;
  }
  shell::CacheEntryView Entry(const std::vector<std::byte>&) override { return {}; }
  bool Delete(std::u16string_view) override { return false; }
  void Close(Handle) override {}
};

}  // namespace

std::unique_ptr<shell::ShellServices> MakeShellServices() { return std::make_unique<TemporaryShellServices>(); }
std::unique_ptr<shell::UrlCache> MakeUrlCache() { return std::make_unique<EmptyUrlCache>(); }
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() { return nullptr; }

}  // namespace quorvel::tk::win32
