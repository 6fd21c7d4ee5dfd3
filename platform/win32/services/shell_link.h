#pragma once
// A shell link file written through the shell's own link object.
#include "shell/shell_services.h"

namespace quorvel::tk::win32 {

// Writes `link` with IShellLinkW (target, description, show command) and
// IPersistFile::Save, remembering the file as the object's own. COM must be
// initialised on the thread. Throws the layer's exception naming the call
// that failed.
void SaveShellLink(const shell::ShortcutSpec& link);

}  // namespace quorvel::tk::win32
