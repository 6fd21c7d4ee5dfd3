#include "toolkit/navigation_policy.h"

#include <utility>

#include "shell/shell_services.h"
#include "toolkit/address_kind.h"
#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/default_browser.h"
#include "toolkit/form.h"
#include "toolkit/messages.h"

namespace quorvel::web {
namespace {

constexpr char16_t kBlank[] = u"about:blank";
// How long what waits for a blank page waits, should it never complete.
constexpr int kBlankWaitMs = 2000;

// A confirmation names the address; a page can make it as long as it likes.
std::u16string ShownInQuestion(std::u16string_view url) {
  constexpr size_t kMost = 300;
  if (url.size() <= kMost) return std::u16string(url);
  return std::u16string(url.substr(0, kMost)) + u"\u2026";
}

}  // namespace

NavigationPolicy::NavigationPolicy(WebBrowser& browser) : browser_(browser) {}

NavigationPolicy::~NavigationPolicy() { alive_.End(); }

NavigationPolicy::Route NavigationPolicy::RouteOf(std::u16string_view url) const {
  switch (KindOf(url)) {
    case AddressKind::Page: return Route::Load;
    case AddressKind::Launcher: return Route::Report;
    case AddressKind::OtherProgram:
    case AddressKind::Refused: break;
  }
  // What the owner's launch routing takes, though not under the launcher's
  // own scheme (the routing looks for its text anywhere in the address).
  if (browser_.IsLaunchAddress && browser_.IsLaunchAddress(std::u16string(url))) return Route::Report;
  return KindOf(url) == AddressKind::OtherProgram ? Route::Ask : Route::Refuse;
}

void NavigationPolicy::Attach(NavigationEngine& engine) {
  engine_ = &engine;
  if (auto first = std::exchange(deferred_, std::nullopt)) LoadInEngine(*first);
}

// --- what the windows ask ---

void NavigationPolicy::Navigate(std::u16string_view url) {
  if (url.empty()) return;
  switch (RouteOf(url)) {
    case Route::Load:
      failed_url_.clear();  // the windows asked for another page
      Load(std::u16string(url));
      break;
    case Route::Report: ReportLater(PageFrame(), std::u16string(url)); break;
    case Route::Ask: AskLater(std::u16string(url)); break;
    case Route::Refuse: Refuse(u"已拒绝地址：", url); break;
  }
}

void NavigationPolicy::Load(const std::u16string& url) {
  if (blank_in_flight_) {
    waiting_ = url;
    return;
  }
  if (engine_ == nullptr) {
    deferred_ = url;
    blank_in_flight_ = url == kBlank;
    return;
  }
  LoadInEngine(url);
}

void NavigationPolicy::LoadInEngine(const std::u16string& url) {
  // Set before the call: an engine may complete a blank page inside it.
  blank_in_flight_ = url == kBlank;
  if (blank_in_flight_) {
    ++blanks_asked_;
    if (!blank_timer_) {
      blank_timer_ = std::make_unique<tk::Timer>();
      blank_timer_->SetEnabled(false);
      blank_timer_->SetInterval(kBlankWaitMs);
      blank_timer_->OnTimer = [this](tk::Timer&) { BlankDone(); };
    }
    blank_timer_->SetEnabled(false);
    blank_timer_->SetEnabled(true);
  }
  engine_->Load(url);
}

void NavigationPolicy::BlankDone() {
  blank_in_flight_ = false;
  if (blank_timer_) blank_timer_->SetEnabled(false);
  if (auto next = std::exchange(waiting_, std::nullopt)) Load(*next);
}

void NavigationPolicy::Stop() {
  waiting_.reset();
  // A blank page asked for is as good as shown: stopping must not leave
  // the page before it on show.
  if (blank_in_flight_) return;
  deferred_.reset();
  if (engine_ != nullptr) engine_->StopLoading();
}

void NavigationPolicy::Refresh() {
  // The error page stands for the address that failed: a reload tries that
  // address again, as the page's retry does.
  if (!failed_url_.empty()) {
    const std::u16string retry = failed_url_;
    Navigate(retry);
    return;
  }
  // Nothing shown yet, or a newer page on its way: nothing to reload.
  if (engine_ == nullptr || blank_in_flight_ || waiting_) return;
  engine_->Reload();
}

std::u16string NavigationPolicy::LocationURL() {
  if (!failed_url_.empty()) return failed_url_;
  return engine_ != nullptr ? engine_->ShownAddress() : std::u16string();
}

bool NavigationPolicy::Busy() {
  if (deferred_ || waiting_) return true;
  return engine_ != nullptr && engine_->Loading();
}

// --- what the engine reports ---

bool NavigationPolicy::AllowNavigation(std::u16string_view url, FrameHold frame) {
  if (url.empty()) return false;
  switch (RouteOf(url)) {
    case Route::Load: return true;
    case Route::Report: ReportLater(std::move(frame), std::u16string(url)); break;
    case Route::Ask: AskLater(std::u16string(url)); break;
    case Route::Refuse: Refuse(u"已拒绝地址：", url); break;
  }
  return false;
}

void NavigationPolicy::NewWindow(std::u16string_view url) {
  if (url.empty()) return;
  const Route route = RouteOf(url);
  // A game page the owner's routing recognises is launched, not loaded.
  const bool launch = browser_.IsLaunchAddress && browser_.IsLaunchAddress(std::u16string(url));
  if (route == Route::Report || launch) {
    ReportLater(PageFrame(), std::u16string(url));
  } else if (IsBrowserAddress(url)) {
    Later([url = std::u16string(url)](NavigationPolicy& self) {
      tk::OpenInDefaultBrowser(tk::FormOf(self.browser_), url);
    });
  } else if (route == Route::Ask) {
    AskLater(std::u16string(url));
  } else {
    // javascript:, data: and the like would run in, or replace, the page
    // that asked; a frame inside it may belong to anyone.
    Refuse(u"已拒绝新窗口：", url);
  }
}

FailureOutcome NavigationPolicy::PageFailed(std::u16string_view url, NavigationFailure failure) {
  // A blank page that fails still lets what waits for it go (from the
  // loop: the engine's failure is still being raised).
  if (blank_in_flight_ && url == kBlank) {
    Later([blank = blanks_asked_](NavigationPolicy& self) {
      if (self.blank_in_flight_ && self.blanks_asked_ == blank) self.BlankDone();
    });
  }
  if (url.empty()) return FailureOutcome::EngineShows;
  switch (RouteOf(url)) {
    case Route::Report:  // a server's redirect to a launcher link
      ReportLater(PageFrame(), std::u16string(url));
      return FailureOutcome::Handled;
    case Route::Ask: AskLater(std::u16string(url)); return FailureOutcome::Handled;
    case Route::Load:
    case Route::Refuse: break;
  }
  // An about: page that fails means the engine can show no page at all.
  if (SchemeOf(url) == u"about" || failure == NavigationFailure::ServerPage) return FailureOutcome::EngineShows;
  failed_url_ = std::u16string(url);
  if (engine_ != nullptr) engine_->ShowErrorPage(failed_url_, NavigationErrorPage(failed_url_, failure));
  return FailureOutcome::Handled;
}

void NavigationPolicy::NavigateComplete(FrameRef frame, bool is_page, const std::u16string& url) {
  if (is_page) {
    failed_url_.clear();
    declined_.clear();
  }
  // The windows' handler may end this view.
  const auto alive = alive_.ref();
  browser_.FireNavigateComplete2(frame, url);
  if (alive && is_page && blank_in_flight_ && url == kBlank) BlankDone();
}

void NavigationPolicy::DocumentComplete(FrameRef frame, bool, const std::u16string& url) {
  browser_.FireDocumentComplete(frame, url);
}

// --- what runs later ---

FrameHold NavigationPolicy::PageFrame() const { return engine_ != nullptr ? engine_->PageFrame() : nullptr; }

void NavigationPolicy::ReportLater(FrameHold frame, std::u16string url) {
  Later([frame = std::move(frame), url = std::move(url)](NavigationPolicy& self) {
    self.browser_.FireNavigateComplete2(frame.get(), url);
  });
}

void NavigationPolicy::AskLater(std::u16string url) {
  const std::u16string scheme = SchemeOf(url);
  if (asking_ || declined_.count(scheme) != 0) {
    Refuse(u"已拒绝外部程序链接：", url);
    return;
  }
  asking_ = true;
  Later([url = std::move(url)](NavigationPolicy& self) { self.Ask(url); });
}

void NavigationPolicy::Ask(const std::u16string& url) {
  tk::Backend& backend = tk::CurrentBackend();
  const std::u16string text = u"网页要用外部程序（" + ProgramKindOf(url) + u"）打开以下地址：\n" +
                              ShownInQuestion(url) + u"\n\n只有信任这个网页时才打开。要打开吗？";
  const auto alive = alive_.ref();
  const int answer = backend.AskYesNo(tk::FormOf(browser_), text, u"打开外部程序？");
  if (!alive) return;
  asking_ = false;
  if (answer != tk::IDYES) {
    declined_.insert(SchemeOf(url));
    return;
  }
  if (!backend.Shell().OpenUrl(url)) backend.OutputDebugLine(u"无法打开外部程序：" + url);
}

void NavigationPolicy::Later(std::function<void(NavigationPolicy&)> step) {
  tk::CurrentBackend().PostToUiThread([alive = alive_.ref(), step = std::move(step)] {
    if (NavigationPolicy* self = alive.get()) step(*self);
  });
}

void NavigationPolicy::Refuse(std::u16string_view why, std::u16string_view url) {
  tk::CurrentBackend().OutputDebugLine(std::u16string(why) + std::u16string(url));
}

}  // namespace quorvel::web
