#include "platform/gtk/webkit/webkit_view.h"

#include <string_view>
#include <utility>

#include "platform/gtk/webkit/web_engine.h"

namespace quorvel::tk::gtk {

namespace {

constexpr const char* kWorld = "quorvel";
constexpr const char* kLinkChannel = "quorvelLink";
constexpr const char* kDocumentChannel = "quorvelDocument";

// Runs in a script world of its own, out of the page's reach. A link whose
// scheme WebKit does not load ("client://loadgame|...") may not even parse
// as a URL, so WebKit would drop or rewrite it: the click is taken here and
// the href handed over exactly as the page wrote it. SCHEMES stands for the
// schemes WebKit loads (the host's table).
constexpr const char* kLinkScript = R"js(
window.addEventListener('click', function (e) {
  if (e.button !== 0) return;
  var n = e.target;
  while (n && !(n.nodeType === 1 && (n.localName === 'a' || n.localName === 'area') && n.hasAttribute('href')))
    n = n.parentNode;
  if (!n) return;
  var href = n.getAttribute('href');
  var m = /^\s*([A-Za-z][A-Za-z0-9+.\-]*):/.exec(href);
  if (!m || /^(SCHEMES)$/i.test(m[1])) return;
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

// The click script with the host's schemes in it.
std::string LinkScript(const std::string& schemes) {
  std::string script = kLinkScript;
  script.replace(script.find("SCHEMES"), 7, schemes);
  return script;
}

// A step for the main loop that may outlive the view.
struct Later {
  LifeToken<WebKitView>::Ref view;
  std::string text;
  unsigned loads = 0;  // the view's count of loads begun, when it was made
};

}  // namespace

WebKitView::WebKitView(engine::ViewHost& host) : host_(host), content_(webkit_user_content_manager_new()) {
  g_signal_connect(content_.get(), "script-message-received::quorvelLink", G_CALLBACK(OnLinkMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kLinkChannel, kWorld);
  g_autoptr(WebKitUserScript) link_script =
      webkit_user_script_new_for_world(LinkScript(host_.PageSchemes()).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_.get(), link_script);
  g_signal_connect(content_.get(), "script-message-received::quorvelDocument", G_CALLBACK(OnDocumentMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kDocumentChannel, kWorld);
  g_autoptr(WebKitUserScript) document_script =
      webkit_user_script_new_for_world(kDocumentScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_.get(), document_script);

  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(NewLauncherWebView(content_.get()))));
  // Until a page paints, the view shows the artwork's dark colour, never
  // WebKit's white: a page of its own colour covers it.
  const GdkRGBA dark{engine::kDark.r / 255.0, engine::kDark.g / 255.0, engine::kDark.b / 255.0, 1.0};
  webkit_web_view_set_background_color(view_.get(), &dark);
  g_signal_connect(view_.get(), "map", G_CALLBACK(OnMap), this);
  g_signal_connect_after(view_.get(), "draw", G_CALLBACK(OnDrawn), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_.get(), "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_.get(), "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
}

WebKitView::~WebKitView() {
  alive_.End();
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  ForgetLauncherWebView(view_.get());
  if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view_.get())))
    gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(view_.get()));
}

void WebKitView::Navigate(const std::string& text) {
  error_page_loading_ = false;
  const bool blank = text == "about:blank";
  blank_soon_ = false;
  const bool leaving_a_load = blank && webkit_web_view_is_loading(view_.get());
  if (leaving_a_load) {
    // The page being left stops at once, not once the blank page has been
    // let through: the entry window blanks a game page it has just begun,
    // whose scripts would otherwise start a second game and hold up the
    // game window's own load in the shared web process.
    webkit_web_view_stop_loading(view_.get());
  }
  // A view that has just been mapped (its window has just appeared) and
  // not drawn yet: GTK's first draw of it waits, up to half a second, for
  // the web process's first frame, which a page whose first navigation is
  // still waiting for this thread to accept its response cannot give. The
  // view stays out of sight until its page has a document. A blank page
  // needs no such answer.
  if (!blank && gtk_widget_get_mapped(GTK_WIDGET(view_.get())) && !drawn_since_map_) HoldOutOfSight();
  if (leaving_a_load)
    LoadBlankSoon();
  else
    webkit_web_view_load_uri(view_.get(), text.c_str());
}

void WebKitView::Stop() {
  blank_soon_ = false;
  ShowAgain();
  webkit_web_view_stop_loading(view_.get());
}

void WebKitView::LoadBlankSoon() {
  // From the main loop: what the windows ask for in the same step (the game
  // window's page, at a hand-over) reaches the shared web process first,
  // and the stopped page shows nothing meanwhile.
  blank_soon_ = true;
  auto* later = new Later{alive_.ref(), {}};
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        if (WebKitView* view = static_cast<Later*>(data)->view.get(); view != nullptr && view->blank_soon_) {
          view->blank_soon_ = false;
          webkit_web_view_load_uri(view->view_.get(), "about:blank");
        }
        return G_SOURCE_REMOVE;
      },
      later, [](gpointer data) { delete static_cast<Later*>(data); });
}

void WebKitView::HoldOutOfSight() {
  out_of_sight_ = true;
  gtk_widget_set_child_visible(GTK_WIDGET(view_.get()), FALSE);
}

void WebKitView::ShowAgain() {
  if (!out_of_sight_) return;
  out_of_sight_ = false;
  gtk_widget_set_child_visible(GTK_WIDGET(view_.get()), TRUE);
}

void WebKitView::OnMap(GtkWidget*, gpointer self) { static_cast<WebKitView*>(self)->drawn_since_map_ = false; }

gboolean WebKitView::OnDrawn(GtkWidget*, cairo_t*, gpointer self) {
  static_cast<WebKitView*>(self)->drawn_since_map_ = true;
  return FALSE;
}

void WebKitView::OnDocumentMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  static_cast<WebKitView*>(self)->ShowAgain();
}

void WebKitView::Refresh() { webkit_web_view_reload(view_.get()); }

bool WebKitView::HasDocument() { return webkit_web_view_get_uri(view_.get()) != nullptr; }

bool WebKitView::IsHtmlDocument() {
  if (showing_error_page_) return true;
  if (WebKitWebResource* main = webkit_web_view_get_main_resource(view_.get())) {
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
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri != nullptr ? uri : "";
}

bool WebKitView::Busy() { return webkit_web_view_is_loading(view_.get()); }

void WebKitView::RunScript(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void WebKitView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
    ++peer->loads_started_;
    peer->asked_uri_ = uri != nullptr ? uri : "";
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    // The launcher's error page is not a navigation: it must not look like
    // a launch or a server list.
    peer->showing_error_page_ = peer->error_page_loading_;
    if (peer->showing_error_page_) return;
    // WebKit refuses some addresses (a blocked port) by committing a blank
    // page in their place, with no failure: that load has failed.
    if (uri != nullptr && std::string_view(uri) == "about:blank" && !peer->asked_uri_.empty() &&
        peer->asked_uri_ != "about:blank") {
      peer->ReportRefusedLoad();
      return;
    }
    peer->shown_uri_ = uri != nullptr ? uri : "";
    peer->unshowable_uri_.clear();
    peer->host_.NavigateComplete(peer->shown_uri_);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // Whatever ended, the view shows what it holds now.
    peer->ShowAgain();
    if (std::exchange(peer->refused_load_ending_, false)) return;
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
    auto* later = new Later{peer->alive_.ref(), peer->shown_uri_};
    webkit_web_view_evaluate_javascript(
        view, "document.title", -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Later> p(static_cast<Later*>(data));
          g_autoptr(JSCValue) value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          WebKitView* peer = p->view.get();
          if (value != nullptr && peer != nullptr && jsc_value_is_string(value)) {
            g_autofree gchar* title = jsc_value_to_string(value);
            peer->title_ = title;
          }
          if (peer != nullptr) peer->host_.DocumentComplete(p->text);
        },
        later);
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
  if (error == nullptr || uri == nullptr) return TRUE;
  // A response the policy decision turned away because WebKit cannot show
  // it ends as a policy change, which shows nothing: the player must see
  // that the page failed.
  const bool unshowable = !peer->unshowable_uri_.empty() && peer->unshowable_uri_ == uri;
  peer->unshowable_uri_.clear();
  if (!unshowable && ShowsNothing(error)) {
    peer->ShowAgain();  // the page shown before stays
    return TRUE;
  }
  peer->host_.LoadFailed(uri, unshowable ? engine::LoadFailure::Other : FailureOf(error));
  return TRUE;
}

void WebKitView::ReportRefusedLoad() {
  refused_load_ending_ = true;
  // From the main loop: the blank page WebKit put in its place ends first.
  // A load begun meanwhile has replaced it, and nothing is reported.
  auto* later = new Later{alive_.ref(), asked_uri_};
  later->loads = loads_started_;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Later*>(data);
        if (WebKitView* view = p->view.get(); view != nullptr && view->loads_started_ == p->loads)
          view->host_.LoadFailed(p->text, engine::LoadFailure::Other);
        return G_SOURCE_REMOVE;
      },
      later, [](gpointer data) { delete static_cast<Later*>(data); });
}

void WebKitView::ShowErrorPage(const std::string& html) {
  error_page_loading_ = true;
  // Under a base of its own, not the failed address: WebKit refuses to
  // load anything under an address it refused (a blocked port), the
  // launcher's page included. The page's links are absolute.
  webkit_web_view_load_alternate_html(view_.get(), html.c_str(), "about:blank", nullptr);
}

gboolean WebKitView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
        webkit_response_policy_decision_is_mime_type_supported(response))
      return FALSE;
    // Not a page WebKit can show (nor a download: the launcher keeps none).
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    peer->unshowable_uri_ = uri != nullptr ? uri : "";
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string text = uri != nullptr ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Never a window of WebKit's, and never this view in its place.
    webkit_policy_decision_ignore(decision);
    peer->host_.NewWindow(text);
    return TRUE;
  }
  if (peer->host_.AllowNavigation(text)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void WebKitView::OnTitle(GObject*, GParamSpec*, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  const char* title = webkit_web_view_get_title(peer->view_.get());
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
  if (reload) webkit_web_view_load_uri(peer->view_.get(), peer->shown_uri_.c_str());
}

void WebKitView::OnLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* peer = static_cast<WebKitView*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !jsc_value_is_string(value)) return;
  g_autofree gchar* href = jsc_value_to_string(value);
  const std::string text = href != nullptr ? href : "";
  // The click was taken from the page: nothing loads, whatever the answer.
  if (!text.empty()) peer->host_.AllowNavigation(text);
}

}  // namespace quorvel::tk::gtk
