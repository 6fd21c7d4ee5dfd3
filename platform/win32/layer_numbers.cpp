// The layer's message numbers, hit-test codes, virtual keys and answers are
// the system's: the windows' code compares them with what this backend hands
// over unchanged. <windows.h> defines the same names as macros, so the
// layer's are reached through a header that sees no macros of that name.
#include <windows.h>

// Keep the system's values before the macros are taken away.
namespace native {
constexpr unsigned kContextMenu = WM_CONTEXTMENU, kNcHitTest = WM_NCHITTEST, kNcRButtonDown = WM_NCRBUTTONDOWN,
                   kNcRButtonDblClk = WM_NCRBUTTONDBLCLK, kKeyDown = WM_KEYDOWN, kKeyUp = WM_KEYUP,
                   kSysKeyDown = WM_SYSKEYDOWN, kSysCommand = WM_SYSCOMMAND, kLButtonDown = WM_LBUTTONDOWN,
                   kLButtonUp = WM_LBUTTONUP, kLButtonDblClk = WM_LBUTTONDBLCLK, kRButtonDown = WM_RBUTTONDOWN,
                   kRButtonUp = WM_RBUTTONUP, kRButtonDblClk = WM_RBUTTONDBLCLK, kMButtonDown = WM_MBUTTONDOWN,
                   kMButtonUp = WM_MBUTTONUP;
constexpr long kHits[] = {HTNOWHERE, HTCLIENT,   HTCAPTION, HTLEFT,       HTRIGHT,      HTTOP,
                          HTTOPLEFT, HTTOPRIGHT, HTBOTTOM,  HTBOTTOMLEFT, HTBOTTOMRIGHT};
constexpr unsigned kKeys[] = {VK_BACK, VK_TAB, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_ESCAPE, VK_SPACE,
                              VK_LEFT, VK_UP,  VK_RIGHT,  VK_DOWN,  'N',        VK_F5,   VK_F9,     VK_APPS};
constexpr unsigned kDragMove = SC_MOVE | HTCAPTION;
constexpr int kYes = IDYES, kNo = IDNO;
constexpr unsigned char kDefaultCharset = DEFAULT_CHARSET, kHebrewCharset = HEBREW_CHARSET;
}  // namespace native

#undef WM_CONTEXTMENU
#undef WM_NCHITTEST
#undef WM_NCRBUTTONDOWN
#undef WM_NCRBUTTONDBLCLK
#undef WM_KEYDOWN
#undef WM_KEYUP
#undef WM_SYSKEYDOWN
#undef WM_SYSCOMMAND
#undef WM_LBUTTONDOWN
#undef WM_LBUTTONUP
#undef WM_LBUTTONDBLCLK
#undef WM_RBUTTONDOWN
#undef WM_RBUTTONUP
#undef WM_RBUTTONDBLCLK
#undef WM_MBUTTONDOWN
#undef WM_MBUTTONUP
#undef HTNOWHERE
#undef HTCLIENT
#undef HTCAPTION
#undef HTLEFT
#undef HTRIGHT
#undef HTTOP
#undef HTTOPLEFT
#undef HTTOPRIGHT
#undef HTBOTTOM
#undef HTBOTTOMLEFT
#undef HTBOTTOMRIGHT
#undef VK_BACK
#undef VK_TAB
#undef VK_RETURN
#undef VK_SHIFT
#undef VK_CONTROL
#undef VK_MENU
#undef VK_ESCAPE
#undef VK_SPACE
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
#undef VK_F5
#undef VK_F9
#undef VK_APPS
#undef IDYES
#undef IDNO

#include "toolkit/messages.h"
#include "toolkit/types.h"

namespace quorvel::tk {

static_assert(WM_CONTEXTMENU == native::kContextMenu && WM_NCHITTEST == native::kNcHitTest &&
              WM_NCRBUTTONDOWN == native::kNcRButtonDown && WM_NCRBUTTONDBLCLK == native::kNcRButtonDblClk);
static_assert(WM_KEYDOWN == native::kKeyDown && WM_KEYUP == native::kKeyUp && WM_SYSKEYDOWN == native::kSysKeyDown &&
              WM_SYSCOMMAND == native::kSysCommand);
static_assert(WM_LBUTTONDOWN == native::kLButtonDown && WM_LBUTTONUP == native::kLButtonUp &&
              WM_LBUTTONDBLCLK == native::kLButtonDblClk && WM_RBUTTONDOWN == native::kRButtonDown &&
              WM_RBUTTONUP == native::kRButtonUp && WM_RBUTTONDBLCLK == native::kRButtonDblClk &&
              WM_MBUTTONDOWN == native::kMButtonDown && WM_MBUTTONUP == native::kMButtonUp);

constexpr LResult kLayerHits[] = {HTNOWHERE, HTCLIENT,   HTCAPTION, HTLEFT,       HTRIGHT,      HTTOP,
                                  HTTOPLEFT, HTTOPRIGHT, HTBOTTOM,  HTBOTTOMLEFT, HTBOTTOMRIGHT};
constexpr std::uintptr_t kLayerKeys[] = {VK_BACK, VK_TAB, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_ESCAPE, VK_SPACE,
                                         VK_LEFT, VK_UP,  VK_RIGHT,  VK_DOWN,  VK_N,       VK_F5,   VK_F9,     VK_APPS};
constexpr bool AllEqual() {
  for (int i = 0; i < 11; ++i)
    if (kLayerHits[i] != native::kHits[i]) return false;
  for (int i = 0; i < 16; ++i)
    if (kLayerKeys[i] != native::kKeys[i]) return false;
  return true;
}
static_assert(AllEqual(), "the layer's hit-test codes and virtual keys are the system's");
static_assert(SC_DRAGMOVE == native::kDragMove);
static_assert(IDYES == native::kYes && IDNO == native::kNo);
static_assert(kDefaultCharset == native::kDefaultCharset && kHebrewCharset == native::kHebrewCharset);

}  // namespace quorvel::tk
