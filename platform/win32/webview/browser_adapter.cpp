#include "platform/win32/webview/browser_adapter.h"

#include <exdispid.h>
#include <oleidl.h>

#include "common/ansi_text.h"
#include "platform/win32/webview/active_object.h"
#include "platform/win32/webview/event_args.h"
#include "platform/win32/webview/mshtml_document.h"
#include "toolkit/backend.h"
#include "toolkit/exception.h"
#include "toolkit/navigation_error_page.h"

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

}  // namespace

web::NavigationFailure FailureOfStatus(long status) {
  if (status >= 100 && status < 600) return web::NavigationFailure::ServerPage;
  switch (static_cast<unsigned long>(status)) {
    case 0x800C0003UL:  // INET_E_NO_SESSION
    case 0x800C0005UL:  // INET_E_RESOURCE_NOT_FOUND: the host did not resolve
    case 0x800C000BUL:  // INET_E_CONNECTION_TIMEOUT
      return web::NavigationFailure::NoNetwork;
    case 0x800C0004UL:  // INET_E_CANNOT_CONNECT
    case 0x800C0008UL:  // INET_E_DOWNLOAD_FAILURE: the connection broke
      return web::NavigationFailure::Refused;
    case 0x800C0006UL:  // INET_E_OBJECT_NOT_FOUND
      return web::NavigationFailure::NotFound;
    default: return web::NavigationFailure::Other;
  }
}

BrowserAdapter::BrowserAdapter(web::WebBrowser& browser) : browser_(browser), policy_(browser) {}

BrowserAdapter::~BrowserAdapter() {
  alive_.End();
  policy_.Detach();
}

void BrowserAdapter::Attach(BrowserControl& control) {
  control_ = &control;
  policy_.Attach(*this);
}

void BrowserAdapter::Detach() {
  policy_.Detach();
  control_ = nullptr;
}

// --- the policy's decisions, on the control ---

void BrowserAdapter::Load(std::u16string_view url) {
  error_ = {};
  control_->Navigate(url);
}

void BrowserAdapter::StopLoading() {
  error_ = {};
  control_->Stop();
}

void BrowserAdapter::Reload() { control_->Refresh(); }

void BrowserAdapter::ShowErrorPage(std::u16string_view, const std::string& html) {
  error_.stage = ErrorPage::Stage::Loading;
  error_.html = FromUtf8(html);
  // Out of the control's event: the page is written into a blank document
  // once that has completed.
  CurrentBackend().PostToUiThread([alive = alive_.ref()] {
    BrowserAdapter* self = alive.get();
    if (self == nullptr || self->control_ == nullptr || self->error_.stage != ErrorPage::Stage::Loading) return;
    self->control_->Navigate(kBlank);
  });
}

std::u16string BrowserAdapter::ShownAddress() { return control_->LocationURL(); }
bool BrowserAdapter::Loading() { return control_->Busy(); }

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

// --- events ---

void BrowserAdapter::OnBrowserEvent(DISPID id, DISPPARAMS& params) {
  if (!control_) return;
  switch (id) {
    case DISPID_BEFORENAVIGATE2: BeforeNavigate(params); break;
    case DISPID_NAVIGATECOMPLETE2: PageEvent(params, false); break;
    case DISPID_DOCUMENTCOMPLETE: PageEvent(params, true); break;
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
  // Compared, never followed, and only while the event is being raised:
  // the frame's COM identity names it.
  return ComPtr<IDispatch>::Borrow(frame).As<IUnknown>().Get();
}

web::FrameHold BrowserAdapter::HoldFrame(IDispatch* frame) const {
  ComPtr<IUnknown> identity = frame != nullptr      ? ComPtr<IDispatch>::Borrow(frame).As<IUnknown>()
                              : control_ != nullptr ? ComPtr<IUnknown>::Borrow(control_->Identity())
                                                    : ComPtr<IUnknown>();
  IUnknown* raw = identity.Get();
  // The reference goes with the last copy of the hold.
  auto owner = std::make_shared<ComPtr<IUnknown>>(std::move(identity));
  return web::FrameHold(owner, raw);
}

bool BrowserAdapter::IsErrorPageBlank(IDispatch* frame, const std::u16string& url) const {
  return error_.stage == ErrorPage::Stage::Loading && url == kBlank && IsPage(frame);
}

void BrowserAdapter::BeforeNavigate(DISPPARAMS& params) {
  using namespace before_navigate2;
  const auto url = ArgText(EventArg(params, kUrl));
  if (!url) return;
  IDispatch* frame = ArgDispatch(EventArg(params, kFrame));
  // A launcher link ("client://loadgame|..."), another program's or a
  // refused one: the control would show its own error page for it.
  if (!policy_.AllowNavigation(*url, HoldFrame(frame))) SetArgBool(EventArg(params, kCancel), true);
}

void BrowserAdapter::PageEvent(DISPPARAMS& params, bool document_complete) {
  using namespace navigate_complete2;  // DocumentComplete's arguments are the same
  IDispatch* frame = ArgDispatch(EventArg(params, kFrame));
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (IsErrorPageBlank(frame, url)) {
    // Ours, written once its blank document is there.
    if (document_complete && WriteDocument(control_->Document().Get(), error_.html))
      error_.stage = ErrorPage::Stage::Shown;
    return;
  }
  // The windows' handler may end this view: look at a copy of the token after.
  const auto alive = alive_.ref();
  if (document_complete)
    policy_.DocumentComplete(FrameOf(frame), IsPage(frame), url);
  else
    policy_.NavigateComplete(FrameOf(frame), IsPage(frame), url);
  if (alive && after_page_event_) after_page_event_();
}

void BrowserAdapter::NavigateError(DISPPARAMS& params) {
  using namespace navigate_error;
  IDispatch* frame = ArgDispatch(EventArg(params, kFrame));
  if (!IsPage(frame)) return;
  const std::u16string url = ArgText(EventArg(params, kUrl)).value_or(u"");
  if (IsErrorPageBlank(frame, url)) {
    // The control can show no page at all, ours included.
    error_ = {};
    return;
  }
  const long status = ArgLong(EventArg(params, kStatus)).value_or(0);
  if (policy_.PageFailed(url, FailureOfStatus(status)) == web::FailureOutcome::Handled)
    SetArgBool(EventArg(params, kCancel), true);
}

void BrowserAdapter::NewWindow(DISPPARAMS& params) {
  using namespace new_window3;
  // Never a window of the control's, and never this view in its place.
  SetArgBool(EventArg(params, kCancel), true);
  policy_.NewWindow(ArgText(EventArg(params, kUrl)).value_or(u""));
}

}  // namespace quorvel::tk::win32
