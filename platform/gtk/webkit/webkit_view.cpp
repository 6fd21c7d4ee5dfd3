#include "platform/gtk/webkit/webkit_view.h"

#include <cctype>

#include "platform/gtk/webkit/web_engine.h"

namespace quorvel::tk::gtk {

namespace {

constexpr const char* kWorld = "quorvel";
constexpr const char* kLinkChannel = "quorvelLink";
constexpr const char* kDocumentChannel = "quorvelDocument";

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

// Tells the view that the top document has been parsed: a view held out of
// sight (see WebKitView::Navigate) can show it now.
constexpr const char* kDocumentScript = R"js(
document.addEventListener('DOMContentLoaded', function () {
  window.webkit.messageHandlers.quorvelDocument.postMessage('');
});
)js";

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
  WebKitView::Token token;
  std::string text;
};

}  // namespace

bool IsEngineScheme(std::string_view url) {
  const std::string s = Scheme(url);
  return s == "http" || s == "https" || s == "about" || s == "file" || s == "data" || s == "blob" || s == "javascript";
}

WebKitView::WebKitView(engine::ViewHost& host)
    : host_(host),
      content_(webkit_user_content_manager_new()),
      view_(nullptr),
      token_(std::make_shared<WebKitView*>(this)) {
  g_signal_connect(content_, "script-message-received::quorvelLink", G_CALLBACK(OnLinkMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content_, kLinkChannel, kWorld);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kLinkScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);
  g_signal_connect(content_, "script-message-received::quorvelDocument", G_CALLBACK(OnDocumentMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content_, kDocumentChannel, kWorld);
  script = webkit_user_script_new_for_world(kDocumentScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);

  view_ = NewLauncherWebView(content_);
  g_object_ref_sink(view_);
  // Until a page paints, the view shows the artwork's dark colour, never
  // WebKit's white: a page of its own colour covers it.
  const GdkRGBA dark{engine::kDark.r / 255.0, engine::kDark.g / 255.0, engine::kDark.b / 255.0, 1.0};
  webkit_web_view_set_background_color(view_, &dark);
  g_signal_connect(view_, "map", G_CALLBACK(OnMap), this);
  g_signal_connect_after(view_, "draw", G_CALLBACK(OnDrawn), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
}

WebKitView::~WebKitView() {
  *token_ = nullptr;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  ForgetLauncherWebView(view_);
  if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view_)))
    gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(view_));
  g_object_unref(view_);
  g_object_unref(content_);
}

void WebKitView::Navigate(const std::string& text) {
  if (text.empty()) return;
  if (IsEngineScheme(text)) {
    if (blank_in_flight_) {
      after_blank_ = text;
      return;
    }
    error_page_loading_ = false;
    blank_in_flight_ = text == "about:blank";
    const bool leaving_a_load = blank_in_flight_ && webkit_web_view_is_loading(view_);
    if (leaving_a_load) {
      // The page being left stops at once, not once the blank page has been
      // let through: the entry window blanks a game page it has just begun,
      // whose scripts would otherwise start a second game and hold up the
      // game window's own load in the shared web process.
      webkit_web_view_stop_loading(view_);
    }
    // A view that has just been mapped (its window has just appeared) and
    // not drawn yet: GTK's first draw of it waits, up to half a second, for
    // the web process's first frame, which a page whose first navigation is
    // still waiting for this thread to accept its response cannot give. The
    // view stays out of sight until its page has a document. A blank page
    // needs no such answer.
    if (!blank_in_flight_ && gtk_widget_get_mapped(GTK_WIDGET(view_)) && !drawn_since_map_) HoldOutOfSight();
    if (leaving_a_load)
      LoadBlankSoon();
    else
      webkit_web_view_load_uri(view_, text.c_str());
    if (blank_in_flight_) {
      // Should the blank page never commit, what waits for it still loads.
      auto* keep = new Token(token_);
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, 2000,
          [](gpointer data) -> gboolean {
            if (WebKitView* view = **static_cast<Token*>(data); view != nullptr && view->blank_in_flight_)
              view->LoadAfterBlank();
            return G_SOURCE_REMOVE;
          },
          keep, [](gpointer data) { delete static_cast<Token*>(data); });
    }
    return;
  }
  // Not a page: it completes as a navigation, later, as a link would.
  ReportExternalNavigation(text);
}

void WebKitView::Stop() {
  after_blank_.clear();
  ShowAgain();
  // A blank page asked for just before is as good as shown: stopping must
  // not leave the old page (the entry window blanks and stops its view when
  // it hands over, so that the server list and its scripts end).
  if (blank_in_flight_) return;
  webkit_web_view_stop_loading(view_);
}

void WebKitView::LoadBlankSoon() {
  // From the main loop: what the windows ask for in the same step (the game
  // window's page, at a hand-over) reaches the shared web process first,
  // and the stopped page shows nothing meanwhile.
  auto* keep = new Token(token_);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        if (WebKitView* view = **static_cast<Token*>(data); view != nullptr && view->blank_in_flight_)
          webkit_web_view_load_uri(view->view_, "about:blank");
        return G_SOURCE_REMOVE;
      },
      keep, [](gpointer data) { delete static_cast<Token*>(data); });
}

void WebKitView::LoadAfterBlank() {
  blank_in_flight_ = false;
  if (after_blank_.empty()) return;
  const std::string next = std::move(after_blank_);
  after_blank_.clear();
  Navigate(next);
}

void WebKitView::HoldOutOfSight() {
  out_of_sight_ = true;
  gtk_widget_set_child_visible(GTK_WIDGET(view_), FALSE);
}

void WebKitView::ShowAgain() {
  if (!out_of_sight_) return;
  out_of_sight_ = false;
  gtk_widget_set_child_visible(GTK_WIDGET(view_), TRUE);
}

void WebKitView::OnMap(GtkWidget*, gpointer self) { static_cast<WebKitView*>(self)->drawn_since_map_ = false; }

gboolean WebKitView::OnDrawn(GtkWidget*, cairo_t*, gpointer self) {
  static_cast<WebKitView*>(self)->drawn_since_map_ = true;
  return FALSE;
}

void WebKitView::OnDocumentMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  static_cast<WebKitView*>(self)->ShowAgain();
}

void WebKitView::Refresh() {
  // The error page stands for the address that failed: a reload tries that
  // address again, as the page's retry does.
  if (error_page_loading_ || (!shown_uri_.empty() && showing_error_page_)) {
    Navigate(shown_uri_);
    return;
  }
  webkit_web_view_reload(view_);
}

bool WebKitView::HasDocument() { return webkit_web_view_get_uri(view_) != nullptr; }

bool WebKitView::IsHtmlDocument() {
  if (showing_error_page_) return true;
  if (WebKitWebResource* main = webkit_web_view_get_main_resource(view_)) {
    if (WebKitURIResponse* response = webkit_web_resource_get_response(main)) {
      const char* mime = webkit_uri_response_get_mime_type(response);
      // An image or a text file shown on its own is not an HTML document.
      if (mime != nullptr && *mime != '\0')
        return g_str_has_prefix(mime, "text/html") || g_str_has_prefix(mime, "application/xhtml");
    }
  }
  return true;
}

std::string WebKitView::LocationURL() {
  if (!shown_uri_.empty()) return shown_uri_;
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr ? uri : "";
}

bool WebKitView::Busy() { return webkit_web_view_is_loading(view_); }

void WebKitView::RunScript(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void WebKitView::ReportExternalNavigation(const std::string& url) {
  // Always from the main loop, never inside WebKit's signal that found it:
  // the handler may navigate this very view.
  auto* pending = new Pending{token_, url};
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        if (WebKitView* view = *p->token) view->host_.NavigateComplete(p->text);
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<Pending*>(data); });
}

void WebKitView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) {
    // The launcher's error page commits under the address that failed: it
    // is not a navigation, and must not look like a launch or a server list.
    peer->showing_error_page_ = peer->error_page_loading_;
    if (peer->showing_error_page_) return;
    const char* uri = webkit_web_view_get_uri(view);
    peer->shown_uri_ = uri != nullptr ? uri : "";
    peer->host_.NavigateComplete(peer->shown_uri_);
    if (peer->blank_in_flight_ && peer->shown_uri_ == "about:blank") peer->LoadAfterBlank();
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // Whatever ended, the view shows what it holds now.
    peer->ShowAgain();
    // A failed load ends before the error page that replaces it begins.
    if (peer->failed_load_ending_) {
      // Nothing new is shown: the error page follows, or the old page stays
      // after a stop.
      peer->failed_load_ending_ = false;
      return;
    }
    if (peer->error_page_loading_) {
      peer->error_page_loading_ = false;
      return;
    }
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
          WebKitView* peer = *p->token;
          if (value != nullptr) {
            if (peer != nullptr && jsc_value_is_string(value)) {
              gchar* title = jsc_value_to_string(value);
              peer->title_ = title;
              g_free(title);
            }
            g_object_unref(value);
          }
          if (peer != nullptr) peer->host_.DocumentComplete(p->text);
        },
        pending);
  }
}

namespace {
engine::LoadFailure FailureOf(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return engine::LoadFailure::NoNetwork;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_HOST_NOT_FOUND: return engine::LoadFailure::NoNetwork;
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_TIMED_OUT: return engine::LoadFailure::Refused;
      default: return engine::LoadFailure::Other;
    }
  }
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST)
    return engine::LoadFailure::NotFound;
  return engine::LoadFailure::Other;
}

// Failures that show nothing: a load stopped or replaced by another, or
// one the policy handed elsewhere (a download, an ignored navigation).
bool ShowsNothing(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}
}  // namespace

gboolean WebKitView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  peer->failed_load_ending_ = true;
  if (peer->error_page_loading_) {
    // The error page itself failed: nothing more to show, and what loads
    // next is a page again.
    peer->error_page_loading_ = false;
    return TRUE;
  }
  if (error == nullptr || uri == nullptr || ShowsNothing(error)) {
    peer->ShowAgain();  // the page shown before stays
    return TRUE;
  }
  peer->ShowErrorPage(uri, error);
  return TRUE;
}

void WebKitView::ShowErrorPage(const std::string& url, const GError* error) {
  const std::string page = host_.ErrorPage(url, FailureOf(error));
  // The page stands for the failed address: a reload retries it.
  shown_uri_ = url;
  error_page_loading_ = true;
  webkit_web_view_load_alternate_html(view_, page.c_str(), url.c_str(), nullptr);
}

gboolean WebKitView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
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

void WebKitView::OnTitle(GObject*, GParamSpec*, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  const char* title = webkit_web_view_get_title(peer->view_);
  peer->title_ = title != nullptr ? title : "";
}

void WebKitView::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  peer->ShowAgain();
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
  std::string line =
      std::string("网页进程已结束（") + why + "）" + (reload ? "，重新载入：" : "，不再重新载入：") + peer->shown_uri_;
  peer->host_.DebugLine(line);
  if (reload) webkit_web_view_load_uri(peer->view_, peer->shown_uri_.c_str());
}

void WebKitView::OnLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !jsc_value_is_string(value)) return;
  gchar* href = jsc_value_to_string(value);
  const std::string text = href != nullptr ? href : "";
  g_free(href);
  if (!text.empty()) peer->ReportExternalNavigation(text);
}

}  // namespace quorvel::tk::gtk
