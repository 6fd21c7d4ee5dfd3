#include "platform/win32/web_view_peer_base.h"

#include <algorithm>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/window_handles.h"

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kHostClass = L"QuorvelWebViewHost";
}

void PaintWebViewBackground(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  GdiObject<HBRUSH> brush(CreateSolidBrush(kWebViewBackground));
  FillRect(dc, &r, brush.get());
}

void Win32WebViewPeerBase::HostWindow::Create(HWND parent, const Rect& b, bool visible) {
  RegisterWindowClass(kHostClass, 0);
  CreateNative(kHostClass, 0, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), parent, b.left,
               b.top, std::max(0, b.width), std::max(0, b.height));
}

std::optional<LRESULT> Win32WebViewPeerBase::HostWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto result = peer_.HostMessage(message, wparam, lparam)) return result;
  switch (message) {
    case WM_ERASEBKGND: PaintWebViewBackground(Hwnd(), reinterpret_cast<HDC>(wparam)); return 1;
    case WM_SIZE: peer_.FitToHost(); return 0;
    default: return std::nullopt;
  }
}

Win32WebViewPeerBase::Win32WebViewPeerBase(web::WebBrowser& browser) : browser_(browser), host_(*this) {
  host_.Create(ParentWindowOf(browser), browser.Bounds(), browser.Visible());
  TagWindow(host_.Hwnd(), browser.Handle());
  RaiseAboveSiblings(host_.Hwnd());
}

Win32WebViewPeerBase::~Win32WebViewPeerBase() { UntagWindow(host_.Hwnd()); }

void Win32WebViewPeerBase::Changed(Change change) {
  switch (change) {
    case Change::Bounds:
      FollowBounds(browser_, host_.Hwnd());  // WM_SIZE refits the engine
      break;
    case Change::Visible: FollowVisible(browser_, host_.Hwnd()); break;
    default: EngineChanged(change); break;
  }
}

void Win32WebViewPeerBase::FitToHost() {
  RECT r;
  if (host_.Hwnd() == nullptr || !GetClientRect(host_.Hwnd(), &r)) return;
  if (r.right == width_ && r.bottom == height_) return;
  width_ = r.right;
  height_ = r.bottom;
  HostResized(width_, height_);
}

}  // namespace quorvel::tk::win32
