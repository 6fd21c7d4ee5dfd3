#pragma once
// The system calls of the shell integration, implemented once per platform.
// The logic in this folder is written against this interface only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::shell {

enum class SpecialFolder {
  DesktopDirectory,  // the user's desktop directory on disk
  Programs,          // the user's Programs menu folder
  Startup,           // the user's Startup folder
  Desktop,           // the folder in which desktop shortcuts are written
  Settings,          // the launcher's own folder in the user's configuration
                     // (XDG on Linux, the roaming application data on Windows)
};

struct ShortcutSpec {
  std::u16string link_path;    // where the link file goes
  std::u16string target_path;  // what the link starts
  std::u16string description;
  int show_command = 5;  // shown normally
};

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // The full path of the running executable.
  virtual std::u16string ExecutablePath() = 0;
  // nullopt when the shell cannot name the folder; a missing folder is not created.
  virtual std::optional<std::u16string> FolderPath(SpecialFolder folder) = 0;
  // u'\\' on Windows, u'/' on Linux.
  virtual char16_t PathSeparator() const = 0;
  // The file name of a link shown as `shortcut_name`: ".lnk" on Windows,
  // ".desktop" on Linux appended.
  virtual std::u16string LinkFileName(std::u16string_view shortcut_name) const = 0;
  virtual bool FileExists(std::u16string_view path) = 0;
  // The whole of a file of at most `max_bytes`; nullopt when it is missing,
  // cannot be read or is larger.
  virtual std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) = 0;
  // Gives the file `contents` in one step (a reader finds the old file or the
  // new one, never a part), making its folder when that is missing; false
  // on failure, with the old file kept.
  virtual bool ReplaceFile(std::u16string_view path, std::string_view contents) = 0;
  // Writes a new link file; false on failure.
  virtual bool WriteShortcut(const ShortcutSpec& link) = 0;
  // Minimises everything so the desktop shows; false when the shell refused.
  virtual bool ShowDesktop() = 0;
  // Opens `url` with the program the desktop has for its scheme: the
  // default browser for a web address, the mail program for a mailto: one.
  // False when none took it (there is none, or it could not be started).
  // The web view asks the player before it hands over anything but a web
  // address, and never hands over a scheme that runs code.
  virtual bool OpenUrl(std::u16string_view url) = 0;
  // Claims copy number `number` of the launcher for this process, among the
  // copies the player runs, until the process ends (however it ends); false
  // when a running copy holds it or it cannot be claimed.
  virtual bool ClaimCopy(int number) = 0;
};

}  // namespace quorvel::shell
