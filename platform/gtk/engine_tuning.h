#pragma once
// The web engine's choices, as the environment variable QUORVEL_WEBKIT_TUNING
// may change them for measurements, in the test and benchmark builds only (a
// build for players ignores it): a comma-separated list of KEY=VALUE items
// (unknown items are reported on stderr and ignored):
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
//
// Plain data, free of WebKit: the launcher reads it before WebKit is loaded
// (the rendering choices WebKit takes from the environment), the WebKit
// module when it sets up the engine.
#include <string>
#include <utility>
#include <vector>

namespace quorvel::tk::gtk {

struct EngineTuning {
  enum class CacheModel { DocumentViewer, DocumentBrowser, WebBrowser };
  bool related_views = true;
  CacheModel cache_model = CacheModel::DocumentBrowser;
  int accelerate = -1;  // -1: decided by the machine (off without a GPU render node); 1: the engine's default
  int dmabuf = -1;      // -1: decided by the machine (off without a GPU render node)
  int sandbox = -1;     // -1: on where bubblewrap can start
  int page_cache = 0;
  unsigned memory_limit_mb = 0;
  double memory_poll_s = 0;                            // 0: WebKit's interval
  std::vector<std::pair<std::string, bool>> features;  // WebKit features by identifier
};

// Read once from the environment.
const EngineTuning& TheEngineTuning();

// True when the machine has a GPU render node that WebKit could use.
bool HasRenderNode();

// Must run before GTK and WebKit start: the rendering choices that GTK and
// WebKit read from the environment.
void PrepareWebEngineEnvironment();

}  // namespace quorvel::tk::gtk
