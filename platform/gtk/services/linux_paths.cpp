#include "platform/gtk/services/linux_paths.h"

#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quorvel::tk::gtk {
namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  return g_get_home_dir();
}

std::string XdgDir(const char* variable, const char* fallback_below_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;  // relative values are invalid
  return Home() + "/" + fallback_below_home;
}

bool IsFile(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR); }

}  // namespace

std::string UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::string UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> UserDesktopDir() {
  g_reload_user_special_dirs_cache();
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  if (dir == nullptr) return std::nullopt;
  return std::string(dir);
}

std::string ExecutablePathUtf8() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string AppIconPath() {
  const std::string exe = ExecutablePathUtf8();
  if (!exe.empty()) {
    g_autofree gchar* dir = g_path_get_dirname(exe.c_str());
    std::string beside = std::string(dir) + "/assets/app_icon.png";
    if (IsFile(beside)) return beside;
  }
#ifdef QUORVEL_SOURCE_APP_ICON
  if (IsFile(QUORVEL_SOURCE_APP_ICON)) return QUORVEL_SOURCE_APP_ICON;
#endif
  if (IsFile(QUORVEL_INSTALLED_APP_ICON)) return QUORVEL_INSTALLED_APP_ICON;
  return {};
}

}  // namespace quorvel::tk::gtk
