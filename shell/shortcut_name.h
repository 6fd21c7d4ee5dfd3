#pragma once
// How the launcher names its own desktop item, worked out from the
// executable's path in the 8-bit code page, byte by byte.
#include <cstddef>
#include <optional>

#include "common/ansi_text.h"

namespace quorvel::shell {

// The file name is cut to this many bytes before its last 4 are dropped.
inline constexpr std::size_t kMaxShortcutNameBytes = 200;

struct ShortcutIdentity {
  AnsiString shortcut_name;   // the desktop item's name
  AnsiString folder;          // the executable's folder, without its closing separator
  bool in_desktop_directory;  // the executable itself lies in the user's desktop directory
};

// `full_path` and `desktop_directory` are code-page-936 bytes; `separator` is
// an ASCII byte. An unknown desktop directory (nullopt) contains nothing.
ShortcutIdentity ComputeShortcutIdentity(const AnsiString& full_path,
                                         const std::optional<AnsiString>& desktop_directory, char separator);

}  // namespace quorvel::shell
