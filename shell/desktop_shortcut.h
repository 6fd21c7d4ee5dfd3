#pragma once
// The launcher's shortcut to itself on the user's desktop.
#include <string_view>

#include "common/ansi_text.h"
#include "shell/shell_services.h"

namespace quorvel::shell {

// Works out the name of the launcher's desktop item and, unless the
// executable lies in the user's desktop directory, offers a shortcut to it
// three times (described by the desktop directory, the Programs folder and
// the Startup folder); only the first that finds no file writes one.
// Returns that name (code page 936).
AnsiString PrepareDesktopShortcut(ShellServices& shell);

// Writes the link file `link_name` on the desktop pointing at `target_path`,
// described by `folder_path`, unless a file of that name exists already.
// Failures are silent.
void CreateDesktopShortcut(ShellServices& shell, std::u16string_view target_path, const AnsiString& folder_path,
                           const AnsiString& link_name);

}  // namespace quorvel::shell
