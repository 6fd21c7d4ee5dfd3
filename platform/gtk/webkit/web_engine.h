#pragma once
// The one web engine both web views share: one WebKitWebContext (one set of
// website data on disk, one web process for both views), its settings and
// the launcher's own persistent data and cache directories.
#include <string>

#include <webkit2/webkit2.h>

namespace quorvel::tk::gtk {

// Its choices follow QUORVEL_WEBKIT_TUNING (platform/gtk/engine_tuning.h).

// Whether WebKit's bubblewrap sandbox can start here (bwrap installed and
// user namespaces allowed), as the launcher found; before the first view.
void UseSandbox(bool usable);

// The launcher's website data (cookies on disk, caches, local storage) in
// "$XDG_DATA_HOME/quorvel" and "$XDG_CACHE_HOME/quorvel". Created on first
// use; owned by the engine.
WebKitWebsiteDataManager* LauncherWebsiteDataManager();

WebKitWebContext* LauncherWebContext();
WebKitSettings* LauncherWebSettings();

// A new web view of the shared engine. Views after the first are related to
// it, so that they run in the same web process.
WebKitWebView* NewLauncherWebView(WebKitUserContentManager* content);
// A view that is going away (the next one relates to a living view).
void ForgetLauncherWebView(WebKitWebView* view);

}  // namespace quorvel::tk::gtk
