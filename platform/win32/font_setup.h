#pragma once
// The faces the launcher's own texts are drawn with, made known before the
// first text is laid out.

namespace quorvel::tk::win32 {

// Where the system lacks Tahoma, the face the layouts were made for (Wine as
// Debian packages it does not load its own stand-in for it), the stand-in is
// added for this process from Wine's fonts folder when that is there.
void AddFontFolders();

}  // namespace quorvel::tk::win32
