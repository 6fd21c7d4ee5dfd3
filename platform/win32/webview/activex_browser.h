#pragma once
// The WebBrowser ActiveX control in a container of our own: created,
// given our site, activated in place in the owner's window and connected
// to our event sink; torn down in the order OLE asks for, before the
// owner's window goes.
#include "platform/win32/windows_api.h"
#include <exdisp.h>
#include <ocidl.h>
#include <oleidl.h>

#include "platform/win32/com_ptr.h"
#include "platform/win32/webview/browser_control.h"
#include "platform/win32/webview/ole_site.h"

namespace quorvel::tk::win32 {

class ActiveXBrowser final : public BrowserControl {
 public:
  // Throws tk::Exception naming the failing call; nothing is left behind.
  explicit ActiveXBrowser(SiteOwner& owner);
  ~ActiveXBrowser() override;
  ActiveXBrowser(const ActiveXBrowser&) = delete;
  ActiveXBrowser& operator=(const ActiveXBrowser&) = delete;

  // The owner's layout changed: the control follows (SiteRect()).
  void Relayout();
  void SetVisible(bool visible);
  // The control's in-place window ("Shell Embedding"), or nullptr.
  HWND InPlaceWindow() const;
  // Makes the control UI-active (it answers the keys handed to its
  // accelerators only then, and moves the focus into its page); false when
  // it refuses.
  bool UIActivate();
  // The control is UI-active: it has handed its active object to the frame.
  bool UIActive() const { return site_ && site_->HoldsActiveObject(); }
  IWebBrowser2* Browser() const { return browser_.Get(); }

  // --- BrowserControl ---
  void Navigate(std::u16string_view url) override;
  void Stop() override;
  void Refresh() override;
  ComPtr<IDispatch> Document() override;
  ComPtr<IDispatch> Application() override;
  std::u16string LocationURL() override;
  bool Busy() override;
  IUnknown* Identity() override { return identity_.Get(); }

 private:
  void Teardown() noexcept;

  SiteOwner& owner_;
  SiteToken token_;
  ComPtr<OleSite> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IOleInPlaceObject> in_place_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IUnknown> identity_;
  ComPtr<IConnectionPoint> events_;
  DWORD cookie_ = 0;
};

}  // namespace quorvel::tk::win32
