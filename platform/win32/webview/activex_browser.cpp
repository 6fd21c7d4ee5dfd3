#include "platform/win32/webview/activex_browser.h"

#include "platform/win32/webview/com_text.h"
#include "platform/win32/win32_error.h"

namespace quorvel::tk::win32 {

ActiveXBrowser::ActiveXBrowser(SiteOwner& owner)
    : owner_(owner), token_(std::make_shared<SiteOwner*>(&owner)), site_(OleSite::Create(token_)) {
  try {
    CheckHr(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.OutVoid()),
            "CoCreateInstance(CLSID_WebBrowser)");
    CheckHr(object_->SetClientSite(site_.Get()), "IOleObject::SetClientSite");
    RECT rect = owner_.SiteRect();
    CheckHr(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), 0, owner_.SiteWindow(), &rect),
            "IOleObject::DoVerb(OLEIVERB_INPLACEACTIVATE)");
    in_place_ = object_.As<IOleInPlaceObject>();
    if (!in_place_) CheckHr(E_NOINTERFACE, "IOleObject::QueryInterface(IOleInPlaceObject)");
    browser_ = object_.As<IWebBrowser2>();
    if (!browser_) CheckHr(E_NOINTERFACE, "IOleObject::QueryInterface(IWebBrowser2)");
    identity_ = object_.As<IUnknown>();
    // No script error dialogs for the player; the site writes them to the
    // debugger output instead.
    CheckHr(browser_->put_Silent(VARIANT_TRUE), "IWebBrowser2::put_Silent");
    // A file dropped on the view would be opened in it, in place of the
    // server list or the game.
    CheckHr(browser_->put_RegisterAsDropTarget(VARIANT_FALSE), "IWebBrowser2::put_RegisterAsDropTarget");
    const auto points = object_.As<IConnectionPointContainer>();
    if (!points) CheckHr(E_NOINTERFACE, "IOleObject::QueryInterface(IConnectionPointContainer)");
    CheckHr(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Out()),
            "IConnectionPointContainer::FindConnectionPoint(DWebBrowserEvents2)");
    CheckHr(events_->Advise(static_cast<IDispatch*>(site_.Get()), &cookie_), "IConnectionPoint::Advise");
  } catch (...) {
    Teardown();
    throw;
  }
}

ActiveXBrowser::~ActiveXBrowser() { Teardown(); }

void ActiveXBrowser::Teardown() noexcept {
  // 1. Out of in-place (and UI) activation while the window still exists.
  if (in_place_) {
    in_place_->UIDeactivate();
    in_place_->InPlaceDeactivate();
  }
  // The frame lets go of the active object, had the control not taken it back.
  if (site_) site_->ReleaseActiveObject();
  // 2. No more events: the sink is gone before the control shuts down.
  if (events_ && cookie_ != 0) events_->Unadvise(cookie_);
  cookie_ = 0;
  // 3. Hidden, then closed without saving.
  if (object_) {
    object_->DoVerb(OLEIVERB_HIDE, nullptr, site_.Get(), 0, owner_.SiteWindow(), nullptr);
    object_->Close(OLECLOSE_NOSAVE);
    // 4. The control lets go of our site.
    object_->SetClientSite(nullptr);
  }
  events_.Reset();
  identity_.Reset();
  browser_.Reset();
  in_place_.Reset();
  object_.Reset();
  // Calls that still reach the site find no owner.
  *token_ = nullptr;
  site_.Reset();
}

void ActiveXBrowser::Relayout() {
  if (!in_place_) return;
  const RECT rect = owner_.SiteRect();
  CheckHr(in_place_->SetObjectRects(&rect, &rect), "IOleInPlaceObject::SetObjectRects");
}

void ActiveXBrowser::SetVisible(bool visible) {
  if (HWND window = InPlaceWindow()) ::ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

bool ActiveXBrowser::UIActivate() {
  if (!object_) return false;
  RECT rect = owner_.SiteRect();
  return SUCCEEDED(object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.Get(), 0, owner_.SiteWindow(), &rect));
}

HWND ActiveXBrowser::InPlaceWindow() const {
  HWND window = nullptr;
  if (!in_place_ || FAILED(in_place_->GetWindow(&window))) return nullptr;
  return window;
}

void ActiveXBrowser::Navigate(std::u16string_view url) {
  const Bstr address(url);
  // Flags, target frame, post data and headers: all empty.
  CheckHr(browser_->Navigate(address.Get(), nullptr, nullptr, nullptr, nullptr), "IWebBrowser2::Navigate");
}

void ActiveXBrowser::Stop() { CheckHr(browser_->Stop(), "IWebBrowser2::Stop"); }

void ActiveXBrowser::Refresh() { CheckHr(browser_->Refresh(), "IWebBrowser2::Refresh"); }

ComPtr<IDispatch> ActiveXBrowser::Document() {
  ComPtr<IDispatch> document;
  CheckHr(browser_->get_Document(document.Out()), "IWebBrowser2::get_Document");
  return document;
}

ComPtr<IDispatch> ActiveXBrowser::Application() {
  ComPtr<IDispatch> application;
  CheckHr(browser_->get_Application(application.Out()), "IWebBrowser2::get_Application");
  return application;
}

std::u16string ActiveXBrowser::LocationURL() {
  Bstr url;
  CheckHr(browser_->get_LocationURL(url.Out()), "IWebBrowser2::get_LocationURL");
  return url.Text();
}

bool ActiveXBrowser::Busy() {
  VARIANT_BOOL busy = VARIANT_FALSE;
  CheckHr(browser_->get_Busy(&busy), "IWebBrowser2::get_Busy");
  return busy != VARIANT_FALSE;
}

}  // namespace quorvel::tk::win32
