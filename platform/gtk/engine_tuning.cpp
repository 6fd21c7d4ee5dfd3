#include "platform/gtk/engine_tuning.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::tk::gtk {

namespace {

bool Switch(const std::string& value, int& out) {
  if (value == "on")
    out = 1;
  else if (value == "off")
    out = 0;
  else
    return false;
  return true;
}

EngineTuning ReadTuning() {
  EngineTuning t;
#ifdef QUORVEL_TUNING_FROM_ENVIRONMENT
  const char* env = std::getenv("QUORVEL_WEBKIT_TUNING");
#else
  // A build for players keeps its own choices (platform/gtk/CMakeLists.txt).
  const char* env = nullptr;
#endif
  if (env == nullptr) return t;
  std::string text(env);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    int related = -1;
    bool ok = true;
    if (key == "related") {
      ok = Switch(value, related);
      if (ok) t.related_views = related == 1;
    } else if (key == "cache") {
      if (value == "viewer")
        t.cache_model = EngineTuning::CacheModel::DocumentViewer;
      else if (value == "browser")
        t.cache_model = EngineTuning::CacheModel::DocumentBrowser;
      else if (value == "web")
        t.cache_model = EngineTuning::CacheModel::WebBrowser;
      else
        ok = false;
    } else if (key == "accel") {
      ok = Switch(value, t.accelerate);
    } else if (key == "dmabuf") {
      ok = Switch(value, t.dmabuf);
    } else if (key == "sandbox") {
      ok = Switch(value, t.sandbox);
    } else if (key == "pagecache") {
      ok = Switch(value, t.page_cache);
    } else if (key.rfind("feature.", 0) == 0 && key.size() > 8) {
      int on = -1;
      ok = Switch(value, on);
      if (ok) t.features.emplace_back(key.substr(8), on == 1);
    } else if (key == "mempoll") {
      char* rest = nullptr;
      const double seconds = std::strtod(value.c_str(), &rest);
      ok = !value.empty() && rest != nullptr && *rest == '\0' && seconds > 0 && seconds < 3600;
      if (ok) t.memory_poll_s = seconds;
    } else if (key == "memlimit") {
      char* rest = nullptr;
      const unsigned long mb = std::strtoul(value.c_str(), &rest, 10);
      ok = !value.empty() && rest != nullptr && *rest == '\0' && mb > 0 && mb < 1u << 20;
      if (ok) t.memory_limit_mb = static_cast<unsigned>(mb);
    } else {
      ok = false;
    }
    if (!ok) std::fprintf(stderr, "quorvel: QUORVEL_WEBKIT_TUNING: ignoring \"%s\"\n", item.c_str());
  }
  return t;
}

}  // namespace

const EngineTuning& TheEngineTuning() {
  static const EngineTuning tuning = ReadTuning();
  return tuning;
}

bool HasRenderNode() {
  DIR* dir = opendir("/dev/dri");
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(dir)) {
    if (std::strncmp(e->d_name, "renderD", 7) == 0) {
      const std::string path = std::string("/dev/dri/") + e->d_name;
      if (access(path.c_str(), R_OK | W_OK) == 0) found = true;
    }
  }
  closedir(dir);
  return found;
}

void PrepareWebEngineEnvironment() {
  // Without a GPU, WebKit's DMA-BUF renderer falls back to Mesa's software
  // rasteriser in both the UI and the web process, tens of MiB more for one
  // page (bench/startup/README.md); the shared-memory path draws the same
  // pixels without it. A value the user set is kept.
  const EngineTuning& tuning = TheEngineTuning();
  const bool render_node = HasRenderNode();
  if (tuning.dmabuf == 0 || (tuning.dmabuf < 0 && !render_node)) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // GDK opens OpenGL as the display opens, to choose its visuals: with no
  // GPU that loads Mesa's software driver and LLVM before the first window
  // can appear, for nothing, since neither the windows nor a web view that
  // is not accelerated draw with it.
  if (tuning.accelerate == 0 || (tuning.accelerate < 0 && !render_node)) setenv("GDK_GL", "disable", 0);
}

}  // namespace quorvel::tk::gtk
