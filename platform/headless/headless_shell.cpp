#include "platform/headless/headless_shell.h"

#include <algorithm>
#include <cstring>

#include "common/ansi_text.h"

namespace quorvel::tk::headless {

std::optional<std::u16string> HeadlessShell::FolderPath(shell::SpecialFolder folder) {
  const auto it = folders.find(folder);
  if (it == folders.end()) return std::nullopt;
  return it->second;
}

std::u16string HeadlessShell::LinkFileName(std::u16string_view shortcut_name) const {
  return std::u16string(shortcut_name) + u".lnk";
}

bool HeadlessShell::FileExists(std::u16string_view path) {
  return std::find(existing_files.begin(), existing_files.end(), path) != existing_files.end();
}

std::optional<std::string> HeadlessShell::ReadFile(std::u16string_view path, std::size_t max_bytes) {
  const auto it = files.find(std::u16string(path));
  if (it == files.end() || it->second.size() > max_bytes) return std::nullopt;
  return it->second;
}

bool HeadlessShell::ReplaceFile(std::u16string_view path, std::string_view contents) {
  if (!replace_file_succeeds) return false;
  files[std::u16string(path)] = std::string(contents);
  ++files_replaced;
  return true;
}

bool HeadlessShell::WriteShortcut(const shell::ShortcutSpec& link) {
  shortcuts_written.push_back(link);
  existing_files.push_back(link.link_path);
  return true;
}

bool HeadlessShell::ClaimCopy(int number) {
  for (const auto* held : {&copies_running, &copies_claimed})
    if (std::find(held->begin(), held->end(), number) != held->end()) return false;
  copies_claimed.push_back(number);
  return true;
}

bool HeadlessShell::ShowDesktop() {
  ++show_desktop_calls;
  return show_desktop_succeeds;
}

// An entry is stored in the buffer as its type, then its address in UTF-16.
bool HeadlessUrlCache::ReadAt(size_t index, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) {
  if (index >= entries.size()) {
    error = 259;  // no more items
    return false;
  }
  const CachedItem& e = entries[index];
  const auto needed = static_cast<std::uint32_t>(sizeof(std::uint32_t) + e.url.size() * 2);
  if (needed > size || buffer.size() < needed) {
    size = needed;
    error = 122;  // insufficient buffer
    return false;
  }
  std::memcpy(buffer.data(), &e.type, sizeof e.type);
  std::memcpy(buffer.data() + sizeof e.type, e.url.data(), e.url.size() * 2);
  std::fill(buffer.begin() + needed, buffer.end(), std::byte{0});
  cursor_ = index + 1;
  return true;
}

bool HeadlessUrlCache::FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle,
                                 std::uint32_t& error) {
  if (on_find_first) on_find_first();
  if (!ReadAt(0, buffer, size, error)) return false;
  open_ = true;
  handle = this;
  return true;
}

bool HeadlessUrlCache::FindNext(Handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) {
  // A find after an entry that did not fit reads that entry again.
  return ReadAt(cursor_, buffer, size, error);
}

shell::CacheEntryView HeadlessUrlCache::Entry(const std::vector<std::byte>& buffer) {
  shell::CacheEntryView view{};
  std::memcpy(&view.entry_type, buffer.data(), sizeof view.entry_type);
  for (size_t i = sizeof(std::uint32_t); i + 1 < buffer.size(); i += 2) {
    char16_t c;
    std::memcpy(&c, buffer.data() + i, 2);
    if (c == 0) break;
    view.source_url.push_back(c);
  }
  return view;
}

bool HeadlessUrlCache::Delete(std::u16string_view source_url) {
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const CachedItem& e) { return e.url == source_url; });
  if (it == entries.end()) return false;
  const auto index = static_cast<size_t>(it - entries.begin());
  entries.erase(it);
  if (index < cursor_) --cursor_;
  return true;
}

void HeadlessUrlCache::Close(Handle) {
  open_ = false;
  cursor_ = 0;
}

namespace {
class List : public shell::DesktopItemList {
 public:
  explicit List(const std::vector<HeadlessDesktop::Item>& items) : items_(items) {}
  int Count() override { return static_cast<int>(items_.size()); }
  std::u16string WideText(int i) override { return items_[static_cast<size_t>(i)].text; }
  AnsiString AnsiText(int i) override { return ToAnsi(items_[static_cast<size_t>(i)].text); }
  shell::DesktopPoint Position(int i) override { return items_[static_cast<size_t>(i)].position; }

 private:
  std::vector<HeadlessDesktop::Item> items_;
};
}  // namespace

std::unique_ptr<shell::DesktopItemList> HeadlessDesktop::Open() {
  ++opened;
  if (!available) return nullptr;
  return std::make_unique<List>(items);
}

}  // namespace quorvel::tk::headless
