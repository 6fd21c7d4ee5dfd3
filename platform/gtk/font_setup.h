#pragma once
// The faces the launcher's own texts are drawn with, made known before the
// first text is laid out.

namespace quorvel::tk::gtk {

// Folders of faces the system has but fontconfig does not look in, added to
// this process's font configuration: Wine's faces (Debian's fonts-wine),
// among them its stand-in for Tahoma, the face the layouts were made for.
// Missing folders are skipped.
void AddFontFolders();

}  // namespace quorvel::tk::gtk
