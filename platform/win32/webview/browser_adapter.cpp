#include "platform/win32/webview/browser_adapter.h"

#include <exdispid.h>
#include <oleidl.h>

#include "common/ansi_text.h"
#include "platform/win32/webview/active_object.h"
#include "platform/win32/webview/event_args.h"
#include "platform/win32/webview/mshtml_document.h"
#include "toolkit/backend.h"
#include "toolkit/exception.h"

namespace quorvel::tk::win32 {

namespace {

constexpr char16_t kBlank[] = u"about:blank";

// Argument places in the events' declarations.
namespace before_navigate2 {
enum { kFrame = 0, kUrl = 1, kCancel = 6 };
}
namespace navigate_complete2 {
enum { kFrame = 0, kUrl = 1 };
}
namespace navigate_error {
enum { kFrame = 0, kUrl = 1, kStatus = 3, kCancel = 4 };
}
namespace new_window3 {
enum { kCancel = 1, kUrl = 4 };
}

std::u16string Scheme(std::u16string_view url) {
  const auto colon = url.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) return {};
  std::u16string scheme(url.substr(0, colon));
  for (char16_t& c : scheme) {
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!alnum && c != u'+' && c != u'-' && c != u'.') return {};
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return scheme;
}

}  // namespace

bool IsControlScheme(std::u16string_view url) {
  const std::u16string s = Scheme(url);
  // res: is where the control keeps its own pages.
  return s == u"http" || s == u"https" || s == u"about" || s == u"file" || s == u"javascript" || s == u"res";
}

web::NavigationFailure FailureOfStatus(long status) {
  switch (static_cast<unsigned long>(status)) {
    case 0x800C0003UL:  // INET_E_NO_SESSION
    case 0x800C0005UL:  // INET_E_RESOURCE_NOT_FOUND: the host did not resolve
    case 0x800C000BUL:  // INET_E_CONNECTION_TIMEOUT
      return web::NavigationFailure::NoNetwork;
    case 0x800C0004UL:  // INET_E_CANNOT_CONNECT
    case 0x800C0008UL:  // INET_E_DOWNLOAD_FAILURE: the connection broke
      return web::NavigationFailure::Refused;
    case 0x800C0006UL:  // INET_E_OBJECT_NOT_FOUND
    case 404:
    case 410: return web::NavigationFailure::NotFound;
    default: return web::NavigationFailure::Other;
  }
}

BrowserAdapter::BrowserAdapter(web::WebBrowser& browser)
    : browser_(browser), token_(std::make_shared<BrowserAdapter*>(this)) {}

BrowserAdapter::~BrowserAdapter() { *token_ = nullptr; }

void BrowserAdapter::Attach(BrowserControl& control) {
  control_ = &control;
  for (auto& url : queue_.Take()) Navigate(url);
}

void BrowserAdapter::Detach() { control_ = nullptr; }

// --- operations ---

void BrowserAdapter::Navigate(std::u16string_view url) {
  if (url.empty()) return;
  if (!control_) {
    queue_.Add(std::u16string(url));
    return;
  }
  error_ = {};
  if (!IsControlScheme(url)) {
    // Not a page: it completes as a navigation, later, as a link would.
    ReportLater(FrameOf(nullptr), std::u16string(url));
    return;
  }
  blank_pending_ = url == kBlank;
  control_->Navigate(url);
}

void BrowserAdapter::Stop() {
  if (!control_) {
    queue_.Stop();
    return;
  }
  if (blank_pending_) return;  // the blank page ends everything before it
  error_ = {};
  control_->Stop();
}

void BrowserAdapter::Refresh() {
  if (!control_) return;
  // A reload of the error page tries the failed address again.
  if (error_.stage != ErrorPage::Stage::None) {
    const std::u16string retry = error_.failed_url;
    Navigate(retry);
    return;
  }
  control_->Refresh();
}

std::shared_ptr<web::Document> BrowserAdapter::GetDocument() {
  if (!control_) return nullptr;
  return WrapDocument(control_->Document());
}

std::shared_ptr<web::InPlaceActiveObject> BrowserAdapter::GetApplication() {
  if (!control_) return nullptr;
  auto object = control_->Application().As<IOleInPlaceActiveObject>();
  if (!object) return nullptr;
  return std::make_shared<ActiveObject>(std::move(object), native_window_);
}

std::u16string BrowserAdapter::LocationURL() {
  if (error_.stage != ErrorPage::Stage::None) return error_.failed_url;
  return control_ ? control_->LocationURL() : std::u16string();
}

bool BrowserAdapter::Busy() { return control_ ? control_->Busy() : !queue_.Empty(); }

// --- events ---

void BrowserAdapter::OnBrowserEvent(DISPID id, DISPPARAMS& params) {
  if (!control_) return;
  switch (id) {
    case DISPID_BEFORENAVIGATE2: BeforeNavigate(params); break;
    case DISPID_NAVIGATECOMPLETE2: NavigateComplete(params); break;
    case DISPID_DOCUMENTCOMPLETE: DocumentComplete(params); break;
    case DISPID_NAVIGATEERROR: NavigateError(params); break;
    case DISPID_NEWWINDOW3: NewWindow(params); break;
    default: break;  // progress, status text, commands: nothing to do
  }
}

bool BrowserAdapter::IsPage(IDispatch* frame) const {
  if (frame == nullptr) return false;
  const auto identity = ComPtr<IDispatch>::Borrow(frame).As<IUnknown>();
  return identity.Get() == control_->Identity();
}

web::FrameRef BrowserAdapter::FrameOf(IDispatch* frame) const {
  if (frame == nullptr) return control_ != nullptr ? control_->Identity() : nullptr;
  // Compared, never followed: the frame's COM identity names it.
  return ComPtr<IDispatch>::Borrow(frame).As<IUnknown>().Get();
}

void BrowserAdapter::BeforeNavigate(DISPPARAMS& params) {
  using namespace before_navigate2;
  const auto url = ArgText(EventArg(params, kUrl));
  if (!url || IsControlScheme(*url)) return;
  // A launcher link ("client://loadgame|..."): the control has no handler
  // for it and would show its own error page. It is reported exactly as the
  // page wrote it, and nothing is loaded.
  SetArgBool(EventArg(params, kCancel), true);
  ReportLater(FrameOf(ArgDispatch(EventArg(params, kFrame))), *url);
}

void BrowserAdapter::NavigateComplete(DISPPARAMS& params) {
  using namespace navigate_complete2;
  IDispatch* frame = ArgDispatch(EventArg(params, kFrame));
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (IsPage(frame)) {
    if (url == kBlank) blank_pending_ = false;
    // The blank page under the error page is the view's own business.
    if (error_.stage != ErrorPage::Stage::None && url == kBlank) return;
    error_ = {};
  }
  // The windows' handler may end this view: look at a copy of the token after.
  const Token alive = token_;
  browser_.FireNavigateComplete2(FrameOf(frame), url);
  if (*alive != nullptr && after_page_event_) after_page_event_();
}

void BrowserAdapter::DocumentComplete(DISPPARAMS& params) {
  using namespace navigate_complete2;
  IDispatch* frame = ArgDispatch(EventArg(params, kFrame));
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (IsPage(frame) && error_.stage != ErrorPage::Stage::None && url == kBlank) {
    if (error_.stage == ErrorPage::Stage::Loading &&
        WriteDocument(control_->Document().Get(),
                      FromUtf8(web::NavigationErrorPage(error_.failed_url, error_.failure))))
      error_.stage = ErrorPage::Stage::Shown;
    return;
  }
  // The windows' handler may end this view: look at a copy of the token after.
  const Token alive = token_;
  browser_.FireDocumentComplete(FrameOf(frame), url);
  if (*alive != nullptr && after_page_event_) after_page_event_();
}

void BrowserAdapter::NavigateError(DISPPARAMS& params) {
  using namespace navigate_error;
  if (!IsPage(ArgDispatch(EventArg(params, kFrame)))) return;
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (url == kBlank) blank_pending_ = false;
  // An about: page that fails means the control can show no page at all,
  // ours included (and ours is loaded through about:blank).
  if (Scheme(url) == u"about" || error_.stage != ErrorPage::Stage::None) return;
  SetArgBool(EventArg(params, kCancel), true);
  StartErrorPage(url, ArgLong(EventArg(params, kStatus)).value_or(0));
}

void BrowserAdapter::StartErrorPage(std::u16string url, long status) {
  error_.stage = ErrorPage::Stage::Loading;
  error_.failed_url = std::move(url);
  error_.failure = FailureOfStatus(status);
  // Out of the control's event: the page is written into a blank document
  // once that has completed.
  const std::u16string failed = error_.failed_url;
  Later([failed](BrowserAdapter& self) {
    if (!self.control_ || self.error_.stage != ErrorPage::Stage::Loading || self.error_.failed_url != failed) return;
    self.control_->Navigate(kBlank);
  });
}

void BrowserAdapter::NewWindow(DISPPARAMS& params) {
  using namespace new_window3;
  // The launcher has no browser windows of its own: the page opens here,
  // where its navigation is watched.
  SetArgBool(EventArg(params, kCancel), true);
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (url.empty()) return;
  Later([url](BrowserAdapter& self) { self.Navigate(url); });
}

void BrowserAdapter::ReportLater(web::FrameRef frame, std::u16string url) {
  Later([frame, url = std::move(url)](BrowserAdapter& self) { self.browser_.FireNavigateComplete2(frame, url); });
}

void BrowserAdapter::Later(std::function<void(BrowserAdapter&)> step) {
  CurrentBackend().PostToUiThread([token = token_, step = std::move(step)] {
    if (BrowserAdapter* self = *token) step(*self);
  });
}

}  // namespace quorvel::tk::win32
