#pragma once
// The web view on GTK. Its window is a host container (the WebBrowser's
// Handle()) that paints the artwork's dark colour and later holds the
// engine's view, whose events carry the page's handle: an event in the page
// is inside the web view, one addressed to the host itself is not.
//
// The engine (WebKit, in a module of its own) is opened only after the
// first window has painted. Until then the peer keeps what the windows ask
// of it, in order, and replays it on the engine view as soon as there is
// one; it has no document, and is busy while a navigation waits.
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/surface.h"
#include "platform/gtk/web_engine_loader.h"
#include "platform/gtk/web_engine_module.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {

class GtkWebViewPeer : public web::WebViewPeer, public Focusable, private engine::ViewHost, private EngineWaiter {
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
  GtkWidget* Host() const { return host_; }
  // Runs `script` in the page's main world; its result is not looked at.
  void RunScript(const std::string& script);
  std::u16string Title() const;

  // What a document holds on to: null once the peer is gone.
  using Token = std::shared_ptr<GtkWebViewPeer*>;

 private:
  // A call made before the engine existed.
  struct Pending {
    enum class Kind { Navigate, Stop, Refresh } kind;
    std::string url;
  };

  void EngineReady(const engine::Module* module) override;
  bool AwaitingFrame() const override { return gtk_widget_get_mapped(host_) && !drawn_; }
  void NavigateComplete(const std::string& url) override;
  void DocumentComplete(const std::string& url) override;
  std::string ErrorPage(const std::string& url, engine::LoadFailure failure) override;
  void DebugLine(const std::string& line) override;
  void FitView();
  static gboolean OnHostDraw(GtkWidget*, cairo_t* cr, gpointer self);

  web::WebBrowser& browser_;
  GtkWidget* host_;
  std::unique_ptr<engine::View> view_;
  std::vector<Pending> pending_;
  Token token_;
  bool drawn_ = false;  // the host has painted at least once
};

}  // namespace quorvel::tk::gtk
