#include "platform/gtk/web_view_peer.h"

#include <algorithm>

#include "common/ansi_text.h"
#include "toolkit/backend.h"
#include "toolkit/form.h"
#include "toolkit/navigation_error_page.h"
#include "platform/gtk/widget_handles.h"

namespace quorvel::tk::gtk {

namespace {

class NoAccelerators : public web::InPlaceActiveObject {
 public:
  // WebKit handles its own accelerators.
  bool TranslateAccelerator(const tk::Message&) override { return false; }
};

class PageWindow : public web::HtmlWindow {
 public:
  explicit PageWindow(GtkWebViewPeer::Token token) : token_(std::move(token)) {}
  void ExecScript(std::u16string_view code, std::u16string_view) override {
    if (*token_ != nullptr) (*token_)->RunScript(ToUtf8(code));
  }

 private:
  GtkWebViewPeer::Token token_;
};

class PageDocument : public web::HtmlDocument {
 public:
  explicit PageDocument(GtkWebViewPeer::Token token) : token_(std::move(token)) {}
  std::shared_ptr<web::HtmlWindow> ParentWindow() override {
    if (*token_ == nullptr) return nullptr;
    return std::make_shared<PageWindow>(token_);
  }
  // The page lives in another process and cannot be asked synchronously; a
  // loaded HTML document has a body, and the script below checks it anyway.
  bool HasBodyStyle() override { return *token_ != nullptr; }
  void ClearBodyBorderWidth() override {
    if (*token_ != nullptr)
      (*token_)->RunScript("if (document.body && document.body.style) document.body.style.borderWidth = '';");
  }
  std::u16string Title() override { return *token_ != nullptr ? (*token_)->Title() : std::u16string(); }

 private:
  GtkWebViewPeer::Token token_;
};

class LoadedDocument : public web::Document {
 public:
  LoadedDocument(GtkWebViewPeer::Token token, bool html) : token_(std::move(token)), html_(html) {}
  std::shared_ptr<web::HtmlDocument> AsHtml() override {
    if (!html_) return nullptr;
    return std::make_shared<PageDocument>(token_);
  }

 private:
  GtkWebViewPeer::Token token_;
  bool html_;
};

web::NavigationFailure NavigationFailureOf(engine::LoadFailure failure) {
  switch (failure) {
    case engine::LoadFailure::NoNetwork: return web::NavigationFailure::NoNetwork;
    case engine::LoadFailure::Refused: return web::NavigationFailure::Refused;
    case engine::LoadFailure::NotFound: return web::NavigationFailure::NotFound;
    case engine::LoadFailure::Other: break;
  }
  return web::NavigationFailure::Other;
}

}  // namespace

GtkWebViewPeer::GtkWebViewPeer(web::WebBrowser& browser)
    : browser_(browser), host_(gtk_layout_new(nullptr, nullptr)), token_(std::make_shared<GtkWebViewPeer*>(this)) {
  g_object_ref_sink(host_);
  TagWidget(host_, browser.Handle());
  g_signal_connect(host_, "draw", G_CALLBACK(OnHostDraw), this);
  PlaceOnParent(browser, host_);
  WaitForEngine(*this);
}

GtkWebViewPeer::~GtkWebViewPeer() {
  *token_ = nullptr;
  StopWaitingForEngine(*this);
  g_signal_handlers_disconnect_by_data(host_, this);
  view_.reset();
  gtk_widget_destroy(host_);
  g_object_unref(host_);
}

gboolean GtkWebViewPeer::OnHostDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  // The panel where the page will be: the artwork's dark colour until the
  // engine's view (above it) has painted the page.
  cairo_set_source_rgb(cr, engine::kDark.r / 255.0, engine::kDark.g / 255.0, engine::kDark.b / 255.0);
  cairo_paint(cr);
  // This frame shows the window's artwork: the engine may now be opened.
  static_cast<GtkWebViewPeer*>(self)->drawn_ = true;
  FrameShown();
  return FALSE;
}

void GtkWebViewPeer::EngineReady(const engine::Module* module) {
  if (module == nullptr) return;  // reported by the loader; the panel stays dark
  view_.reset(module->new_view(*this));
  GtkWidget* widget = view_->Widget();
  TagWidget(widget, browser_.PageHandle());
  gtk_layout_put(GTK_LAYOUT(host_), widget, 0, 0);
  gtk_widget_show(widget);
  FitView();
  // What the windows asked for meanwhile, in their order, as if asked now.
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
  for (const Pending& p : pending) {
    switch (p.kind) {
      case Pending::Kind::Navigate: view_->Navigate(p.url); break;
      case Pending::Kind::Stop: view_->Stop(); break;
      case Pending::Kind::Refresh: view_->Refresh(); break;
    }
  }
}

void GtkWebViewPeer::FitView() {
  if (view_)
    gtk_widget_set_size_request(view_->Widget(), std::max(0, browser_.Width()), std::max(0, browser_.Height()));
}

void GtkWebViewPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds:
      FollowBounds(browser_, host_);
      FitView();
      break;
    case Change::Visible: gtk_widget_set_visible(host_, browser_.Visible()); break;
    default: break;
  }
}

void GtkWebViewPeer::Navigate(std::u16string_view url) {
  const std::string text = ToUtf8(url);
  if (text.empty()) return;
  if (view_)
    view_->Navigate(text);
  else
    pending_.push_back({Pending::Kind::Navigate, text});
}

void GtkWebViewPeer::Stop() {
  if (view_)
    view_->Stop();
  else
    pending_.push_back({Pending::Kind::Stop, {}});
}

void GtkWebViewPeer::Refresh() {
  if (view_)
    view_->Refresh();
  else
    pending_.push_back({Pending::Kind::Refresh, {}});
}

std::shared_ptr<web::Document> GtkWebViewPeer::GetDocument() {
  if (!view_ || !view_->HasDocument()) return nullptr;
  return std::make_shared<LoadedDocument>(token_, view_->IsHtmlDocument());
}

std::shared_ptr<web::InPlaceActiveObject> GtkWebViewPeer::GetApplication() {
  return std::make_shared<NoAccelerators>();
}

std::u16string GtkWebViewPeer::LocationURL() { return view_ ? FromUtf8(view_->LocationURL()) : std::u16string(); }

bool GtkWebViewPeer::Busy() {
  if (view_) return view_->Busy();
  return std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.kind != Pending::Kind::Stop; });
}

GtkWidget* GtkWebViewPeer::FocusTarget() { return view_ ? view_->Widget() : host_; }

GtkWidget* GtkWebViewPeer::EngineWidget() const { return view_ ? view_->Widget() : nullptr; }

void GtkWebViewPeer::RunScript(const std::string& script) {
  if (view_) view_->RunScript(script);
}

std::u16string GtkWebViewPeer::Title() const { return view_ ? FromUtf8(view_->Title()) : std::u16string(); }

void GtkWebViewPeer::NavigateComplete(const std::string& url) {
  browser_.FireNavigateComplete2(EngineWidget(), FromUtf8(url));
}

void GtkWebViewPeer::DocumentComplete(const std::string& url) {
  const Token keep = token_;  // the handler may end this peer
  browser_.FireDocumentComplete(EngineWidget(), FromUtf8(url));
  if (*keep == nullptr) return;
  // The windows make the web view their focused control when its page is
  // done; the keyboard goes to the page then.
  if (Form* form = FormOf(browser_); form != nullptr && form->FocusedControl() == &browser_ && form->Visible())
    gtk_widget_grab_focus(EngineWidget());
}

std::string GtkWebViewPeer::ErrorPage(const std::string& url, engine::LoadFailure failure) {
  return web::NavigationErrorPage(FromUtf8(url), NavigationFailureOf(failure));
}

void GtkWebViewPeer::DebugLine(const std::string& line) { CurrentBackend().OutputDebugLine(FromUtf8(line)); }

}  // namespace quorvel::tk::gtk
