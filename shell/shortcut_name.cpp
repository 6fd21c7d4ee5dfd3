#include "shell/shortcut_name.h"

namespace quorvel::shell {
namespace {

// 1-based position of the last `separator` that is a character of its own,
// 0 when there is none. The walk starts at the front because a trail byte of
// a double-byte character can equal the separator (0x5C) and cannot be told
// from a lead byte by looking backwards.
std::size_t LastSeparator(const AnsiString& path, char separator) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsAnsiLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;  // skip the trail byte
    } else if (path[i] == separator) {
      found = i + 1;
    }
  }
  return found;
}

}  // namespace

ShortcutIdentity ComputeShortcutIdentity(const AnsiString& full_path,
                                         const std::optional<AnsiString>& desktop_directory, char separator) {
  const std::size_t p = LastSeparator(full_path, separator);
  AnsiString name = full_path.substr(p, kMaxShortcutNameBytes);
  name.resize(name.size() > 4 ? name.size() - 4 : 0);

  ShortcutIdentity identity;
  identity.folder = p > 1 ? full_path.substr(0, p - 1) : AnsiString();
  identity.in_desktop_directory = desktop_directory && identity.folder == *desktop_directory;
  if (identity.in_desktop_directory) name += ".exe";
  identity.shortcut_name = std::move(name);
  return identity;
}

}  // namespace quorvel::shell
