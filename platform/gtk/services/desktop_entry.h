#pragma once
// The text of a freedesktop launcher (.desktop) file.
#include <string>
#include <utility>
#include <vector>

namespace quorvel::tk::gtk {

struct DesktopEntryFields {
  std::string name;     // UTF-8
  std::string target;   // the program's path, UTF-8
  std::string comment;  // UTF-8; left out when empty
  // The comment in other languages: (locale, text).
  std::vector<std::pair<std::string, std::string>> comment_translations;
  std::string icon;  // an icon path or name; left out when empty
};

// One argument of an Exec line, quoted per the desktop entry rules (before
// the key file's own string escaping).
std::string QuoteExecArgument(const std::string& argument);
// The whole file, Type=Application.
std::string DesktopEntryText(const DesktopEntryFields& fields);

}  // namespace quorvel::tk::gtk
