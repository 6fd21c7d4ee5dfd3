#pragma once
// The web view on WebKitGTK. Its window is a host container (the
// WebBrowser's Handle()) holding the WebKitWebView, whose events carry the
// page's handle: an event in the page is inside the web view, one addressed
// to the host itself is not.
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/surface.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {

class GtkWebViewPeer : public web::WebViewPeer, public Focusable {
 public:
  explicit GtkWebViewPeer(web::WebBrowser& browser);
  ~GtkWebViewPeer() override;

  void Changed(Change change) override;
  void Navigate(std::u16string_view url) override;
  void Stop() override;
  void Refresh() override;
  std::shared_ptr<web::Document> GetDocument() override;
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override;
  std::u16string LocationURL() override;
  bool Busy() override;
  GtkWidget* FocusTarget() override { return GTK_WIDGET(view_); }

  WebKitWebView* View() const { return view_; }
  // Runs `script` in the page's main world; its result is not looked at.
  void RunScript(const std::string& script);
  // The page's title as last reported (empty while it has none).
  const std::u16string& Title() const { return title_; }

  // What a document or an asynchronous reply holds on to: null once the
  // peer is gone.
  using Token = std::shared_ptr<GtkWebViewPeer*>;
  const Token& GetToken() const { return token_; }

 private:
  // Fires navigate-complete for an address WebKit does not load, exactly as given.
  void ReportExternalNavigation(const std::string& url);
  void FitView();
  void AfterDocumentComplete();
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void OnLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

  web::WebBrowser& browser_;
  GtkWidget* host_;
  WebKitUserContentManager* content_;
  WebKitWebView* view_;
  Token token_;
  std::u16string title_;
  std::string shown_uri_;  // the page last committed, for a reload after a crash
  // A blank page asked for and not yet committed, and the address asked for
  // after it: that one waits until the blank page has completed (and been
  // written to), as a later load would otherwise be cancelled by the writing.
  bool blank_in_flight_ = false;
  std::string after_blank_;
  void LoadAfterBlank();
  gint64 crash_window_start_ = 0;
  int crash_reloads_ = 0;
};

// True for the schemes WebKit loads itself; anything else ("client:") is the
// launcher's business and is reported, not loaded.
bool IsEngineScheme(std::string_view url);

}  // namespace quorvel::tk::gtk
