#pragma once
// The web view's navigation rules, written once for every engine. Each
// platform's engine adapter turns its engine's events into the calls below
// and does what the policy asks of its NavigationEngine; it keeps no rule of
// its own.
//
// - Addresses (address_kind.h): a page is the engine's to load. A launcher
//   link is reported to the windows as a completed navigation, from the
//   message loop, never inside the engine's event (the windows' handler may
//   navigate the view). A link for another program is opened by the
//   desktop once the player has said yes. Anything else is refused with one
//   debugger line. An empty address does nothing.
// - A blank page goes first: what the windows ask for while it is on its
//   way waits until it has completed (the windows write into it), failed,
//   or two seconds have passed. A stop meanwhile drops what waits and keeps
//   the blank page, which ends the page before it: the entry window blanks
//   and stops its view when it hands a game over.
// - A failed navigation of the page: a launcher link (a server's redirect
//   to one) is routed as above; a server's own error page is left on show;
//   every other failure shows the launcher's error page. While it shows,
//   the view's address is the failed one and a reload tries it again.
// - A page's request for a new window never replaces the page: a launch is
//   routed as a launch, another web address opens in the default browser, a
//   link for another program is asked about as above, the rest is refused.
// - Before the engine exists the view is an engine that has loaded nothing
//   yet: each navigation replaces the one before, a stop ends it (but not a
//   blank page), a reload has nothing to reload. The navigation left is made
//   once the engine exists.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "toolkit/life_token.h"
#include "toolkit/navigation_error_page.h"
#include "toolkit/timer.h"
#include "toolkit/web_browser.h"

namespace quorvel::web {

// Keeps a frame's object alive while a report about it waits for the
// message loop; get() is the FrameRef the windows are given.
using FrameHold = std::shared_ptr<const void>;

// What the policy asks of an engine. Calls come on the UI thread, and may
// come from inside the engine's own events.
class NavigationEngine {
 public:
  virtual void Load(std::u16string_view url) = 0;
  virtual void StopLoading() = 0;
  virtual void Reload() = 0;
  // Shows `html` (a whole document, UTF-8) in place of the page whose
  // navigation to `failed_url` failed, with no navigation event of its own.
  virtual void ShowErrorPage(std::u16string_view failed_url, const std::string& html) = 0;
  // The address of the page the engine shows.
  virtual std::u16string ShownAddress() = 0;
  virtual bool Loading() = 0;
  // The page's own frame, as the windows are told it.
  virtual FrameHold PageFrame() = 0;

 protected:
  ~NavigationEngine() = default;
};

// What the engine does with a failed navigation of the page.
enum class FailureOutcome {
  EngineShows,  // leave the engine's own page (a server's error page)
  Handled,      // cancel the engine's page: the policy showed its own or routed the address
};

class NavigationPolicy {
 public:
  explicit NavigationPolicy(WebBrowser& browser);
  ~NavigationPolicy();
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

  // The engine exists now: the navigation left over is made.
  void Attach(NavigationEngine& engine);
  // The engine is going away.
  void Detach() { engine_ = nullptr; }
  bool Attached() const { return engine_ != nullptr; }

  // --- what the windows ask (the WebViewPeer's operations) ---
  void Navigate(std::u16string_view url);
  void Stop();
  void Refresh();
  std::u16string LocationURL();
  bool Busy();

  // --- what the engine reports ---
  // The engine is about to load `url` in the page or in a frame of it (a
  // link, a script, a form, a redirect): true lets it. `frame` names the
  // frame a launcher link is reported for.
  bool AllowNavigation(std::u16string_view url, FrameHold frame);
  // The page asks for a new window on `url`; the engine opens none.
  void NewWindow(std::u16string_view url);
  // A navigation of the page itself failed (a frame's failures are left to
  // the engine).
  FailureOutcome PageFailed(std::u16string_view url, NavigationFailure failure);
  // A navigation of the page (`is_page`) or of a frame completed, or its
  // document did: raised to the windows. The error page's own loading is
  // the engine's business and is never reported.
  void NavigateComplete(FrameRef frame, bool is_page, const std::u16string& url);
  void DocumentComplete(FrameRef frame, bool is_page, const std::u16string& url);

  // The address whose failure the launcher's page shows, or empty.
  const std::u16string& FailedAddress() const { return failed_url_; }

 private:
  enum class Route { Load, Report, Ask, Refuse };
  Route RouteOf(std::u16string_view url) const;
  // Navigate's and the retry's way to the engine, through the blank rule.
  void Load(const std::u16string& url);
  void LoadInEngine(const std::u16string& url);
  // The blank page on its way has completed, failed or timed out.
  void BlankDone();
  FrameHold PageFrame() const;
  // Each runs from the message loop, never inside the engine's event.
  void ReportLater(FrameHold frame, std::u16string url);
  void AskLater(std::u16string url);
  void Ask(const std::u16string& url);
  void Later(std::function<void(NavigationPolicy&)> step);
  void Refuse(std::u16string_view why, std::u16string_view url);

  WebBrowser& browser_;
  NavigationEngine* engine_ = nullptr;
  // The navigation an engine that does not exist yet is to make.
  std::optional<std::u16string> deferred_;
  // A blank page asked for and not yet completed, and what waits for it.
  bool blank_in_flight_ = false;
  unsigned blanks_asked_ = 0;  // of the engine, so far
  std::optional<std::u16string> waiting_;
  std::unique_ptr<tk::Timer> blank_timer_;
  std::u16string failed_url_;
  // A question about another program's link is open; schemes the player
  // declined on this page are not asked about again until the next page.
  bool asking_ = false;
  std::set<std::u16string> declined_;
  tk::LifeToken<NavigationPolicy> alive_{this};
};

}  // namespace quorvel::web
