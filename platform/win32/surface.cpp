#include "platform/win32/surface.h"

#include <algorithm>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/paint.h"
#include "platform/win32/window_handles.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kClassName = L"QuorvelSurface";

int XOf(LPARAM lparam) { return static_cast<short>(LOWORD(lparam)); }
int YOf(LPARAM lparam) { return static_cast<short>(HIWORD(lparam)); }
}  // namespace

ShiftState ShiftFromKeys(WPARAM keys) {
  ShiftState s;
  s.shift = (keys & MK_SHIFT) != 0;
  s.ctrl = (keys & MK_CONTROL) != 0;
  s.alt = GetKeyState(VK_MENU) < 0;
  s.left = (keys & MK_LBUTTON) != 0;
  s.right = (keys & MK_RBUTTON) != 0;
  s.middle = (keys & MK_MBUTTON) != 0;
  return s;
}

Surface::Surface(WinControl& control, WindowMessageHook* hook) : control_(control), hook_(hook) {
  // Double clicks arrive as messages of their own.
  RegisterWindowClass(kClassName, CS_DBLCLKS);
}

Surface::~Surface() {
  UntagWindow(Hwnd());
  DestroyNative();
}

void Surface::Create(DWORD ex_style, DWORD style, HWND parent, const std::wstring& title) {
  const Rect& b = control_.Bounds();
  CreateNative(kClassName, ex_style, style, parent, b.left, b.top, std::max(0, b.width), std::max(0, b.height), title);
  TagWindow(Hwnd(), control_.Handle());
}

void Surface::QueueRepaint(const Rect& r) {
  if (Hwnd() == nullptr || r.width <= 0 || r.height <= 0) return;
  const RECT rect{r.left, r.top, r.Right(), r.Bottom()};
  InvalidateRect(Hwnd(), &rect, FALSE);
}

bool Surface::RepaintNow(const Rect& r) {
  if (Hwnd() == nullptr || r.width <= 0 || r.height <= 0) return true;
  const RECT rect{r.left, r.top, r.Right(), r.Bottom()};
  RedrawWindow(Hwnd(), &rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  return true;
}

std::optional<LRESULT> Surface::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (hook_ != nullptr)
    if (auto result = hook_->WindowMessage(message, wparam, lparam)) return result;
  switch (message) {
    case WM_NCHITTEST: {
      // The window's own hit test; its "client" answer is the system's.
      Message msg{control_.Handle(), message, static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam)};
      const LResult where = control_.WndProc(msg);
      if (where == HTCLIENT) return std::nullopt;
      return static_cast<LRESULT>(where);
    }
    case WM_ERASEBKGND: return 1;  // the paint covers everything, from a buffer
    case WM_PAINT: Paint(); return 0;
    case WM_COMMAND: {
      const auto child = reinterpret_cast<HWND>(lparam);
      if (child == nullptr) return std::nullopt;
      WinControl* target = WindowRegistry::Find(HandleOfWindow(child));
      if (auto* command = PeerOf<CommandTarget>(target)) {
        command->Command(HIWORD(wparam));
        return 0;
      }
      return std::nullopt;
    }
    default: return Mouse(message, wparam, lparam);
  }
}

std::optional<LRESULT> Surface::Mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  MouseRouter& router = TheMouseRouter();
  MouseButton button = MouseButton::Left;
  bool down = false, dbl = false;
  switch (message) {
    case WM_LBUTTONDBLCLK: dbl = true; [[fallthrough]];
    case WM_LBUTTONDOWN:
      down = true;
      button = MouseButton::Left;
      break;
    case WM_RBUTTONDBLCLK: dbl = true; [[fallthrough]];
    case WM_RBUTTONDOWN:
      down = true;
      button = MouseButton::Right;
      break;
    case WM_MBUTTONDBLCLK: dbl = true; [[fallthrough]];
    case WM_MBUTTONDOWN:
      down = true;
      button = MouseButton::Middle;
      break;
    case WM_LBUTTONUP: button = MouseButton::Left; break;
    case WM_RBUTTONUP: button = MouseButton::Right; break;
    case WM_MBUTTONUP: button = MouseButton::Middle; break;
    case WM_MOUSEMOVE:
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Hwnd(), 0};
        tracking_leave_ = TrackMouseEvent(&track) != FALSE;
      }
      router.Move(control_, XOf(lparam), YOf(lparam));
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      router.LeaveSurface(control_);
      return 0;
    default: return std::nullopt;
  }
  ShiftState shift = ShiftFromKeys(wparam);
  if (down) {
    if (!router.Press(control_, XOf(lparam), YOf(lparam), button, shift, dbl)) return std::nullopt;
    // The control keeps the mouse until the release, unless the press gave
    // it away (a window drag releases the capture and has ended by now).
    if (router.Captured() != nullptr) SetCapture(Hwnd());
    return 0;
  }
  const bool ours = router.Captured() != nullptr;
  router.Release(control_, XOf(lparam), YOf(lparam), button, shift);
  if (GetCapture() == Hwnd()) ReleaseCapture();
  return ours ? std::optional<LRESULT>(0) : std::nullopt;
}

void Surface::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  const Rect damage{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                    ps.rcPaint.bottom - ps.rcPaint.top};
  if (dc != nullptr && damage.width > 0 && damage.height > 0) {
    // Painted off screen, then copied in one step: a skin button that
    // changes picture never shows the background in between.
    GdiObject<HBITMAP> buffer(CreateCompatibleBitmap(dc, damage.width, damage.height));
    MemoryDc memory(dc, buffer.get());
    if (buffer && memory.Get() != nullptr) {
      SetViewportOrgEx(memory.Get(), -damage.left, -damage.top, nullptr);
      GdiCanvas canvas(memory.Get());
      PaintSurface(canvas, control_, damage);
      BitBlt(dc, damage.left, damage.top, damage.width, damage.height, memory.Get(), damage.left, damage.top, SRCCOPY);
    }
  }
  EndPaint(Hwnd(), &ps);
}

HWND NativeWindowOf(const Control* control) {
  if (auto* native = PeerOf<NativePeer>(control)) return native->NativeHandle();
  // Every surface of this platform is one of its own.
  if (auto* holder = PeerOf<SurfaceHolder>(control)) return static_cast<Surface&>(holder->GetSurface()).Hwnd();
  return nullptr;
}

HWND ParentWindowOf(const Control& control) { return NativeWindowOf(control.Parent()); }

void FocusControl(const Control* control) {
  auto* native = PeerOf<NativePeer>(control);
  if (HWND window = native != nullptr ? native->FocusTarget() : NativeWindowOf(control)) SetFocus(window);
}

void FollowBounds(const Control& control, HWND window) {
  if (window == nullptr) return;
  SetWindowPos(window, nullptr, control.Left(), control.Top(), std::max(0, control.Width()),
               std::max(0, control.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
}

void FollowVisible(const Control& control, HWND window) {
  if (window != nullptr) ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
}

void RaiseAboveSiblings(HWND window) {
  if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace quorvel::tk::win32
