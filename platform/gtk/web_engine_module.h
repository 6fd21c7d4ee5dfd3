#pragma once
// The boundary between the launcher and its web engine module. The launcher
// itself does not link WebKit: loading WebKit's hundred-odd libraries and
// starting its web process would hold up the first window. The module
// (WebKit and the views on it) is opened once the first window has been
// painted, and only what this header declares crosses between the two:
// abstract classes, called through their virtual tables, and plain data.
// Neither side reaches the other's globals, so each may carry its own copy
// of the small stateless helpers it needs.
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace quorvel::shell {
class UrlCache;
}

namespace quorvel::tk::gtk::engine {

// Raised if the two sides were built from different versions of this header.
inline constexpr int kModuleAbi = 3;

// The artwork's dark colour: what a view and its panel show before a page
// has painted, and under a page that paints no background of its own.
struct Rgb {
  unsigned char r, g, b;
};
inline constexpr Rgb kDark{0x0e, 0x09, 0x05};

// Why a main-frame load failed, as the launcher's error page tells it.
enum class LoadFailure { NoNetwork, Refused, NotFound, Other };

// What the launcher offers an engine view: the navigation rules are the
// launcher's (toolkit/navigation_policy.h); the view only reports what its
// engine does and does what it is told. Text is UTF-8.
class ViewHost {
 public:
  // The view is about to load `url` in its page or in a frame (a link, a
  // script, a form, a server's redirect), or the page's own click on a
  // link the engine does not load itself (exactly as the page wrote it):
  // false when the engine must not load it.
  virtual bool AllowNavigation(const std::string& url) = 0;
  // The page asks for a new window on `url`; the view opens none.
  virtual void NewWindow(const std::string& url) = 0;
  // A main-frame load of `url` failed and showed nothing yet; the launcher
  // may call ShowErrorPage from inside.
  virtual void LoadFailed(const std::string& url, LoadFailure failure) = 0;
  // The page committed `url`, exactly as given.
  virtual void NavigateComplete(const std::string& url) = 0;
  // The page last committed has finished loading; its title is known.
  virtual void DocumentComplete(const std::string& url) = 0;
  // The schemes the engine loads itself, as a regular-expression
  // alternation ("http|https|..."): a click on any other link is the
  // launcher's, taken from the page before the engine rewrites it.
  virtual std::string PageSchemes() = 0;
  // A line for the debugger output.
  virtual void DebugLine(const std::string& line) = 0;

 protected:
  ~ViewHost() = default;
};

// One web view of the engine, on the UI thread.
class View {
 public:
  virtual ~View() = default;
  // The view's own widget, for the launcher to place, size and tag.
  virtual GtkWidget* Widget() = 0;
  // Loads `url`, which the launcher has let through.
  virtual void Navigate(const std::string& url) = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  // Shows `html` (a whole document) in place of the page, with no
  // navigation event of its own.
  virtual void ShowErrorPage(const std::string& html) = 0;
  // False while the view has never been asked for a page.
  virtual bool HasDocument() = 0;
  // The main document is HTML (not an image or a text file shown alone).
  virtual bool IsHtmlDocument() = 0;
  virtual void RunScript(const std::string& script) = 0;
  // The page's title as last reported (empty while it has none).
  virtual std::string Title() = 0;
  // The page last committed, not one still being asked for.
  virtual std::string LocationURL() = 0;
  virtual bool Busy() = 0;
};

// The module's one entry point, looked up by name (kEntryName).
struct Module {
  int abi;
  // A new view of the shared engine; `host` outlives it.
  View* (*new_view)(ViewHost& host);
  // The engine's website data as the URL cache walk sees it.
  shell::UrlCache* (*new_url_cache)();
  // Whether the sandbox can confine the engine's processes here, told
  // before the first view is made (the launcher asked as it started).
  void (*use_sandbox)(bool usable);
};
inline constexpr const char* kEntryName = "quorvel_web_engine_module";
using EntryFunction = const Module* (*)();

}  // namespace quorvel::tk::gtk::engine
