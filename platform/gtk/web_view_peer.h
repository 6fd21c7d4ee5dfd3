#pragma once
// The web view on GTK. Its window is a host container (the WebBrowser's
// Handle()) that paints the artwork's dark colour and later holds the
// engine's view, whose events carry the page's handle: an event in the page
// is inside the web view, one addressed to the host itself is not.
//
// The engine (WebKit, in a module of its own) is opened only after the
// first window has painted; until then it has no document. The navigation
// rules, those for calls made before the engine exists among them, are the
// toolkit's policy: the peer hands it the engine view's events and carries
// out its decisions on the view.
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/gtk/owners.h"
#include "platform/gtk/surface.h"
#include "platform/gtk/web_engine_loader.h"
#include "platform/gtk/web_engine_module.h"
#include "toolkit/life_token.h"
#include "toolkit/navigation_policy.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {

class GtkWebViewPeer : public web::WebViewPeer,
                       public Focusable,
                       private engine::ViewHost,
                       private EngineWaiter,
                       private web::NavigationEngine {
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
  GtkWidget* FocusTarget() override;

  // The engine's view widget (a WebKitWebView), null until the engine is open.
  GtkWidget* EngineWidget() const;
  // The host container the engine's view is placed in.
  GtkWidget* Host() const { return host_.get(); }
  // Runs `script` in the page's main world; its result is not looked at.
  void RunScript(const std::string& script);
  std::u16string Title() const;

  // What a document holds on to: null once the peer is gone.
  using Ref = LifeToken<GtkWebViewPeer>::Ref;

 private:
  void EngineReady(const engine::Module* module) override;
  bool AwaitingFrame() const override { return gtk_widget_get_mapped(host_.get()) && !drawn_; }
  // --- engine::ViewHost ---
  bool AllowNavigation(const std::string& url) override;
  void NewWindow(const std::string& url) override;
  void LoadFailed(const std::string& url, engine::LoadFailure failure) override;
  void NavigateComplete(const std::string& url) override;
  void DocumentComplete(const std::string& url) override;
  std::string PageSchemes() override;
  void DebugLine(const std::string& line) override;
  // --- web::NavigationEngine ---
  void Load(std::u16string_view url) override;
  void StopLoading() override;
  void Reload() override;
  void ShowErrorPage(std::u16string_view failed_url, const std::string& html) override;
  std::u16string ShownAddress() override;
  bool Loading() override;
  web::FrameHold PageFrame() override;

  void FitView();
  static gboolean OnHostDraw(GtkWidget*, cairo_t* cr, gpointer self);

  web::WebBrowser& browser_;
  OwnedWidget host_;
  std::unique_ptr<engine::View> view_;
  web::NavigationPolicy policy_;
  bool drawn_ = false;  // the host has painted at least once
  LifeToken<GtkWebViewPeer> alive_{this};
};

}  // namespace quorvel::tk::gtk
