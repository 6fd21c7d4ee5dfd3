#pragma once
// A web view on WebKitGTK, as the launcher's web view peer drives it: the
// launcher's links reported instead of loaded, a blank page that what was
// asked for after it waits for, a page reloaded after its web process died,
// the launcher's own page in place of WebKit's for a failed load, and a view
// kept out of sight while a page asked for as its window appears has no
// document yet.
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "platform/gtk/web_engine_module.h"

namespace quorvel::tk::gtk {

class WebKitView : public engine::View {
 public:
  explicit WebKitView(engine::ViewHost& host);
  ~WebKitView() override;

  GtkWidget* Widget() override { return GTK_WIDGET(view_); }
  void Navigate(const std::string& url) override;
  void Stop() override;
  void Refresh() override;
  bool HasDocument() override;
  bool IsHtmlDocument() override;
  void RunScript(const std::string& script) override;
  std::string Title() override { return title_; }
  std::string LocationURL() override;
  bool Busy() override;

  // What an asynchronous reply holds on to: null once the view is gone.
  using Token = std::shared_ptr<WebKitView*>;

 private:
  // Fires navigate-complete for an address WebKit does not load, exactly as given.
  void ReportExternalNavigation(const std::string& url);
  void LoadBlankSoon();
  void LoadAfterBlank();
  // Keeps the view unmapped (its dark host shows) until the page asked for
  // has a document; see Navigate.
  void HoldOutOfSight();
  void ShowAgain();
  void ShowErrorPage(const std::string& url, const GError* error);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void OnLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void OnDocumentMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static void OnMap(GtkWidget*, gpointer self);
  static gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer self);

  engine::ViewHost& host_;
  WebKitUserContentManager* content_;
  WebKitWebView* view_;
  Token token_;
  std::string title_;
  std::string shown_uri_;  // the page last committed, for a reload after a crash
  // A blank page asked for and not yet committed, and the address asked for
  // after it: that one waits until the blank page has completed (and been
  // written to), as a later load would otherwise be cancelled by the writing.
  bool blank_in_flight_ = false;
  std::string after_blank_;
  // The load under way is the launcher's error page, or the failed load
  // whose end is still to come: neither is a navigation the windows see.
  bool error_page_loading_ = false;
  bool failed_load_ending_ = false;
  bool showing_error_page_ = false;  // the page committed last is the error page
  // The view has been drawn since it was last mapped; while it is held out
  // of sight for a page that has no document yet.
  bool drawn_since_map_ = false;
  bool out_of_sight_ = false;
  gint64 crash_window_start_ = 0;
  int crash_reloads_ = 0;
};

// True for the schemes WebKit loads itself; anything else ("client:") is the
// launcher's business and is reported, not loaded.
bool IsEngineScheme(std::string_view url);

}  // namespace quorvel::tk::gtk
