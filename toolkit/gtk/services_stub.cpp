// Stand-ins for the Linux desktop services until toolkit/gtk/services/ is
// written: they record nothing and report failure or nothing found, so the
// launcher runs without a tray icon, browser hand-off, shortcut or cache
// walk. Built only while that folder does not exist.
#include <unistd.h>

#include <climits>

#include "common/ansi_text.h"
#include "toolkit/gtk/linux_services.h"

namespace quorvel::tk::gtk {

namespace {

class StandInTray : public TrayIconPeer {
 public:
  void VisibleChanged() override {}
  void ShowBalloon() override {}
};

class StandInShell : public shell::ShellServices {
 public:
  std::u16string ExecutablePath() override {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? FromUtf8(std::string_view(buffer, static_cast<size_t>(n))) : std::u16string();
  }
  std::optional<std::u16string> FolderPath(shell::SpecialFolder) override { return std::nullopt; }
  char16_t PathSeparator() const override { return u'/'; }
  std::u16string LinkFileName(std::u16string_view name) const override {
    return std::u16string(name) + u".desktop";
  }
  bool FileExists(std::u16string_view path) override { return access(ToUtf8(path).c_str(), F_OK) == 0; }
  bool WriteShortcut(const shell::ShortcutSpec&) override { return false; }
  bool ShowDesktop() override { return false; }
  void OpenUrl(std::u16string_view) override {}
};

class StandInCache : public shell::UrlCache {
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

std::unique_ptr<tk::TrayIconPeer> MakeTrayIconPeer(tk::TrayIcon&) { return std::make_unique<StandInTray>(); }
std::unique_ptr<shell::ShellServices> MakeShellServices() { return std::make_unique<StandInShell>(); }
std::unique_ptr<shell::UrlCache> MakeUrlCache(WebKitWebsiteDataManager*) { return std::make_unique<StandInCache>(); }
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() { return nullptr; }

}  // namespace quorvel::tk::gtk
