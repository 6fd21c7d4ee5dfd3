#pragma once
// A web view on WebKitGTK, as the launcher's web view peer drives it. The
// navigation rules are the launcher's: every navigation, new window and
// failed load goes to the host, and the view loads, stops and shows what it
// is told.
//
// Implemented:
//  [x] a click on a link whose scheme WebKit does not load is taken from
//      the page (in every frame) and handed over exactly as written;
//  [x] every navigation of the page and its frames, and every request for
//      a new window, asked of the host first; no new window is ever opened;
//  [x] the launcher's error page for a failed load of the page, for the
//      engine's own refusals too (a blocked port, a response it cannot
//      show), shown with no navigation event of its own;
//  [x] the page reloaded after its web process died (three times a minute
//      at most).
// Engine quirks handled here:
//  [~] a blank page asked for while a page loads stops that page at once
//      and loads from the main loop: the shared web process takes the
//      other view's page first;
//  [~] a view mapped with a navigation stays out of sight (its dark host
//      shows) until the page has a document: GTK's first draw would
//      otherwise wait half a second for the web process.
#include <string>

#include <webkit2/webkit2.h>

#include "platform/gtk/owners.h"
#include "platform/gtk/web_engine_module.h"
#include "toolkit/life_token.h"

namespace quorvel::tk::gtk {

class WebKitView : public engine::View {
 public:
  explicit WebKitView(engine::ViewHost& host);
  ~WebKitView() override;

  GtkWidget* Widget() override { return GTK_WIDGET(view_.get()); }
  void Navigate(const std::string& url) override;
  void Stop() override;
  void Refresh() override;
  void ShowErrorPage(const std::string& html) override;
  bool HasDocument() override;
  bool IsHtmlDocument() override;
  void RunScript(const std::string& script) override;
  std::string Title() override { return title_; }
  std::string LocationURL() override;
  bool Busy() override;

 private:
  using Ref = LifeToken<WebKitView>::Ref;
  void LoadBlankSoon();
  // The load of asked_uri_ ended in WebKit's blank page: it failed.
  void ReportRefusedLoad();
  void HoldOutOfSight();
  void ShowAgain();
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
  GObjectRef<WebKitUserContentManager> content_;
  GObjectRef<WebKitWebView> view_;
  std::string title_;
  std::string shown_uri_;  // the page last committed, for a reload after a crash
  std::string asked_uri_;  // the address of the load under way
  unsigned loads_started_ = 0;
  bool blank_soon_ = false;  // a blank page is to load from the main loop
  // The load under way is the launcher's error page, or the failed load
  // whose end is still to come: neither is a navigation the host sees.
  bool error_page_loading_ = false;
  bool failed_load_ending_ = false;
  bool showing_error_page_ = false;   // the page committed last is the error page
  bool refused_load_ending_ = false;  // WebKit's blank page in place of a refused one
  // The page's response that WebKit cannot show (and that the policy
  // decision turned away): its failure is a failure the player sees.
  std::string unshowable_uri_;
  // The view has been drawn since it was last mapped; while it is held out
  // of sight for a page that has no document yet.
  bool drawn_since_map_ = false;
  bool out_of_sight_ = false;
  gint64 crash_window_start_ = 0;
  int crash_reloads_ = 0;
  LifeToken<WebKitView> alive_{this};
};

}  // namespace quorvel::tk::gtk
