// The desktop's items and where the desktop program keeps their positions:
// GIO metadata (nautilus, nemo, caja), pcmanfm's item files and xfdesktop's
// icon grid files.
#include <gio/gio.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/gtk/services/linux_paths.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

struct Item {
  std::string file_name;  // on disk, UTF-8 as GLib sees it
  std::u16string shown;   // the text under the icon
  std::optional<shell::DesktopPoint> position;
};

std::optional<shell::DesktopPoint> ParsePoint(const char* text) {
  if (text == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  char end = 0;
  if (std::sscanf(text, "%d,%d%c", &x, &y, &end) != 2) return std::nullopt;
  return shell::DesktopPoint{x, y};
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::u16string ShownName(const std::string& path, const std::string& file_name) {
  if (EndsWith(file_name, ".desktop")) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
      g_autofree gchar* value =
          g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr);
      std::u16string name = value != nullptr ? FromUtf8(value) : std::u16string();
      if (!name.empty()) return name;
    }
  }
  g_autofree gchar* display = g_filename_display_name(file_name.c_str());
  return FromUtf8(display);
}

std::optional<shell::DesktopPoint> MetadataPosition(GFileInfo* info) {
  static const char* const kKeys[] = {"metadata::nautilus-icon-position", "metadata::nemo-icon-position",
                                      "metadata::caja-icon-position"};
  for (const char* key : kKeys) {
    if (!g_file_info_has_attribute(info, key)) continue;
    if (auto point = ParsePoint(g_file_info_get_attribute_string(info, key))) return point;
  }
  return std::nullopt;
}

std::vector<std::string> FilesMatching(const std::string& dir, const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> found;
  g_autoptr(GDir) handle = g_dir_open(dir.c_str(), 0, nullptr);
  if (handle == nullptr) return found;
  while (const char* name = g_dir_read_name(handle)) {
    const std::string entry = name;
    if (entry.rfind(prefix, 0) == 0 && EndsWith(entry, suffix)) found.push_back(dir + "/" + entry);
  }
  return found;
}

// pcmanfm: ~/.config/pcmanfm/<profile>/desktop-items-<N>.conf, a [file name]
// group per item with x= and y=.
void ApplyPcmanfmPositions(std::vector<Item>& items) {
  const std::string root = UserConfigDir() + "/pcmanfm";
  g_autoptr(GDir) profiles = g_dir_open(root.c_str(), 0, nullptr);
  if (profiles == nullptr) return;
  while (const char* profile = g_dir_read_name(profiles)) {
    for (const std::string& path : FilesMatching(root + "/" + profile, "desktop-items-", ".conf")) {
      g_autoptr(GKeyFile) file = g_key_file_new();
      if (!g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
      for (Item& item : items) {
        if (item.position) continue;
        const char* group = item.file_name.c_str();
        if (!g_key_file_has_key(file, group, "x", nullptr) || !g_key_file_has_key(file, group, "y", nullptr)) continue;
        g_autoptr(GError) error = nullptr;
        const int x = g_key_file_get_integer(file, group, "x", &error);
        const int y = error == nullptr ? g_key_file_get_integer(file, group, "y", &error) : 0;
        if (error == nullptr) item.position = shell::DesktopPoint{x, y};
      }
    }
  }
}

// xfdesktop: ~/.config/xfce4/desktop/icons.screen0-<W>x<H>.rc, one file per
// work-area size, "icons.screen.latest.rc" linking to the last one written.
// A group per icon, named by its label (newer versions: by an identifier,
// tried here as the file name), holding its grid cell as row= and col=.
std::string XfdesktopIconFile() {
  const std::string dir = UserConfigDir() + "/xfce4/desktop";
  std::string latest = dir + "/icons.screen.latest.rc";
  if (g_file_test(latest.c_str(), G_FILE_TEST_IS_REGULAR)) return latest;
  std::string newest;
  gint64 newest_time = -1;
  for (const std::string& path : FilesMatching(dir, "icons.screen", ".rc")) {
    GStatBuf st;
    if (g_stat(path.c_str(), &st) == 0 && st.st_mtime > newest_time) {
      newest_time = st.st_mtime;
      newest = path;
    }
  }
  return newest;
}

// The grid cells become pixels at xfdesktop's defaults (48-pixel icons with
// their labels, inside its margin): near enough for pointing at an icon.
constexpr int kXfdesktopMargin = 8;
constexpr int kXfdesktopCell = 128;

void ApplyXfdesktopPositions(std::vector<Item>& items) {
  const std::string path = XfdesktopIconFile();
  if (path.empty()) return;
  g_autoptr(GKeyFile) file = g_key_file_new();
  if (!g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) return;
  for (Item& item : items) {
    if (item.position) continue;
    const std::string label = ToUtf8(item.shown);
    for (const std::string& group : {label, item.file_name}) {
      g_autoptr(GError) error = nullptr;
      const int row = g_key_file_get_integer(file, group.c_str(), "row", &error);
      const int col = error == nullptr ? g_key_file_get_integer(file, group.c_str(), "col", &error) : -1;
      if (error != nullptr || row < 0 || col < 0) continue;  // -1 marks an unplaced icon
      item.position =
          shell::DesktopPoint{kXfdesktopMargin + col * kXfdesktopCell, kXfdesktopMargin + row * kXfdesktopCell};
      break;
    }
  }
}

class LinuxDesktopItemList : public shell::DesktopItemList {
 public:
  explicit LinuxDesktopItemList(std::vector<Item> items) : items_(std::move(items)) {}
  int Count() override { return static_cast<int>(items_.size()); }
  std::u16string WideText(int index) override { return items_[static_cast<size_t>(index)].shown; }
  AnsiString AnsiText(int index) override { return ToAnsi(items_[static_cast<size_t>(index)].shown); }
  shell::DesktopPoint Position(int index) override { return *items_[static_cast<size_t>(index)].position; }

 private:
  std::vector<Item> items_;
};

}  // namespace

std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() {
  const auto desktop = UserDesktopDir();
  if (!desktop || !g_file_test(desktop->c_str(), G_FILE_TEST_IS_DIR)) return nullptr;

  g_autoptr(GFile) dir = g_file_new_for_path(desktop->c_str());
  g_autoptr(GFileEnumerator) entries = g_file_enumerate_children(dir, "standard::name,standard::is-hidden,metadata::*",
                                                                 G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (entries == nullptr) return nullptr;

  std::vector<Item> items;
  for (;;) {
    g_autoptr(GFileInfo) info = g_file_enumerator_next_file(entries, nullptr, nullptr);
    if (info == nullptr) break;
    if (g_file_info_get_is_hidden(info)) continue;
    Item item;
    item.file_name = g_file_info_get_name(info);
    item.shown = ShownName(*desktop + "/" + item.file_name, item.file_name);
    item.position = MetadataPosition(info);
    items.push_back(std::move(item));
  }

  ApplyPcmanfmPositions(items);
  ApplyXfdesktopPositions(items);
  // Items whose position no desktop program recorded are left out.
  std::erase_if(items, [](const Item& item) { return !item.position.has_value(); });
  return std::make_unique<LinuxDesktopItemList>(std::move(items));
}

}  // namespace quorvel::tk::gtk
