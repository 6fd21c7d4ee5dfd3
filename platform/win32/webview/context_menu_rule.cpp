#include "platform/win32/webview/context_menu_rule.h"

#include "toolkit/application.h"

namespace quorvel::tk::win32 {

bool FilterLetsContextMenuShow(WindowHandle page, POINT screen) {
  Message msg{page, WM_CONTEXTMENU, static_cast<std::uintptr_t>(page),
              static_cast<std::intptr_t>(MAKELPARAM(screen.x, screen.y))};
  return !Application::Instance().FilterMessage(msg);
}

}  // namespace quorvel::tk::win32
