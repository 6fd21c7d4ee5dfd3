#pragma once
// The headless web view: the navigation policy of every web view over an
// engine in memory. Navigations complete, fail or open windows when a test
// says so, with the address the test gives, into a tiny in-memory document
// that records the scripts run in it, its body style and its title.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/life_token.h"
#include "toolkit/messages.h"
#include "toolkit/navigation_policy.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::headless {

class HeadlessDocument : public web::Document,
                         public web::HtmlDocument,
                         public web::HtmlWindow,
                         public std::enable_shared_from_this<HeadlessDocument> {
 public:
  enum class Shape { Html, NotHtml, NoWindow, NoBody };
  Shape shape = Shape::Html;
  std::u16string title;
  std::u16string written;                               // what document.write added
  std::map<std::u16string, std::u16string> body_style;  // body style properties set by scripts
  std::vector<std::u16string> scripts;                  // every script run, in order
  bool border_width_cleared = false;

  std::shared_ptr<web::HtmlDocument> AsHtml() override;
  std::shared_ptr<web::HtmlWindow> ParentWindow() override;
  bool HasBodyStyle() override { return shape != Shape::NoBody; }
  void ClearBodyBorderWidth() override { border_width_cleared = true; }
  std::u16string Title() override { return title; }
  void ExecScript(std::u16string_view code, std::u16string_view language) override;
};

// The view runs the navigation policy that every engine runs; its engine
// is in memory and does what a test says.
class HeadlessWebView : public web::WebViewPeer, private web::NavigationEngine {
 public:
  // `engine_now`: false for a view whose engine exists only once the test
  // calls StartEngine (as the real ones start after the first paint).
  explicit HeadlessWebView(web::WebBrowser& owner, bool engine_now = true);

  void Navigate(std::u16string_view url) override;
  void Stop() override;
  void Refresh() override;
  std::shared_ptr<web::Document> GetDocument() override;
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override;
  std::u16string LocationURL() override { return policy_.LocationURL(); }
  bool Busy() override { return policy_.Busy(); }

  // --- what a test does and reads ---
  // Completes a navigation of the page: the address becomes `url`, a new
  // document with `title` replaces the old one, and the view raises
  // navigate-complete, then document-complete.
  void Complete(const std::u16string& url, const std::u16string& title = u"");
  // A frame inside the page completed: both events, for another frame.
  void CompleteFrame(const std::u16string& url);
  // The page (or a frame in it, `in_frame`) navigates to `url` as a link,
  // a script or a redirect makes it: true when the engine may load it (the
  // page's load is then under way).
  bool FollowLink(const std::u16string& url, bool in_frame = false);
  // The page asks for a new window on `url`.
  void OpenNewWindow(const std::u16string& url);
  // The page's navigation to `url` failed: true when the engine's own page
  // is cancelled.
  bool Fail(const std::u16string& url, web::NavigationFailure failure);
  // The engine exists from now on (for a view made with `engine_now` false).
  void StartEngine() { policy_.Attach(*this); }
  void SetBusy(bool busy) { busy_ = busy; }
  // Makes the next documents lack pieces (none at all when `present` is false).
  void SetDocumentShape(HeadlessDocument::Shape shape, bool present = true);
  void SetHasActiveObject(bool has) { has_active_object_ = has; }

  // What the windows asked of the view.
  const std::vector<std::u16string>& Navigations() const { return navigations_; }
  int Stops() const { return stops_; }
  int Refreshes() const { return refreshes_; }
  // What the policy asked of the engine.
  const std::vector<std::u16string>& EngineLoads() const { return engine_loads_; }
  // The page's load the engine has under way (asked for, or a link
  // followed, and neither completed, failed, stopped nor replaced by the
  // error page yet), or nothing.
  const std::optional<std::u16string>& LoadUnderWay() const { return under_way_; }
  int EngineStops() const { return engine_stops_; }
  int EngineReloads() const { return engine_reloads_; }
  // The error page on show (a whole document), or empty.
  const std::string& ErrorPage() const { return error_page_; }
  HeadlessDocument* Doc() const { return document_.get(); }
  // Keys the page received through the dialog step, and those offered to
  // the active object's accelerators.
  std::vector<std::uintptr_t> keys_received;
  std::vector<std::uintptr_t> accelerator_keys;
  int application_reads = 0;
  // Called at each Navigate, so a test can look at the windows at that moment.
  std::function<void(const std::u16string& url)> on_navigate;
  std::vector<std::uint32_t> mouse_received;

 private:
  class ActiveObject;
  // --- web::NavigationEngine ---
  void Load(std::u16string_view url) override;
  void StopLoading() override;
  void Reload() override;
  void ShowErrorPage(std::u16string_view failed_url, const std::string& html) override;
  std::u16string ShownAddress() override { return location_; }
  bool Loading() override { return busy_; }
  web::FrameHold PageFrame() override;

  web::NavigationPolicy policy_;
  std::u16string location_;
  bool busy_ = false;
  std::optional<std::u16string> under_way_;
  std::vector<std::u16string> navigations_;
  int stops_ = 0;
  int refreshes_ = 0;
  std::vector<std::u16string> engine_loads_;
  int engine_stops_ = 0;
  int engine_reloads_ = 0;
  std::string error_page_;
  std::shared_ptr<HeadlessDocument> document_ = std::make_shared<HeadlessDocument>();
  HeadlessDocument::Shape shape_ = HeadlessDocument::Shape::Html;
  bool document_present_ = true;
  bool has_active_object_ = true;
  std::shared_ptr<ActiveObject> active_object_;
  LifeToken<HeadlessWebView> alive_{this};  // a handler may end the view
};

}  // namespace quorvel::tk::headless
