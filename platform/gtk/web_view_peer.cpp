#include "platform/gtk/web_view_peer.h"

#include <algorithm>

#include "common/ansi_text.h"
#include "common/timing_marks.h"
#include "toolkit/backend.h"
#include "toolkit/form.h"
#include "toolkit/address_kind.h"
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
  explicit PageWindow(GtkWebViewPeer::Ref peer) : peer_(std::move(peer)) {}
  void ExecScript(std::u16string_view code, std::u16string_view) override {
    if (peer_) peer_->RunScript(ToUtf8(code));
  }

 private:
  GtkWebViewPeer::Ref peer_;
};

class PageDocument : public web::HtmlDocument {
 public:
  explicit PageDocument(GtkWebViewPeer::Ref peer) : peer_(std::move(peer)) {}
  std::shared_ptr<web::HtmlWindow> ParentWindow() override {
    if (!peer_) return nullptr;
    return std::make_shared<PageWindow>(peer_);
  }
  // The page lives in another process and cannot be asked synchronously; a
  // loaded HTML document has a body, and the script below checks it anyway.
  bool HasBodyStyle() override { return static_cast<bool>(peer_); }
  void ClearBodyBorderWidth() override {
    if (peer_) peer_->RunScript("if (document.body && document.body.style) document.body.style.borderWidth = '';");
  }
  std::u16string Title() override { return peer_ ? peer_->Title() : std::u16string(); }

 private:
  GtkWebViewPeer::Ref peer_;
};

class LoadedDocument : public web::Document {
 public:
  LoadedDocument(GtkWebViewPeer::Ref peer, bool html) : peer_(std::move(peer)), html_(html) {}
  std::shared_ptr<web::HtmlDocument> AsHtml() override {
    if (!html_) return nullptr;
    return std::make_shared<PageDocument>(peer_);
  }

 private:
  GtkWebViewPeer::Ref peer_;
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
    : browser_(browser), host_(OwnWidget(gtk_layout_new(nullptr, nullptr))), policy_(browser) {
  TagWidget(host_.get(), browser.Handle());
  g_signal_connect(host_.get(), "draw", G_CALLBACK(OnHostDraw), this);
  PlaceOnParent(browser, host_.get());
  WaitForEngine(*this);
}

GtkWebViewPeer::~GtkWebViewPeer() {
  alive_.End();
  policy_.Detach();
  StopWaitingForEngine(*this);
  g_signal_handlers_disconnect_by_data(host_.get(), this);
  view_.reset();  // before its host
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
  gtk_layout_put(GTK_LAYOUT(host_.get()), widget, 0, 0);
  gtk_widget_show(widget);
  FitView();
  policy_.Attach(*this);
}

void GtkWebViewPeer::FitView() {
  if (view_)
    gtk_widget_set_size_request(view_->Widget(), std::max(0, browser_.Width()), std::max(0, browser_.Height()));
}

void GtkWebViewPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds:
      FollowBounds(browser_, host_.get());
      FitView();
      break;
    case Change::Visible: gtk_widget_set_visible(host_.get(), browser_.Visible()); break;
    default: break;
  }
}

void GtkWebViewPeer::Navigate(std::u16string_view url) { policy_.Navigate(url); }
void GtkWebViewPeer::Stop() { policy_.Stop(); }
void GtkWebViewPeer::Refresh() { policy_.Refresh(); }

std::shared_ptr<web::Document> GtkWebViewPeer::GetDocument() {
  if (!view_ || !view_->HasDocument()) return nullptr;
  return std::make_shared<LoadedDocument>(alive_.ref(), view_->IsHtmlDocument());
}

std::shared_ptr<web::InPlaceActiveObject> GtkWebViewPeer::GetApplication() {
  return std::make_shared<NoAccelerators>();
}

std::u16string GtkWebViewPeer::LocationURL() { return policy_.LocationURL(); }
bool GtkWebViewPeer::Busy() { return policy_.Busy(); }

GtkWidget* GtkWebViewPeer::FocusTarget() { return view_ ? view_->Widget() : host_.get(); }

GtkWidget* GtkWebViewPeer::EngineWidget() const { return view_ ? view_->Widget() : nullptr; }

void GtkWebViewPeer::RunScript(const std::string& script) {
  if (view_) view_->RunScript(script);
}

std::u16string GtkWebViewPeer::Title() const { return view_ ? FromUtf8(view_->Title()) : std::u16string(); }

// --- the engine view's events, to the policy ---

bool GtkWebViewPeer::AllowNavigation(const std::string& url) {
  return policy_.AllowNavigation(FromUtf8(url), PageFrame());
}

void GtkWebViewPeer::NewWindow(const std::string& url) { policy_.NewWindow(FromUtf8(url)); }

void GtkWebViewPeer::LoadFailed(const std::string& url, engine::LoadFailure failure) {
  policy_.PageFailed(FromUtf8(url), NavigationFailureOf(failure));
}

void GtkWebViewPeer::NavigateComplete(const std::string& url) {
  policy_.NavigateComplete(EngineWidget(), true, FromUtf8(url));
}

void GtkWebViewPeer::DocumentComplete(const std::string& url) {
  const Ref alive = alive_.ref();  // the handler may end this peer
  policy_.DocumentComplete(EngineWidget(), true, FromUtf8(url));
  if (!alive) return;
  // The windows make the web view their focused control when its page is
  // done; the keyboard goes to the page then.
  if (Form* form = FormOf(browser_); form != nullptr && form->FocusedControl() == &browser_ && form->Visible())
    gtk_widget_grab_focus(EngineWidget());
}

std::string GtkWebViewPeer::PageSchemes() { return web::PageSchemeAlternation(); }

void GtkWebViewPeer::DebugLine(const std::string& line) { CurrentBackend().OutputDebugLine(FromUtf8(line)); }

// --- the policy's decisions, on the engine view ---

void GtkWebViewPeer::Load(std::u16string_view url) {
  const bool blank = url == u"about:blank";
  TimingMark(blank ? "engine-load-blank" : "engine-load");
  view_->Navigate(ToUtf8(url));
  TimingMark(blank ? "engine-load-blank-returned" : "engine-load-returned");
}
void GtkWebViewPeer::StopLoading() { view_->Stop(); }
void GtkWebViewPeer::Reload() { view_->Refresh(); }
void GtkWebViewPeer::ShowErrorPage(std::u16string_view, const std::string& html) { view_->ShowErrorPage(html); }
std::u16string GtkWebViewPeer::ShownAddress() { return FromUtf8(view_->LocationURL()); }
bool GtkWebViewPeer::Loading() { return view_->Busy(); }

web::FrameHold GtkWebViewPeer::PageFrame() {
  // The view's widget lives as long as the peer; the windows never follow it.
  return web::FrameHold(std::shared_ptr<void>(), EngineWidget());
}

}  // namespace quorvel::tk::gtk
