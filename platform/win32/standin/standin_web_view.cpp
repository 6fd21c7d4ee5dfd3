#include "platform/win32/standin/standin_web_view.h"

#include "common/ansi_text.h"
#include "toolkit/address_kind.h"
#include "toolkit/backend.h"

#include "platform/win32/gdi_handles.h"
#include "platform/win32/standin/page_fetch.h"
#include "platform/win32/web_view_factory.h"
#include "platform/win32/window_handles.h"
#include <wininet.h>

namespace quorvel::tk::win32 {

// The one engine of the build that links this file.
std::unique_ptr<web::WebViewPeer> MakeWebViewPeer(web::WebBrowser& browser) {
  return std::make_unique<standin::StandInWebView>(browser);
}

namespace standin {
namespace {

constexpr wchar_t kPageClass[] = L"QuorvelStandInPage";
constexpr char16_t kBlank[] = u"about:blank";
constexpr int kMostRedirects = 10;
const int kPageFrame = 0;

web::NavigationFailure FailureOf(long error) {
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_TIMEOUT: return web::NavigationFailure::NoNetwork;
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_CONNECTION_ABORTED: return web::NavigationFailure::Refused;
    default: return web::NavigationFailure::Other;
  }
}

}  // namespace

// The page's document: its title; scripts are taken and not run.
class StandInWebView::Document : public web::Document,
                                 public web::HtmlDocument,
                                 public web::HtmlWindow,
                                 public std::enable_shared_from_this<Document> {
 public:
  explicit Document(std::u16string title) : title_(std::move(title)) {}
  std::shared_ptr<web::HtmlDocument> AsHtml() override { return shared_from_this(); }
  std::shared_ptr<web::HtmlWindow> ParentWindow() override { return shared_from_this(); }
  bool HasBodyStyle() override { return true; }
  void ClearBodyBorderWidth() override {}
  std::u16string Title() override { return title_; }
  void ExecScript(std::u16string_view, std::u16string_view) override {}

 private:
  std::u16string title_;
};

StandInWebView::StandInWebView(web::WebBrowser& browser)
    : Win32WebViewPeerBase(browser), policy_(browser), page_(*this) {
  page_.Create(Host());
  TagWindow(page_.Hwnd(), browser.PageHandle());
  FitToHost();
  policy_.Attach(*this);
  CurrentBackend().OutputDebugLine(u"stand-in web engine (test build)");
}

StandInWebView::~StandInWebView() {
  alive_.End();
  policy_.Detach();
  UntagWindow(page_.Hwnd());
}

void StandInWebView::PageWindow::Create(HWND host) {
  RegisterWindowClass(kPageClass, 0);
  CreateNative(kPageClass, 0, WS_CHILD | WS_VISIBLE, host, 0, 0, 0, 0);
}

std::optional<LRESULT> StandInWebView::PageWindow::HandleMessage(UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Hwnd(), &ps);
      view_.Paint(dc);
      EndPaint(Hwnd(), &ps);
      return 0;
    }
    case WM_LBUTTONUP: view_.Click(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))); return 0;
    default: return std::nullopt;
  }
}

void StandInWebView::HostResized(int width, int height) { MoveWindow(page_.Hwnd(), 0, 0, width, height, TRUE); }

std::shared_ptr<web::Document> StandInWebView::GetDocument() { return document_; }

web::FrameHold StandInWebView::PageFrame() { return web::FrameHold(std::shared_ptr<void>(), &kPageFrame); }

// --- the engine ---

void StandInWebView::Load(std::u16string_view url) {
  const unsigned serial = ++serial_;
  loading_ = true;
  redirects_ = 0;
  // From the message loop, as the control completes a page after Navigate
  // has returned.
  CurrentBackend().PostToUiThread([alive = alive_.ref(), url = std::u16string(url), serial] {
    if (StandInWebView* self = alive.get(); self != nullptr && self->serial_ == serial) self->Fetch(url, serial);
  });
}

void StandInWebView::StopLoading() {
  ++serial_;
  loading_ = false;
}

void StandInWebView::Reload() {
  if (!location_.empty()) Load(location_);
}

void StandInWebView::Fetch(std::u16string url, unsigned serial) {
  if (url == kBlank || !web::IsBrowserAddress(url)) {
    // A blank page, and whatever else the engine would load without a
    // server, complete at once and empty.
    Complete(url, {});
    return;
  }
  const Fetched fetched = standin::Fetch(url);
  if (serial_ != serial) return;  // stopped or replaced meanwhile
  switch (fetched.outcome) {
    case Fetched::Outcome::Redirect: {
      const std::u16string target = Resolve(url, fetched.location);
      if (web::IsBrowserAddress(target)) {
        // The control follows a web redirect by itself; the page completes
        // under the address it ends at.
        if (++redirects_ <= kMostRedirects) Fetch(target, serial);
        return;
      }
      // Anything else fails as an unknown protocol, under its own address.
      loading_ = false;
      policy_.PageFailed(target, web::NavigationFailure::Other);
      return;
    }
    case Fetched::Outcome::Failed:
      loading_ = false;
      policy_.PageFailed(url, FailureOf(fetched.status));
      return;
    case Fetched::Outcome::Page:
      if (fetched.status >= 400 &&
          policy_.PageFailed(url, web::NavigationFailure::ServerPage) == web::FailureOutcome::Handled)
        return;
      Complete(url, ReadPage(fetched.body));
      return;
  }
}

void StandInWebView::Complete(const std::u16string& url, PageText page) {
  loading_ = false;
  location_ = url;
  document_ = std::make_shared<Document>(page.title);
  Show(std::move(page));
  const auto alive = alive_.ref();  // the windows' handlers may end this view
  policy_.NavigateComplete(&kPageFrame, true, url);
  if (alive) policy_.DocumentComplete(&kPageFrame, true, url);
}

void StandInWebView::ShowErrorPage(std::u16string_view, const std::string& html) {
  loading_ = false;
  PageText page = ReadPage(FromUtf8(html));
  document_ = std::make_shared<Document>(page.title);
  Show(std::move(page));
}

void StandInWebView::Show(PageText page) {
  shown_ = std::move(page);
  InvalidateRect(page_.Hwnd(), nullptr, TRUE);
}

void StandInWebView::Paint(HDC dc) {
  RECT r;
  GetClientRect(page_.Hwnd(), &r);
  GdiObject<HBRUSH> background(CreateSolidBrush(kWebViewBackground));
  FillRect(dc, &r, background.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xe8, 0xd9, 0xb0));
  const std::wstring title = Wide(shown_.title);
  TextOutW(dc, kLinkLeft, 20, title.c_str(), static_cast<int>(title.size()));
  SetTextColor(dc, RGB(0xcc, 0xcc, 0xcc));
  for (size_t i = 0; i < shown_.links.size(); ++i) {
    const PageLink& link = shown_.links[i];
    const std::wstring line = Wide(u"\u203a " + (link.text.empty() ? link.href : link.text));
    TextOutW(dc, kLinkLeft, LinkTop(i) + 4, line.c_str(), static_cast<int>(line.size()));
  }
}

void StandInWebView::Click(int x, int y) {
  if (x < kLinkLeft) return;
  for (size_t i = 0; i < shown_.links.size(); ++i) {
    if (y < LinkTop(i) || y >= LinkTop(i) + kLinkHeight) continue;
    const PageLink link = shown_.links[i];
    const std::u16string url = Resolve(location_, link.href);
    // As the control does: a new window is asked for, or the navigation is
    // offered to its BeforeNavigate2 and made when let through.
    if (link.new_window)
      policy_.NewWindow(url);
    else if (policy_.AllowNavigation(url, PageFrame()))
      Load(url);
    return;
  }
}

}  // namespace standin
}  // namespace quorvel::tk::win32
