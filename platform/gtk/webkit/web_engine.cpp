#include "platform/gtk/webkit/web_engine.h"

#include <cstdio>
#include <vector>

#include "platform/gtk/engine_tuning.h"

namespace quorvel::tk::gtk {

namespace {
// Made once and kept for the life of the process: every view shares them.
WebKitWebsiteDataManager* g_data = nullptr;
WebKitWebContext* g_context = nullptr;
WebKitSettings* g_settings = nullptr;
std::vector<WebKitWebView*> g_views;
bool g_sandbox_usable = false;  // as the launcher found, told before the first view

std::string Dir(const char* base) {
  g_autofree gchar* path = g_build_filename(base, "quorvel", nullptr);
  return path;
}

WebKitCacheModel CacheModelOf(EngineTuning::CacheModel model) {
  switch (model) {
    case EngineTuning::CacheModel::DocumentViewer: return WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
    case EngineTuning::CacheModel::WebBrowser: return WEBKIT_CACHE_MODEL_WEB_BROWSER;
    case EngineTuning::CacheModel::DocumentBrowser: break;
  }
  return WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
}

// A game page is redrawn on every animation frame. Inside the window's own
// drawing, each of those frames would have GTK repaint everything under
// the view (the form's and the panels' colours) into a fresh off-screen
// buffer and then copy that to the window: three passes over every pixel
// in the X server for one frame of the page. A window of its own, drawn
// straight to the screen, takes the page's frames alone; the view paints
// all of itself opaquely (the page, or the view's background colour where
// there is none yet), so nothing flickers through.
void DrawOnOwnWindow(GtkWidget* view, gpointer) {
  if (GdkWindow* window = gtk_widget_get_window(view)) gdk_window_ensure_native(window);
}

}  // namespace

void UseSandbox(bool usable) { g_sandbox_usable = usable; }

WebKitWebsiteDataManager* LauncherWebsiteDataManager() {
  if (g_data == nullptr) {
    const std::string data = Dir(g_get_user_data_dir()), cache = Dir(g_get_user_cache_dir());
    g_mkdir_with_parents(data.c_str(), 0700);
    g_mkdir_with_parents(cache.c_str(), 0700);
    g_data = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                             nullptr);
    g_autofree gchar* cookies = g_build_filename(data.c_str(), "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(g_data), cookies,
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  return g_data;
}

WebKitWebContext* LauncherWebContext() {
  if (g_context == nullptr) {
    const EngineTuning& t = TheEngineTuning();
    g_autoptr(WebKitMemoryPressureSettings) pressure = nullptr;
    if (t.memory_limit_mb > 0) {
      // The web process starts releasing caches above the limit; it is
      // never killed for its size.
      pressure = webkit_memory_pressure_settings_new();
      webkit_memory_pressure_settings_set_memory_limit(pressure, t.memory_limit_mb);
      webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
      if (t.memory_poll_s > 0) webkit_memory_pressure_settings_set_poll_interval(pressure, t.memory_poll_s);
    }
    if (pressure != nullptr) {
      g_context =
          WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", LauncherWebsiteDataManager(),
                                          "memory-pressure-settings", pressure, nullptr));
    } else {
      g_context = webkit_web_context_new_with_website_data_manager(LauncherWebsiteDataManager());
    }
    // The launcher shows a few pages and reloads them rarely: a medium cache
    // keeps the disk cache (the game's assets) without the browser-sized
    // memory cache.
    webkit_web_context_set_cache_model(g_context, CacheModelOf(t.cache_model));
    // Pages are the publisher's, not ours: confine the web process where
    // the kernel lets bubblewrap do it.
    webkit_web_context_set_sandbox_enabled(g_context, t.sandbox < 0 ? g_sandbox_usable : t.sandbox == 1);
  }
  return g_context;
}

WebKitSettings* LauncherWebSettings() {
  if (g_settings == nullptr) {
    g_settings = webkit_settings_new();
    // Software compositing without a GPU: accelerated compositing would run
    // on Mesa's software rasteriser, slower and heavier.
    const EngineTuning& t = TheEngineTuning();
    if (t.accelerate == 0 || (t.accelerate < 0 && !HasRenderNode()))
      webkit_settings_set_hardware_acceleration_policy(g_settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Neither view ever goes back in its history (going back to the server
    // list loads it afresh), so the back/forward cache would only keep the
    // page a view left alive: the server list, blanked at the hand-over,
    // would stay in memory for the whole game.
    webkit_settings_set_enable_page_cache(g_settings, t.page_cache == 1);
    if (!t.features.empty()) {
      g_autoptr(WebKitFeatureList) all = webkit_settings_get_all_features();
      for (const auto& [name, on] : t.features) {
        bool found = false;
        for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
          WebKitFeature* feature = webkit_feature_list_get(all, i);
          if (name == webkit_feature_get_identifier(feature)) {
            webkit_settings_set_feature_enabled(g_settings, feature, on);
            found = true;
          }
        }
        if (!found) std::fprintf(stderr, "quorvel: QUORVEL_WEBKIT_TUNING: no WebKit feature \"%s\"\n", name.c_str());
      }
    }
    webkit_settings_set_enable_developer_extras(g_settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(g_settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(g_settings, FALSE);
  }
  return g_settings;
}

WebKitWebView* NewLauncherWebView(WebKitUserContentManager* content) {
  WebKitWebView* view;
  if (!g_views.empty() && TheEngineTuning().related_views) {
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", g_views.front(), "settings",
                                        LauncherWebSettings(), "user-content-manager", content, nullptr));
  } else {
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", LauncherWebContext(), "settings",
                                        LauncherWebSettings(), "user-content-manager", content, nullptr));
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(GTK_WIDGET(view), FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect_after(view, "realize", G_CALLBACK(DrawOnOwnWindow), nullptr);
  g_views.push_back(view);
  return view;
}

void ForgetLauncherWebView(WebKitWebView* view) { std::erase(g_views, view); }

}  // namespace quorvel::tk::gtk
