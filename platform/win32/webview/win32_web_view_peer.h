#pragma once
// The web view on Windows: the WebBrowser control in the peer's host
// window.
//
// Implemented:
//  [x] every operation and event of the web view interface, through the
//      adapter (browser_adapter.h);
//  [x] the control is created after the host's first paint, so that the
//      window's artwork is on screen first; what is asked for before then
//      is kept by the navigation policy;
//  [x] the control's inner windows ("Shell Embedding", "Shell DocObject
//      View", "Internet Explorer_Server", the last two only after the first
//      document) are tagged with the page's handle as they appear, so that
//      IsChild and the filters see the page inside the web view;
//  [x] the newest document mode for this program, before the first control;
//  [x] the control follows every change of the host's size.
// Approximated:
//  [~] the Visible property of the control is the host's visibility.
#include <memory>

#include "toolkit/life_token.h"

#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/webview/activex_browser.h"
#include "platform/win32/webview/browser_adapter.h"

namespace quorvel::tk::win32 {

class Win32WebViewPeer final : public Win32WebViewPeerBase, public SiteOwner {
 public:
  explicit Win32WebViewPeer(web::WebBrowser& browser);
  ~Win32WebViewPeer() override;

  void Navigate(std::u16string_view url) override { adapter_.Navigate(url); }
  void Stop() override { adapter_.Stop(); }
  void Refresh() override { adapter_.Refresh(); }
  std::shared_ptr<web::Document> GetDocument() override { return adapter_.GetDocument(); }
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override { return adapter_.GetApplication(); }
  std::u16string LocationURL() override { return adapter_.LocationURL(); }
  bool Busy() override { return adapter_.Busy(); }
  HWND FocusTarget() const override;

 protected:
  void HostResized(int width, int height) override;
  std::optional<LRESULT> HostMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // --- SiteOwner ---
  HWND SiteWindow() override { return Host(); }
  RECT SiteRect() override;
  void OnBrowserEvent(DISPID id, DISPPARAMS& params) override { adapter_.OnBrowserEvent(id, params); }

 private:
  void CreateControl();
  void TagPageWindows();
  void UntagPageWindows();

  BrowserAdapter adapter_;
  std::unique_ptr<ActiveXBrowser> control_;
  bool creation_asked_ = false;
  // For the creation step posted at first paint.
  LifeToken<Win32WebViewPeer> alive_{this};
};

}  // namespace quorvel::tk::win32
