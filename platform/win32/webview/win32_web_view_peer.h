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
//  [x] the view shows the artwork's dark colour, never the control's white,
//      until the control has a page: its windows stay hidden until the
//      first navigate-complete of a page other than the blank one, or the
//      first document-complete (by when the windows have dressed a blank
//      page, or the error page has been written into it);
//  [x] the control's inner windows ("Shell Embedding", "Shell DocObject
//      View", "Internet Explorer_Server", the last two only after the first
//      document) are tagged with the page's handle as they appear, so that
//      IsChild and the filters see the page inside the web view;
//  [x] the newest document mode for this program, before the first control;
//  [x] the control follows every change of the host's size;
//  [x] the control is UI-active from the first time its view takes the
//      focus (or from when it shows, if that was later), so that the keys
//      handed to its accelerators work before any click into the page; the
//      frame keeps the active object it hands over;
//  [x] the active objects the windows hold (the game window's for the rest
//      of the process) let go of the control when it closes;
//  [x] the document host: no 3D border, pages at one pixel to a screen
//      pixel, no files dropped in, context menus as the windows' message
//      filter decides (context_menu_rule.h), and F5 left to the windows.
// Approximated:
//  [~] the Visible property of the control is the host's visibility;
//  [~] the frame does not tell the active object of its window's activation
//      (OnFrameWindowActivate): the control keeps its own caret and focus.
#include <memory>

// Before <windows.h>, which would rename the layer's TranslateAccelerator.
#include "toolkit/life_token.h"
#include "toolkit/web_browser.h"

#include "platform/win32/web_view_peer_base.h"
#include "platform/win32/webview/active_object.h"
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
  // A lease that lets go of the control's object when the control closes.
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override {
    return active_objects_.Lend(adapter_.GetApplication());
  }
  std::u16string LocationURL() override { return adapter_.LocationURL(); }
  bool Busy() override { return adapter_.Busy(); }
  HWND FocusTarget() const override;

 protected:
  void HostResized(int width, int height) override;
  std::optional<LRESULT> HostMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // --- SiteOwner ---
  HWND SiteWindow() override { return Host(); }
  RECT SiteRect() override;
  void OnBrowserEvent(DISPID id, DISPPARAMS& params) override;
  bool ShowsContextMenu(POINT screen) override;

 private:
  void CreateControl();
  void UIActivateControl();
  // Shows the control's windows, which are kept out of sight (the host's
  // dark colour shows) until the control has a page to draw.
  void RevealControl();
  void TagPageWindows();
  void UntagPageWindows();

  BrowserAdapter adapter_;
  std::unique_ptr<ActiveXBrowser> control_;
  ActiveObjectLeases active_objects_;
  bool creation_asked_ = false;
  bool ui_activating_ = false;
  bool revealed_ = false;
  // For the creation step posted at first paint, and the events' handlers.
  LifeToken<Win32WebViewPeer> alive_{this};
};

}  // namespace quorvel::tk::win32
