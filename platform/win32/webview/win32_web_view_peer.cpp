#include "platform/win32/webview/win32_web_view_peer.h"

#include <exdispid.h>

#include "platform/win32/web_view_factory.h"
#include "platform/win32/webview/browser_emulation.h"
#include "platform/win32/webview/context_menu_rule.h"
#include "platform/win32/webview/event_args.h"
#include "platform/win32/window_handles.h"
#include "toolkit/backend.h"

namespace quorvel::tk::win32 {

namespace {
// EnumChildWindows callbacks (stdcall; they cannot be lambdas here).
BOOL CALLBACK TagAsPage(HWND hwnd, LPARAM page) {
  TagWindow(hwnd, static_cast<WindowHandle>(page));
  return TRUE;
}
BOOL CALLBACK Untag(HWND hwnd, LPARAM) {
  UntagWindow(hwnd);
  return TRUE;
}
}  // namespace

Win32WebViewPeer::Win32WebViewPeer(web::WebBrowser& browser) : Win32WebViewPeerBase(browser), adapter_(browser) {
  adapter_.SetNativeWindowLookup(&WindowOfHandle);
  adapter_.SetAfterPageEvent([this] { TagPageWindows(); });
}

Win32WebViewPeer::~Win32WebViewPeer() {
  alive_.End();
  adapter_.Detach();
  UntagPageWindows();
  // Nothing the windows keep holds the control past its close.
  active_objects_.EndAll();
  // The control goes before its window (the host, which the base destroys).
  control_.reset();
}

std::optional<LRESULT> Win32WebViewPeer::HostMessage(UINT message, WPARAM, LPARAM) {
  // The view takes the focus (FocusTarget sends it here until the control
  // is UI-active): the control becomes UI-active and moves the focus into
  // its page, whose keys and Tab then work before any click.
  if (message == WM_SETFOCUS) UIActivateControl();
  if (message == WM_PAINT && !creation_asked_) {
    creation_asked_ = true;
    // The window's artwork first: the top-level window paints now if it has
    // not yet, and the control is created from the message loop right after.
    if (HWND top = GetAncestor(Host(), GA_ROOT)) UpdateWindow(top);
    CurrentBackend().PostToUiThread([alive = alive_.ref()] {
      if (Win32WebViewPeer* peer = alive.get()) peer->CreateControl();
    });
  }
  return std::nullopt;
}

void Win32WebViewPeer::CreateControl() {
  if (control_) return;
  EnsureNewestDocumentMode();
  control_ = std::make_unique<ActiveXBrowser>(static_cast<SiteOwner&>(*this));
  TagPageWindows();
  // Out of sight before the loop paints it: its windows are white.
  control_->SetVisible(false);
  adapter_.Attach(*control_);
}

void Win32WebViewPeer::OnBrowserEvent(DISPID id, DISPPARAMS& params) {
  const auto alive = alive_.ref();
  const bool page_drawn =
      id == DISPID_DOCUMENTCOMPLETE ||
      (id == DISPID_NAVIGATECOMPLETE2 && ArgText(EventArg(params, 1)).value_or(u"about:blank") != u"about:blank");
  adapter_.OnBrowserEvent(id, params);
  // The windows' handler may have ended this view.
  if (alive && page_drawn) RevealControl();
}

void Win32WebViewPeer::RevealControl() {
  if (revealed_ || !control_) return;
  revealed_ = true;
  control_->SetVisible(true);
  // The focus came to the view while its control was out of sight.
  if (GetFocus() == Host()) UIActivateControl();
}

void Win32WebViewPeer::UIActivateControl() {
  // The control moves the focus into its windows while it activates: the
  // focus passing through the host meanwhile starts no second activation.
  // A control out of sight cannot take it yet.
  if (!control_ || !revealed_ || ui_activating_) return;
  ui_activating_ = true;
  control_->UIActivate();
  ui_activating_ = false;
}

RECT Win32WebViewPeer::SiteRect() {
  RECT r{0, 0, 0, 0};
  GetClientRect(Host(), &r);
  return r;
}

void Win32WebViewPeer::HostResized(int, int) {
  if (control_) control_->Relayout();
}

bool Win32WebViewPeer::ShowsContextMenu(POINT screen) {
  return FilterLetsContextMenuShow(Browser().PageHandle(), screen);
}

HWND Win32WebViewPeer::FocusTarget() const {
  if (!control_ || !revealed_ || !control_->UIActive()) return Host();
  // The page's own window takes the keys once there is one.
  HWND deepest = control_->InPlaceWindow();
  if (deepest == nullptr) return Host();
  while (HWND child = GetWindow(deepest, GW_CHILD)) deepest = child;
  return deepest;
}

void Win32WebViewPeer::TagPageWindows() {
  // Tagging again is harmless; the windows appear one by one.
  EnumChildWindows(Host(), &TagAsPage, static_cast<LPARAM>(Browser().PageHandle()));
}

void Win32WebViewPeer::UntagPageWindows() { EnumChildWindows(Host(), &Untag, 0); }

std::unique_ptr<web::WebViewPeer> MakeWebViewPeer(web::WebBrowser& browser) {
  return std::make_unique<Win32WebViewPeer>(browser);
}

}  // namespace quorvel::tk::win32
