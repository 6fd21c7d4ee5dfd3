#pragma once
// Path lookups shared by the Linux services. Each reads the environment at
// the time of the call, so that a changed HOME or XDG variable is honoured.
#include <optional>
#include <string>

namespace quorvel::tk::gtk {

// $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataDir();
// $XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigDir();
// The XDG desktop directory, or nullopt when the desktop names none.
std::optional<std::string> UserDesktopDir();
// The launcher's icon file: assets/app_icon.png beside the executable, else
// in the source tree; empty when neither exists.
std::string AppIconPath();
// The running executable's path, from /proc/self/exe.
std::string ExecutablePathUtf8();

}  // namespace quorvel::tk::gtk
