#pragma once
// The headless shell: records what the windows asked of the desktop, and
// serves a URL cache and a desktop item list from memory.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/browser_cache.h"
#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"

namespace quorvel::tk::headless {

class HeadlessShell : public shell::ShellServices {
 public:
  std::u16string executable_path = u"C:\\Games\\Quorvel\\Launcher.exe";
  std::map<shell::SpecialFolder, std::u16string> folders = {
      {shell::SpecialFolder::DesktopDirectory, u"C:\\Users\\player\\Desktop"},
      {shell::SpecialFolder::Desktop, u"C:\\Users\\player\\Desktop"},
      {shell::SpecialFolder::Programs, u"C:\\Users\\player\\Start Menu\\Programs"},
      {shell::SpecialFolder::Startup, u"C:\\Users\\player\\Start Menu\\Programs\\Startup"},
      {shell::SpecialFolder::Settings, u"C:\\Users\\player\\AppData\\Roaming\\Quorvel"},
  };
  // Files read and replaced: their contents by path.
  std::map<std::u16string, std::string> files;
  bool replace_file_succeeds = true;
  int files_replaced = 0;
  std::vector<std::u16string> existing_files;
  std::vector<shell::ShortcutSpec> shortcuts_written;
  std::vector<std::u16string> opened_urls;
  bool show_desktop_succeeds = true;
  int show_desktop_calls = 0;

  std::u16string ExecutablePath() override { return executable_path; }
  std::optional<std::u16string> FolderPath(shell::SpecialFolder folder) override;
  char16_t PathSeparator() const override { return u'\\'; }
  std::u16string LinkFileName(std::u16string_view shortcut_name) const override;
  bool FileExists(std::u16string_view path) override;
  std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) override;
  bool ReplaceFile(std::u16string_view path, std::string_view contents) override;
  bool WriteShortcut(const shell::ShortcutSpec& link) override;
  bool ShowDesktop() override;
  // Copy numbers held by other running copies, and those claimed here.
  std::vector<int> copies_running;
  std::vector<int> copies_claimed;
  bool ClaimCopy(int number) override;
  bool open_url_succeeds = true;  // false: no default browser
  bool OpenUrl(std::u16string_view url) override {
    opened_urls.emplace_back(url);
    return open_url_succeeds;
  }
};

// A cache of entries kept in memory, in the order they were added.
class HeadlessUrlCache : public shell::UrlCache {
 public:
  struct CachedItem {
    std::u16string url;
    std::uint32_t type = 0;
  };
  std::vector<CachedItem> entries;
  std::function<void()> on_find_first;  // lets a test look at the windows during a walk

  bool FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle, std::uint32_t& error) override;
  bool FindNext(Handle handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) override;
  shell::CacheEntryView Entry(const std::vector<std::byte>& buffer) override;
  bool Delete(std::u16string_view source_url) override;
  void Close(Handle handle) override;

 private:
  bool ReadAt(size_t index, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error);
  size_t cursor_ = 0;
  bool open_ = false;
};

// The desktop's items: text and position.
class HeadlessDesktop {
 public:
  struct Item {
    std::u16string text;
    shell::DesktopPoint position;
  };
  std::vector<Item> items;
  bool available = true;
  int opened = 0;
  std::unique_ptr<shell::DesktopItemList> Open();
};

}  // namespace quorvel::tk::headless
