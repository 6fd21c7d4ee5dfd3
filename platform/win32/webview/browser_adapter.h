#pragma once
// The web view's behaviour on the WebBrowser control, apart from its window:
// the interface's operations on the control, and the control's events
// turned into the interface's events.
//
// Implemented:
//  [x] Navigate, Stop, Refresh, Document, Application, LocationURL, Busy;
//      navigations asked for before the control exists wait in order;
//  [x] NavigateComplete2 and DocumentComplete, for the page and each frame,
//      in the order the control raises them;
//  [x] an address the control does not load itself ("client:") is
//      cancelled and reported as a completed navigation, exactly as given;
//  [x] new-window requests open in this view (or are reported, as above);
//  [x] a failed main-frame navigation shows the launcher's error page with
//      a retry; its own loading raises no event, and while it shows, the
//      address is the failed one and a reload tries that address again.
// Approximated:
//  [~] a frame's failure is left to the control's own page in that frame.
#include <functional>
#include <memory>
#include <string>

#include "toolkit/navigation_error_page.h"
#include "toolkit/web_browser.h"

#include "platform/win32/windows_api.h"
#include <oaidl.h>

#include "platform/win32/webview/browser_control.h"
#include "platform/win32/webview/navigation_queue.h"

namespace quorvel::tk::win32 {

class BrowserAdapter : public web::WebViewPeer {
 public:
  explicit BrowserAdapter(web::WebBrowser& browser);
  ~BrowserAdapter() override;

  // The control exists now: what was asked for before runs, in order.
  void Attach(BrowserControl& control);
  // The control is going away; the view is empty from here on.
  void Detach();
  bool Attached() const { return control_ != nullptr; }

  // The native window of a layer handle, for the key messages handed to the
  // control's accelerators.
  void SetNativeWindowLookup(std::function<HWND(WindowHandle)> lookup) { native_window_ = std::move(lookup); }

  // One DWebBrowserEvents2 event, as the sink receives it.
  void OnBrowserEvent(DISPID id, DISPPARAMS& params);

  // --- web::WebViewPeer ---
  void Navigate(std::u16string_view url) override;
  void Stop() override;
  void Refresh() override;
  std::shared_ptr<web::Document> GetDocument() override;
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override;
  std::u16string LocationURL() override;
  bool Busy() override;

  // The address whose failure the error page is showing (or loading), or empty.
  const std::u16string& FailedAddress() const { return error_.failed_url; }
  // Called after each navigate-complete and document-complete the windows
  // saw (the control's inner windows may have just appeared).
  void SetAfterPageEvent(std::function<void()> step) { after_page_event_ = std::move(step); }

  // What a deferred step holds: null once the adapter is gone.
  using Token = std::shared_ptr<BrowserAdapter*>;

 private:
  struct ErrorPage {
    enum class Stage { None, Loading, Shown };
    Stage stage = Stage::None;
    std::u16string failed_url;
    web::NavigationFailure failure = web::NavigationFailure::Other;
  };

  bool IsPage(IDispatch* frame) const;
  web::FrameRef FrameOf(IDispatch* frame) const;
  void BeforeNavigate(DISPPARAMS& params);
  void NavigateComplete(DISPPARAMS& params);
  void DocumentComplete(DISPPARAMS& params);
  void NavigateError(DISPPARAMS& params);
  void NewWindow(DISPPARAMS& params);
  // Raises navigate-complete for `url` from the message loop, never inside
  // the control's event (the windows' handler may navigate this view).
  void ReportLater(web::FrameRef frame, std::u16string url);
  void Later(std::function<void(BrowserAdapter&)> step);
  void StartErrorPage(std::u16string url, long status);

  web::WebBrowser& browser_;
  BrowserControl* control_ = nullptr;
  NavigationQueue queue_;
  ErrorPage error_;
  // A blank page asked for and not yet completed: a stop now must not keep
  // the page before it.
  bool blank_pending_ = false;
  std::function<HWND(WindowHandle)> native_window_;
  std::function<void()> after_page_event_;
  Token token_;
};

// True for the addresses the control loads itself; anything else ("client:")
// is the launcher's business and is reported, not loaded.
bool IsControlScheme(std::u16string_view url);

// What a NavigateError status code means for the player.
web::NavigationFailure FailureOfStatus(long status);

}  // namespace quorvel::tk::win32
