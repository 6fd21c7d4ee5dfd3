#pragma once
// What every Win32 web view peer shares: its host window. The host is a
// child window of the parent's surface, tagged with the WebBrowser's handle
// and painted in the artwork's dark colour until the engine covers it; its
// bounds and visibility follow the control. An engine puts its own windows
// inside the host (tagging the page's with the WebBrowser's PageHandle, see
// window_handles.h) and lays them out in HostResized.
#include <optional>

#include "platform/win32/windows_api.h"

#include "platform/win32/native_window.h"
#include "platform/win32/surface.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::win32 {

// The dark colour of the loading page, shown where no page is drawn yet.
inline constexpr COLORREF kWebViewBackground = RGB(0x0e, 0x09, 0x05);

class Win32WebViewPeerBase : public web::WebViewPeer, public NativePeer {
 public:
  explicit Win32WebViewPeerBase(web::WebBrowser& browser);
  ~Win32WebViewPeerBase() override;

  // Bounds and Visible move, size, show or hide the host (then HostResized
  // after a change of size); other changes go to EngineChanged.
  void Changed(Change change) override;
  HWND NativeHandle() const override { return host_.Hwnd(); }
  HWND Host() const { return host_.Hwnd(); }
  web::WebBrowser& Browser() const { return browser_; }

 protected:
  // The host's client area is now `width` × `height` (also once, right
  // after the engine's constructor may run: call FitToHost from it).
  virtual void HostResized(int /*width*/, int /*height*/) {}
  // Changes other than bounds and visibility (focus, for one).
  virtual void EngineChanged(Change) {}
  // A message of the host window, before its own handling; nothing to let
  // the host (and then DefWindowProcW) have it.
  virtual std::optional<LRESULT> HostMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }
  // Calls HostResized with the host's current client size.
  void FitToHost();

 private:
  class HostWindow : public NativeWindow {
   public:
    explicit HostWindow(Win32WebViewPeerBase& peer) : peer_(peer) {}
    void Create(HWND parent, const Rect& bounds, bool visible);

   protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

   private:
    Win32WebViewPeerBase& peer_;
  };

  web::WebBrowser& browser_;
  HostWindow host_;
  int width_ = -1, height_ = -1;  // the size HostResized was last told
};

// Fills `hwnd`'s client area with the web view's dark colour (for WM_ERASEBKGND).
void PaintWebViewBackground(HWND hwnd, HDC dc);

}  // namespace quorvel::tk::win32
