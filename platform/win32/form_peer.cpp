#include "platform/win32/form_peer.h"

#include <algorithm>

#include "platform/win32/gdi_handles.h"
#include "toolkit/application.h"

namespace quorvel::tk::win32 {

namespace {
// Borderless. The minimise box lets the taskbar button minimise the window;
// there is no maximise box, so a double click on a caption area does not
// maximise (the windows decide what their double clicks do).
constexpr DWORD kFormStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX;

void SetExStyleBit(HWND hwnd, DWORD bit, bool on) {
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  const DWORD wanted = on ? (ex | bit) : (ex & ~bit);
  if (wanted != ex) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
}
}  // namespace

Win32FormPeer::Win32FormPeer(Form& form) : NativeFormPeer(form), surface_(form, this) {
  surface_.Create(0, kFormStyle, nullptr, Wide(form.Caption()));
  if (form.Visible()) Show();
}

Win32FormPeer::~Win32FormPeer() = default;

HWND WindowOf(const Form* form) {
  auto* peer = PeerOf<Win32FormPeer>(form);
  return peer != nullptr ? peer->Window() : nullptr;
}

void Win32FormPeer::ApplyBounds() {
  const Rect& b = form_.Bounds();
  SetWindowPos(Window(), nullptr, b.left, b.top, std::max(0, b.width), std::max(0, b.height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::ApplyCaption() { SetWindowTextW(Window(), Wide(form_.Caption()).c_str()); }

// The colour key: layered, keyed on the form's transparent colour.
void Win32FormPeer::ApplyColourKey() {
  HWND hwnd = Window();
  SetExStyleBit(hwnd, WS_EX_LAYERED, form_.TransparentColor());
  if (form_.TransparentColor())
    SetLayeredWindowAttributes(hwnd, ToColorRef(form_.TransparentColorValue()), 0, LWA_COLORKEY);
}

void Win32FormPeer::ApplyStyle(bool own_button) {
  HWND hwnd = Window();
  // A form without a button of its own is owned by the main window, which
  // keeps it off the taskbar.
  SetExStyleBit(hwnd, WS_EX_APPWINDOW, form_.AppWindow());
  HWND owner = own_button ? nullptr : WindowOf(Application::Instance().MainForm());
  if (reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_HWNDPARENT)) != owner)
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  const bool topmost = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (topmost != form_.StayOnTop())
    SetWindowPos(hwnd, form_.StayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32FormPeer::ApplyWindowState() {
  // A hidden window takes its state from the command that shows it.
  if (!IsWindowVisible(Window())) return;
  switch (form_.GetWindowState()) {
    case WindowState::Minimized: ::ShowWindow(Window(), SW_MINIMIZE); break;
    case WindowState::Maximized: ::ShowWindow(Window(), SW_MAXIMIZE); break;
    case WindowState::Normal: ::ShowWindow(Window(), SW_RESTORE); break;
  }
}

void Win32FormPeer::ApplyCursor() {
  // The hourglass is set before work that holds the UI thread: show it now,
  // as no WM_SETCURSOR will come while that work runs.
  POINT p;
  RECT r;
  if (GetCursorPos(&p) && GetWindowRect(Window(), &r) && PtInRect(&r, p))
    SetCursor(LoadCursorW(nullptr, form_.Cursor() == crHourGlass ? IDC_WAIT : IDC_ARROW));
}

void Win32FormPeer::ShowWindow() {
  int command = SW_SHOWNORMAL;
  if (form_.GetWindowState() == WindowState::Minimized) command = SW_SHOWMINIMIZED;
  if (form_.GetWindowState() == WindowState::Maximized) command = SW_SHOWMAXIMIZED;
  // Showing a hidden window again keeps its state (a minimised window
  // hidden to the tray is still minimised when it comes back).
  if (IsIconic(Window()) && command == SW_SHOWMINIMIZED) command = SW_SHOWMINNOACTIVE;
  ::ShowWindow(Window(), command);
  UpdateWindow(Window());
}

void Win32FormPeer::HideWindow() { ::ShowWindow(Window(), SW_HIDE); }

void Win32FormPeer::RepaintWindow() { InvalidateRect(Window(), nullptr, FALSE); }

void Win32FormPeer::BeginDrag(LResult hit) {
  WPARAM command = 0;
  if (hit == HTCAPTION) {
    command = SC_MOVE | HTCAPTION;
  } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    // The sizing commands number the edges as the hit-test codes do, from 1.
    command = SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT);
  } else {
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  ::ReleaseCapture();
  // The system follows the mouse until the button is released.
  SendMessageW(Window(), WM_SYSCOMMAND, command, MAKELPARAM(p.x, p.y));
}

// Moves and sizes made by the system (a drag, the taskbar).
void Win32FormPeer::FollowWindowRect() {
  RECT r;
  if (IsIconic(Window()) || !GetWindowRect(Window(), &r)) return;
  FollowPlatformBounds({r.left, r.top, r.right - r.left, r.bottom - r.top});
}

void Win32FormPeer::FollowSizeKind(WPARAM size_kind) {
  if (!IsWindowVisible(Window())) return;
  WindowState state = WindowState::Normal;
  if (size_kind == SIZE_MINIMIZED)
    state = WindowState::Minimized;
  else if (size_kind == SIZE_MAXIMIZED)
    state = WindowState::Maximized;
  else if (size_kind != SIZE_RESTORED)
    return;
  FollowPlatformState(state);
}

// The form's limits hold for the user's sizing as for the launcher's own.
void Win32FormPeer::ApplySizeLimits(MINMAXINFO& info) const {
  const SizeConstraints& limits = form_.Constraints();
  if (limits.min_width > 0) info.ptMinTrackSize.x = limits.min_width;
  if (limits.min_height > 0) info.ptMinTrackSize.y = limits.min_height;
  if (limits.max_width > 0) info.ptMaxTrackSize.x = limits.max_width;
  if (limits.max_height > 0) info.ptMaxTrackSize.y = limits.max_height;
}

std::optional<LRESULT> Win32FormPeer::WindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE: PlatformClose(); return 0;
    case WM_SETCURSOR:
      if (form_.Cursor() != crHourGlass) return std::nullopt;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    case WM_WINDOWPOSCHANGED: FollowWindowRect(); return std::nullopt;  // DefWindowProcW sends WM_SIZE and WM_MOVE
    case WM_SIZE: FollowSizeKind(wparam); return std::nullopt;
    case WM_GETMINMAXINFO: ApplySizeLimits(*reinterpret_cast<MINMAXINFO*>(lparam)); return 0;
    default: return std::nullopt;
  }
}

}  // namespace quorvel::tk::win32
