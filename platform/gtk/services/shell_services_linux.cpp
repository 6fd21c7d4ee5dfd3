// Shell services on a freedesktop desktop: XDG folders, .desktop launchers,
// EWMH show-desktop and the default browser through GIO.
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/services/desktop_entry.h"
#include "platform/gtk/services/linux_paths.h"
#include "platform/gtk/services/show_desktop.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A desktop entry's comment is its tooltip: it says what the entry starts
// (a link's description, the folder it was made for, means nothing there).
constexpr const char* kShortcutComment = "Starts the Quorvel game launcher";
constexpr const char* kShortcutCommentChinese = "启动 Quorvel 游戏登录器";
// The command an installed launcher is started by, as its menu entry runs it.
constexpr const char* kInstalledCommand = "quorvel";

// The command on the search path that starts `target` itself (an installed
// launcher's /usr/bin/quorvel, a link to the program), or `target`.
std::string CommandFor(const std::string& target) {
  g_autofree gchar* found = g_find_program_in_path(kInstalledCommand);
  if (found == nullptr) return target;
  const Malloced<char> found_real(realpath(found, nullptr));
  const Malloced<char> target_real(realpath(target.c_str(), nullptr));
  const bool same = found_real && target_real && std::strcmp(found_real.get(), target_real.get()) == 0;
  return same ? std::string(found) : target;
}

// Where the copies' claims live: the session's runtime folder, else the
// user's cache folder.
std::string ClaimFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && g_file_test(runtime, G_FILE_TEST_IS_DIR))
    return std::string(runtime) + "/quorvel";
  return std::string(g_get_user_cache_dir()) + "/quorvel";
}

class LinuxShellServices : public shell::ShellServices {
 public:
  ~LinuxShellServices() override {
    for (const int fd : claims_) close(fd);
  }

  std::u16string ExecutablePath() override { return FromUtf8(ExecutablePathUtf8()); }

  std::optional<std::u16string> FolderPath(shell::SpecialFolder folder) override {
    switch (folder) {
      case shell::SpecialFolder::DesktopDirectory:
      case shell::SpecialFolder::Desktop: {
        const auto dir = UserDesktopDir();
        if (!dir) return std::nullopt;
        return FromUtf8(*dir);
      }
      case shell::SpecialFolder::Programs: return FromUtf8(UserDataDir() + "/applications");
      case shell::SpecialFolder::Startup: return FromUtf8(UserConfigDir() + "/autostart");
      case shell::SpecialFolder::Settings: return FromUtf8(UserConfigDir() + "/quorvel");
    }
    return std::nullopt;
  }

  char16_t PathSeparator() const override { return u'/'; }

  std::u16string LinkFileName(std::u16string_view shortcut_name) const override {
    return std::u16string(shortcut_name) + u".desktop";
  }

  bool FileExists(std::u16string_view path) override {
    struct stat st {};
    return lstat(ToUtf8(path).c_str(), &st) == 0;
  }

  std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) override {
    const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> contents;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= max_bytes) {
      std::string data(max_bytes + 1, '\0');
      std::size_t got = 0;
      for (;;) {
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          if (n == 0 && got <= max_bytes) contents = data.substr(0, got);
          break;
        }
        got += static_cast<std::size_t>(n);
        if (got > max_bytes) break;  // grew while being read
      }
    }
    close(fd);
    return contents;
  }

  bool ReplaceFile(std::u16string_view path, std::string_view contents) override {
    const std::string file = ToUtf8(path);
    g_autofree gchar* folder = g_path_get_dirname(file.c_str());
    if (g_mkdir_with_parents(folder, 0700) != 0) return false;
    // Written beside the file and renamed over it.
    return g_file_set_contents(file.c_str(), contents.data(), static_cast<gssize>(contents.size()), nullptr) != FALSE;
  }

  bool WriteShortcut(const shell::ShortcutSpec& shortcut) override {
    const std::string link = ToUtf8(shortcut.link_path);
    std::string shown;
    {
      g_autofree gchar* base = g_path_get_basename(link.c_str());
      shown = base;
    }
    const std::string suffix = ".desktop";
    if (shown.size() > suffix.size() && shown.compare(shown.size() - suffix.size(), suffix.size(), suffix) == 0) {
      shown.resize(shown.size() - suffix.size());
    }
    DesktopEntryFields fields;
    fields.name = shown;
    fields.target = CommandFor(ToUtf8(shortcut.target_path));
    fields.comment = kShortcutComment;
    fields.comment_translations = {{"zh_CN", kShortcutCommentChinese}};
    fields.icon = AppIconPath();
    const std::string text = DesktopEntryText(fields);

    // The user-dirs rules name a desktop folder that need not exist yet (a
    // fresh account, a desktop without icons): it is made for the shortcut.
    // Any other missing folder means the link has nowhere to go.
    g_autofree gchar* folder = g_path_get_dirname(link.c_str());
    const auto desktop = UserDesktopDir();
    if (desktop && *desktop == folder) g_mkdir_with_parents(folder, 0755);

    // A new file only: an existing one is never touched.
    const int fd = open(link.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text);
    fchmod(fd, 0755);  // the umask must not strip the executable bits
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
      unlink(link.c_str());
      return false;
    }
    MarkTrusted(link);
    return true;
  }

  bool ShowDesktop() override { return RequestShowingDesktop(); }

  bool OpenUrl(std::u16string_view url) override {
    return g_app_info_launch_default_for_uri(ToUtf8(url).c_str(), nullptr, nullptr) != FALSE;
  }

  // A lock on a file of the number's own, which the system lets go when the
  // process ends, however it ends. Not inherited by the web engine's
  // processes, which may outlive the launcher for a moment.
  bool ClaimCopy(int number) override {
    const std::string folder = ClaimFolder();
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
    const std::string path = folder + "/copy-" + std::to_string(number) + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    claims_.push_back(fd);
    return true;
  }

 private:
  static void MarkTrusted(const std::string& path) {
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    // Without a metadata store there is nothing to mark.
    g_file_set_attribute_string(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  }

  std::vector<int> claims_;  // the copy numbers' locks, held until the end
};

}  // namespace

std::unique_ptr<shell::ShellServices> MakeShellServices() { return std::make_unique<LinuxShellServices>(); }

}  // namespace quorvel::tk::gtk
