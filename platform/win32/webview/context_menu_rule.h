#pragma once
// Whether a page's context menu may show. The control asks its host (the
// site's ShowContextMenu) for the menus that the mouse and the keyboard (the
// Menu key, Shift+F10) open alike; the windows' filters keep the rule: the
// application's message filter is offered the WM_CONTEXTMENU that the page's
// window stands for, and a message it keeps shows no menu.
#include "toolkit/messages.h"

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

// `page` is the layer's handle of the page's windows; `screen` where the
// menu would open.
bool FilterLetsContextMenuShow(WindowHandle page, POINT screen);

}  // namespace quorvel::tk::win32
