#include "platform/headless/headless_web_view.h"

namespace quorvel::tk::headless {

namespace {
// The value of `prefix`'s assignment in a one-line script such as
// "document.body.style.backgroundColor='#0e0905';".
bool QuotedAfter(std::u16string_view code, std::u16string_view prefix, std::u16string& value) {
  if (code.substr(0, prefix.size()) != prefix) return false;
  std::u16string_view rest = code.substr(prefix.size());
  if (rest.empty() || (rest.front() != u'\'' && rest.front() != u'"')) return false;
  const char16_t quote = rest.front();
  const size_t end = rest.find(quote, 1);
  if (end == std::u16string_view::npos) return false;
  value.assign(rest.substr(1, end - 1));
  return true;
}
}  // namespace

std::shared_ptr<web::HtmlDocument> HeadlessDocument::AsHtml() {
  if (shape == Shape::NotHtml) return nullptr;
  return shared_from_this();
}

std::shared_ptr<web::HtmlWindow> HeadlessDocument::ParentWindow() {
  if (shape == Shape::NoWindow) return nullptr;
  return shared_from_this();
}

void HeadlessDocument::ExecScript(std::u16string_view code, std::u16string_view language) {
  if (language != u"JavaScript") return;
  scripts.emplace_back(code);
  std::u16string value;
  if (QuotedAfter(code, u"document.write(", value)) {
    written += value;
  } else if (QuotedAfter(code, u"document.title=", value)) {
    title = value;
  } else if (code.substr(0, 20) == u"document.body.style.") {
    const size_t eq = code.find(u'=');
    if (eq != std::u16string_view::npos && QuotedAfter(code.substr(eq), u"=", value))
      body_style[std::u16string(code.substr(20, eq - 20))] = value;
  } else if (QuotedAfter(code, u"document.body.scroll=", value)) {
    body_style[u"scroll"] = value;
  }
}

class HeadlessWebView::ActiveObject : public web::InPlaceActiveObject {
 public:
  explicit ActiveObject(HeadlessWebView& view) : view_(view) {}
  bool TranslateAccelerator(const tk::Message& msg) override {
    view_.accelerator_keys.push_back(msg.wParam);
    return false;
  }

 private:
  HeadlessWebView& view_;
};

namespace {
// The frames the events name: the page's own, and one inside it.
const int kMainFrame = 0;
const int kInnerFrame = 0;

web::FrameHold Unowned(const int& frame) { return web::FrameHold(std::shared_ptr<void>(), &frame); }
}  // namespace

HeadlessWebView::HeadlessWebView(web::WebBrowser& owner, bool engine_now) : policy_(owner) {
  if (engine_now) policy_.Attach(*this);
}

void HeadlessWebView::Navigate(std::u16string_view url) {
  navigations_.emplace_back(url);
  if (on_navigate) on_navigate(navigations_.back());
  policy_.Navigate(url);
}

void HeadlessWebView::Stop() {
  ++stops_;
  policy_.Stop();
}

void HeadlessWebView::Refresh() {
  ++refreshes_;
  policy_.Refresh();
}

void HeadlessWebView::Load(std::u16string_view url) {
  engine_loads_.emplace_back(url);
  under_way_ = std::u16string(url);
  error_page_.clear();
  busy_ = true;
}

void HeadlessWebView::StopLoading() {
  ++engine_stops_;
  under_way_.reset();
  busy_ = false;
}

void HeadlessWebView::Reload() {
  ++engine_reloads_;
  under_way_ = location_;
  busy_ = true;
}

void HeadlessWebView::ShowErrorPage(std::u16string_view, const std::string& html) {
  error_page_ = html;
  under_way_.reset();
  busy_ = false;
}

web::FrameHold HeadlessWebView::PageFrame() { return Unowned(kMainFrame); }

std::shared_ptr<web::Document> HeadlessWebView::GetDocument() {
  // An engine that does not exist yet has no document, as on every platform.
  if (!document_present_ || !policy_.Attached()) return nullptr;
  return document_;
}

std::shared_ptr<web::InPlaceActiveObject> HeadlessWebView::GetApplication() {
  ++application_reads;
  if (!has_active_object_) return nullptr;
  if (!active_object_) active_object_ = std::make_shared<ActiveObject>(*this);
  return active_object_;
}

void HeadlessWebView::SetDocumentShape(HeadlessDocument::Shape shape, bool present) {
  shape_ = shape;
  document_present_ = present;
  document_->shape = shape;
}

void HeadlessWebView::Complete(const std::u16string& url, const std::u16string& title) {
  location_ = url;
  busy_ = false;
  under_way_.reset();
  error_page_.clear();
  document_ = std::make_shared<HeadlessDocument>();
  document_->shape = shape_;
  document_->title = title;
  const LifeToken<HeadlessWebView>::Ref alive = alive_.ref();
  policy_.NavigateComplete(&kMainFrame, true, url);
  if (alive) policy_.DocumentComplete(&kMainFrame, true, url);
}

void HeadlessWebView::CompleteFrame(const std::u16string& url) {
  const LifeToken<HeadlessWebView>::Ref alive = alive_.ref();
  policy_.NavigateComplete(&kInnerFrame, false, url);
  if (alive) policy_.DocumentComplete(&kInnerFrame, false, url);
}

bool HeadlessWebView::FollowLink(const std::u16string& url, bool in_frame) {
  const bool allowed = policy_.AllowNavigation(url, Unowned(in_frame ? kInnerFrame : kMainFrame));
  if (allowed && !in_frame) under_way_ = url;
  return allowed;
}

void HeadlessWebView::OpenNewWindow(const std::u16string& url) { policy_.NewWindow(url); }

bool HeadlessWebView::Fail(const std::u16string& url, web::NavigationFailure failure) {
  under_way_.reset();
  return policy_.PageFailed(url, failure) == web::FailureOutcome::Handled;
}

}  // namespace quorvel::tk::headless
