#pragma once
// The shell's desktop list view, which lives in the shell's process, and
// the reading of its items through memory blocks reserved there.
#include <memory>

#include "platform/win32/windows_api.h"

#include "shell/desktop_icon_locator.h"

namespace quorvel::tk::win32 {

// The "FolderView" list view under the first "SHELLDLL_DefView" found below
// an untitled "WorkerW" window, else below a "Progman" window; nullptr when
// any step finds nothing.
HWND FindDesktopListView();

// The items of `list_view`, a list view of any process: its item count, then
// its process opened for memory operations and three blocks reserved in it.
// nullptr when `list_view` is null, the process cannot be opened or a block
// cannot be reserved (whatever was obtained is released).
std::unique_ptr<shell::DesktopItemList> OpenListViewItems(HWND list_view);

}  // namespace quorvel::tk::win32
