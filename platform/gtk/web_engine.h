#pragma once
// The one web engine both web views share: one WebKitWebContext (one set of
// website data on disk, one web process for both views), its settings and
// the launcher's own persistent data and cache directories.
#include <string>

#include <webkit2/webkit2.h>

namespace quorvel::tk::gtk {

// The engine's choices can be changed for measurements through the
// environment variable QUORVEL_WEBKIT_TUNING, a comma-separated list of
// KEY=VALUE items (unknown items are reported on stderr and ignored):
//   related=on|off       both views share one web process (on) or each
//                        gets its own (off)
//   cache=viewer|browser|web   the context's cache model
//   accel=on|off         hardware acceleration: off is the policy "never",
//                        on leaves WebKit's default
//   dmabuf=on|off        the DMA-BUF renderer (off sets
//                        WEBKIT_DISABLE_DMABUF_RENDERER=1)
//   sandbox=on|off       WebKit's bubblewrap sandbox
//   pagecache=on|off     the back/forward page cache (off by default)
//   memlimit=MB          memory pressure limit of the web processes
//   mempoll=SECONDS      how often they check it (with memlimit)
//   feature.ID=on|off    a WebKit feature by its identifier (as listed by
//                        webkit_settings_get_all_features)
// Without an item the launcher's defaults apply: related views, the
// document-browser cache model, no back/forward cache, acceleration and
// DMA-BUF off where there is no GPU render node, the sandbox where
// bubblewrap can start.

// Must run before GTK and WebKit start: the rendering choices that WebKit
// reads from the environment.
void PrepareWebEngineEnvironment();

// True when the machine has a GPU render node that WebKit could use.
bool HasRenderNode();
// True when WebKit's bubblewrap sandbox can start here (bwrap installed and
// user namespaces allowed).
bool SandboxUsable();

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
