#pragma once
// The web view's behaviour on the WebBrowser control, apart from its window:
// the interface's operations on the control, and the control's events
// turned into the navigation policy's inputs (toolkit/navigation_policy.h),
// whose rules decide; this adapter keeps none of its own.
//
// Implemented:
//  [x] Navigate, Stop, Refresh, Document, Application, LocationURL, Busy;
//  [x] NavigateComplete2 and DocumentComplete, for the page and each frame,
//      in the order the control raises them;
//  [x] BeforeNavigate2 asks the policy, and is cancelled for what the
//      control must not load (a launcher link, another program's, a refused
//      one); NewWindow3 is always cancelled and handed to the policy;
//  [x] NavigateError of the page: cancelled when the policy shows the
//      launcher's error page or routes the address (a server's redirect to
//      a launcher link reaches the control with no BeforeNavigate2); an
//      HTTP status is the server's answer, whose page the control shows;
//  [x] the error page is written into a blank document, whose loading the
//      windows never see.
// Approximated:
//  [~] a frame's failure is left to the control's own page in that frame;
//  [~] a server's error page with too small a body is replaced by the
//      control's own "friendly" page (its rule, not ours).
#include <functional>
#include <memory>
#include <string>

#include "toolkit/life_token.h"
#include "toolkit/navigation_policy.h"
#include "toolkit/web_browser.h"

#include "platform/win32/windows_api.h"
#include <oaidl.h>

#include "platform/win32/webview/browser_control.h"

namespace quorvel::tk::win32 {

class BrowserAdapter : public web::WebViewPeer, private web::NavigationEngine {
 public:
  explicit BrowserAdapter(web::WebBrowser& browser);
  ~BrowserAdapter() override;

  // The control exists now: what was asked for before is made.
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
  void Navigate(std::u16string_view url) override { policy_.Navigate(url); }
  void Stop() override { policy_.Stop(); }
  void Refresh() override { policy_.Refresh(); }
  std::shared_ptr<web::Document> GetDocument() override;
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override;
  std::u16string LocationURL() override { return policy_.LocationURL(); }
  bool Busy() override { return policy_.Busy(); }

  // The address whose failure the error page is showing (or loading), or empty.
  const std::u16string& FailedAddress() const { return policy_.FailedAddress(); }
  // Called after each navigate-complete and document-complete the windows
  // saw (the control's inner windows may have just appeared).
  void SetAfterPageEvent(std::function<void()> step) { after_page_event_ = std::move(step); }

 private:
  // The launcher's error page, on its way into a blank document.
  struct ErrorPage {
    enum class Stage { None, Loading, Shown };
    Stage stage = Stage::None;
    std::u16string html;
  };

  // --- web::NavigationEngine ---
  void Load(std::u16string_view url) override;
  void StopLoading() override;
  void Reload() override;
  void ShowErrorPage(std::u16string_view failed_url, const std::string& html) override;
  std::u16string ShownAddress() override;
  bool Loading() override;
  web::FrameHold PageFrame() override { return HoldFrame(nullptr); }

  bool IsPage(IDispatch* frame) const;
  // The frame's COM identity, for an event raised at once.
  web::FrameRef FrameOf(IDispatch* frame) const;
  // The same, with a reference held for as long as a report keeps it: a
  // later frame may be given the address of one that is gone.
  web::FrameHold HoldFrame(IDispatch* frame) const;
  // The error page's own blank document, which the windows never see.
  bool IsErrorPageBlank(IDispatch* frame, const std::u16string& url) const;
  void BeforeNavigate(DISPPARAMS& params);
  // NavigateComplete2 (or DocumentComplete) of the page or a frame.
  void PageEvent(DISPPARAMS& params, bool document_complete);
  void NavigateError(DISPPARAMS& params);
  void NewWindow(DISPPARAMS& params);

  web::WebBrowser& browser_;
  BrowserControl* control_ = nullptr;
  web::NavigationPolicy policy_;
  ErrorPage error_;
  std::function<HWND(WindowHandle)> native_window_;
  std::function<void()> after_page_event_;
  LifeToken<BrowserAdapter> alive_{this};
};

// What a NavigateError status code means for the player: an HTTP status is
// the server's own answer (ServerPage); the rest say why no page came.
web::NavigationFailure FailureOfStatus(long status);

}  // namespace quorvel::tk::win32
