#include "platform/gtk/web_view_peer.h"

#include <algorithm>
#include <cctype>

#include "common/ansi_text.h"
#include "toolkit/backend.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "platform/gtk/web_engine.h"
#include "platform/gtk/widget_handles.h"

namespace quorvel::tk::gtk {

namespace {

constexpr const char* kWorld = "quorvel";
constexpr const char* kLinkChannel = "quorvelLink";

// Runs in a script world of its own, out of the page's reach. A link whose
// scheme WebKit does not load ("client://loadgame|...") may not even parse
// as a URL, so WebKit would drop or rewrite it: the click is taken here and
// the href reported exactly as the page wrote it.
constexpr const char* kLinkScript = R"js(
window.addEventListener('click', function (e) {
  if (e.button !== 0) return;
  var n = e.target;
  while (n && !(n.nodeType === 1 && (n.localName === 'a' || n.localName === 'area') && n.hasAttribute('href')))
    n = n.parentNode;
  if (!n) return;
  var href = n.getAttribute('href');
  var m = /^\s*([A-Za-z][A-Za-z0-9+.\-]*):/.exec(href);
  if (!m || /^(https?|about|file|data|blob|javascript)$/i.test(m[1])) return;
  e.preventDefault();
  window.webkit.messageHandlers.quorvelLink.postMessage(href);
}, true);
)js";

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

std::string Scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

// A reply or a deferred step that may outlive the peer.
struct Pending {
  GtkWebViewPeer::Token token;
  std::string text;
};

Form* FormOf(Control& control) {
  Control* top = &control;
  while (top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<Form*>(top);
}

}  // namespace

bool IsEngineScheme(std::string_view url) {
  const std::string s = Scheme(url);
  return s == "http" || s == "https" || s == "about" || s == "file" || s == "data" || s == "blob" ||
         s == "javascript";
}

GtkWebViewPeer::GtkWebViewPeer(web::WebBrowser& browser)
    : browser_(browser),
      host_(gtk_layout_new(nullptr, nullptr)),
      content_(webkit_user_content_manager_new()),
      view_(nullptr),
      token_(std::make_shared<GtkWebViewPeer*>(this)) {
  g_object_ref_sink(host_);
  TagWidget(host_, browser.Handle());

  g_signal_connect(content_, "script-message-received::quorvelLink", G_CALLBACK(OnLinkMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content_, kLinkChannel, kWorld);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kLinkScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);

  view_ = NewLauncherWebView(content_);
  g_object_ref_sink(view_);
  TagWidget(GTK_WIDGET(view_), browser.PageHandle());
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  gtk_layout_put(GTK_LAYOUT(host_), GTK_WIDGET(view_), 0, 0);
  gtk_widget_show(GTK_WIDGET(view_));
  FitView();
  PlaceOnParent(browser, host_);
}

GtkWebViewPeer::~GtkWebViewPeer() {
  *token_ = nullptr;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  ForgetLauncherWebView(view_);
  gtk_widget_destroy(host_);
  g_object_unref(view_);
  g_object_unref(host_);
  g_object_unref(content_);
}

void GtkWebViewPeer::FitView() {
  gtk_widget_set_size_request(GTK_WIDGET(view_), std::max(0, browser_.Width()), std::max(0, browser_.Height()));
}

void GtkWebViewPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds:
      FollowBounds(browser_, host_);
      FitView();
      break;
    case Change::Visible:
      gtk_widget_set_visible(host_, browser_.Visible());
      break;
    default:
      break;
  }
}

void GtkWebViewPeer::Navigate(std::u16string_view url) {
  const std::string text = ToUtf8(url);
  if (text.empty()) return;
  if (IsEngineScheme(text)) {
    if (blank_in_flight_) {
      after_blank_ = text;
      return;
    }
    blank_in_flight_ = text == "about:blank";
    webkit_web_view_load_uri(view_, text.c_str());
    if (blank_in_flight_) {
      // Should the blank page never commit, what waits for it still loads.
      auto* keep = new Token(token_);
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, 2000,
          [](gpointer data) -> gboolean {
            if (GtkWebViewPeer* peer = **static_cast<Token*>(data); peer != nullptr && peer->blank_in_flight_)
              peer->LoadAfterBlank();
            return G_SOURCE_REMOVE;
          },
          keep, [](gpointer data) { delete static_cast<Token*>(data); });
    }
    return;
  }
  // Not a page: it completes as a navigation, later, as a link would.
  ReportExternalNavigation(text);
}

void GtkWebViewPeer::Stop() {
  after_blank_.clear();
  // A blank page asked for just before is as good as shown: stopping must
  // not leave the old page (the entry window blanks and stops its view when
  // it hands over, so that the server list and its scripts end).
  if (blank_in_flight_) return;
  webkit_web_view_stop_loading(view_);
}

void GtkWebViewPeer::LoadAfterBlank() {
  blank_in_flight_ = false;
  if (after_blank_.empty()) return;
  const std::string next = std::move(after_blank_);
  after_blank_.clear();
  Navigate(FromUtf8(next));
}
void GtkWebViewPeer::Refresh() { webkit_web_view_reload(view_); }

std::shared_ptr<web::Document> GtkWebViewPeer::GetDocument() {
  if (webkit_web_view_get_uri(view_) == nullptr) return nullptr;
  bool html = true;
  if (WebKitWebResource* main = webkit_web_view_get_main_resource(view_)) {
    if (WebKitURIResponse* response = webkit_web_resource_get_response(main)) {
      const char* mime = webkit_uri_response_get_mime_type(response);
      // An image or a text file shown on its own is not an HTML document.
      if (mime != nullptr && *mime != '\0')
        html = g_str_has_prefix(mime, "text/html") || g_str_has_prefix(mime, "application/xhtml");
    }
  }
  return std::make_shared<LoadedDocument>(token_, html);
}

std::shared_ptr<web::InPlaceActiveObject> GtkWebViewPeer::GetApplication() {
  return std::make_shared<NoAccelerators>();
}

std::u16string GtkWebViewPeer::LocationURL() {
  // The page shown, not one still being asked for.
  if (!shown_uri_.empty()) return FromUtf8(shown_uri_);
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr ? FromUtf8(uri) : std::u16string();
}

bool GtkWebViewPeer::Busy() { return webkit_web_view_is_loading(view_); }

void GtkWebViewPeer::RunScript(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void GtkWebViewPeer::ReportExternalNavigation(const std::string& url) {
  // Always from the main loop, never inside WebKit's signal that found it:
  // the handler may navigate this very view.
  auto* pending = new Pending{token_, url};
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        if (GtkWebViewPeer* peer = *p->token) peer->browser_.FireNavigateComplete2(peer->view_, FromUtf8(p->text));
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<Pending*>(data); });
}

void GtkWebViewPeer::AfterDocumentComplete() {
  // The windows make the web view their focused control when its page is
  // done; the keyboard goes to the page then.
  if (Form* form = FormOf(browser_); form != nullptr && form->FocusedControl() == &browser_ && form->Visible())
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkWebViewPeer::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* peer = static_cast<GtkWebViewPeer*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    peer->shown_uri_ = uri != nullptr ? uri : "";
    peer->browser_.FireNavigateComplete2(view, FromUtf8(peer->shown_uri_));
    if (peer->blank_in_flight_ && peer->shown_uri_ == "about:blank") peer->LoadAfterBlank();
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // The title can still be on its way when the load finishes: ask the page
    // for it, and report the document complete with the answer.
    // The page that finished is the one last committed: the view's own
    // address already names a load that has only just started.
    auto* pending = new Pending{peer->token_, peer->shown_uri_};
    webkit_web_view_evaluate_javascript(
        view, "document.title", -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Pending> p(static_cast<Pending*>(data));
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          GtkWebViewPeer* peer = *p->token;
          if (value != nullptr) {
            if (peer != nullptr && jsc_value_is_string(value)) {
              gchar* title = jsc_value_to_string(value);
              peer->title_ = FromUtf8(title);
              g_free(title);
            }
            g_object_unref(value);
          }
          if (peer == nullptr) return;
          peer->browser_.FireDocumentComplete(peer->view_, FromUtf8(p->text));
          if (*p->token != nullptr) peer->AfterDocumentComplete();
        },
        pending);
  }
}

gboolean GtkWebViewPeer::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer self) {
  auto* peer = static_cast<GtkWebViewPeer*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string text = uri != nullptr ? uri : "";
  if (!IsEngineScheme(text)) {
    // A launcher link that got past the click script (a script navigation,
    // a form): report it as WebKit gives it, load nothing.
    webkit_policy_decision_ignore(decision);
    if (!text.empty()) peer->ReportExternalNavigation(text);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The launcher has no browser windows of its own: the page opens here,
    // where its navigation is watched.
    webkit_policy_decision_ignore(decision);
    webkit_web_view_load_request(peer->view_, request);
    return TRUE;
  }
  return FALSE;
}

void GtkWebViewPeer::OnTitle(GObject*, GParamSpec*, gpointer self) {
  auto* peer = static_cast<GtkWebViewPeer*>(self);
  const char* title = webkit_web_view_get_title(peer->view_);
  peer->title_ = title != nullptr ? FromUtf8(title) : std::u16string();
}

void GtkWebViewPeer::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* peer = static_cast<GtkWebViewPeer*>(self);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // A player must never be left with a dead white window; but a page that
  // kills its process every time is not reloaded for ever.
  const gint64 now = g_get_monotonic_time();
  if (now - peer->crash_window_start_ > 60 * G_USEC_PER_SEC) {
    peer->crash_window_start_ = now;
    peer->crash_reloads_ = 0;
  }
  const bool reload = ++peer->crash_reloads_ <= 3 && !peer->shown_uri_.empty();
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "内存超限" : "崩溃";
  std::string line = std::string("网页进程已结束（") + why + "）" + (reload ? "，重新载入：" : "，不再重新载入：") +
                     peer->shown_uri_;
  CurrentBackend().OutputDebugLine(FromUtf8(line));
  if (reload) webkit_web_view_load_uri(peer->view_, peer->shown_uri_.c_str());
}

void GtkWebViewPeer::OnLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* peer = static_cast<GtkWebViewPeer*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !jsc_value_is_string(value)) return;
  gchar* href = jsc_value_to_string(value);
  const std::string text = href != nullptr ? href : "";
  g_free(href);
  if (!text.empty()) peer->ReportExternalNavigation(text);
}

}  // namespace quorvel::tk::gtk
