// A web view with no engine behind it: a dark host with a page window
// inside (tagged with the page's handle, so that IsChild and the filters see
// the same tree as with an engine). It loads nothing and reports nothing.
// It stands in until the engine's peer replaces MakeWebViewPeer.
#include "platform/win32/native_window.h"
#include "platform/win32/web_view_factory.h"
#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/window_handles.h"

namespace quorvel::tk::win32 {

namespace {

constexpr const wchar_t* kPageClass = L"QuorvelBlankPage";

class PageWindow : public NativeWindow {
 public:
  void Create(HWND host) {
    RegisterWindowClass(kPageClass, 0);
    RECT r;
    GetClientRect(host, &r);
    CreateNative(kPageClass, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, host, 0, 0, r.right, r.bottom);
  }

 protected:
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM) override {
    if (message != WM_ERASEBKGND) return std::nullopt;
    PaintWebViewBackground(Hwnd(), reinterpret_cast<HDC>(wparam));
    return 1;
  }
};

class BlankWebViewPeer : public Win32WebViewPeerBase {
 public:
  explicit BlankWebViewPeer(web::WebBrowser& browser) : Win32WebViewPeerBase(browser) {
    page_.Create(Host());
    TagWindow(page_.Hwnd(), browser.PageHandle());
  }
  ~BlankWebViewPeer() override { UntagWindow(page_.Hwnd()); }

  void Navigate(std::u16string_view) override {}
  void Stop() override {}
  void Refresh() override {}
  std::shared_ptr<web::Document> GetDocument() override { return nullptr; }
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override { return nullptr; }
  std::u16string LocationURL() override { return {}; }
  bool Busy() override { return false; }
  HWND FocusTarget() const override { return page_.Hwnd(); }

 protected:
  void HostResized(int width, int height) override {
    if (page_.Hwnd() != nullptr) SetWindowPos(page_.Hwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  PageWindow page_;
};

}  // namespace

std::unique_ptr<web::WebViewPeer> MakeWebViewPeer(web::WebBrowser& browser) {
  return std::make_unique<BlankWebViewPeer>(browser);
}

}  // namespace quorvel::tk::win32
