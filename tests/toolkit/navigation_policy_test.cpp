// The web view's navigation rules on the headless engine, through every way
// an address reaches a view: the windows' Navigate, a link of the page or
// of a frame in it, a request for a new window, and a failed navigation.
#include "toolkit/navigation_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/ansi_text.h"
#include "toolkit/address_kind.h"
#include "platform/headless/headless_backend.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace quorvel::web {
namespace {

using tk::headless::HeadlessBackend;
using tk::headless::HeadlessWebView;

constexpr char16_t kBlank[] = u"about:blank";

// Views whose engine exists only once the test starts it.
class LateEngineBackend : public HeadlessBackend {
 public:
  std::unique_ptr<tk::ControlPeer> CreatePeer(tk::Control& control) override {
    if (control.Kind() != tk::ControlKind::WebView) return HeadlessBackend::CreatePeer(control);
    return std::make_unique<HeadlessWebView>(static_cast<WebBrowser&>(control), engine_now);
  }
  bool engine_now = true;
};

class NavigationPolicyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    browser.reset();
    form.reset();
    app.reset();
    tk::SetCurrentBackend(nullptr);
  }
  // A fresh platform and a view on it, its engine there from the start or
  // only once the test starts it.
  void MakeView(bool engine_now = true) {
    TearDown();
    completed.clear();
    owned_backend = std::make_unique<LateEngineBackend>();
    owned_backend->engine_now = engine_now;
    tk::SetCurrentBackend(owned_backend.get());
    app = std::make_unique<tk::Application>();
    form = std::make_unique<tk::Form>();
    browser = std::make_unique<WebBrowser>(form.get());
    browser->OnNavigateComplete2 = [this](tk::Control&, FrameRef, const std::u16string& url) {
      completed.push_back(url);
    };
    // The entry window's routing: any address with its launch link in it.
    browser->IsLaunchAddress = [](const std::u16string& url) {
      return url.find(u"lient://loadgame|") != std::u16string::npos;
    };
  }
  HeadlessWebView& View() { return owned_backend->WebView(*browser); }

  std::unique_ptr<LateEngineBackend> owned_backend;
  LateEngineBackend& backend() { return *owned_backend; }
  std::unique_ptr<tk::Application> app;
  std::unique_ptr<tk::Form> form;
  std::unique_ptr<WebBrowser> browser;
  std::vector<std::u16string> completed;
};

// What became of one address given to a view.
enum class Outcome {
  Nothing,
  Load,       // the engine loads it
  Report,     // the windows see it as a completed navigation, from the loop
  Ask,        // the player is asked, then the desktop opens it
  Browser,    // the default browser opens it, no question
  Refuse,     // one debugger line, nothing else
  ErrorPage,  // the launcher's page, under the address
};

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Nothing: return "nothing";
    case Outcome::Load: return "load";
    case Outcome::Report: return "report";
    case Outcome::Ask: return "ask";
    case Outcome::Browser: return "browser";
    case Outcome::Refuse: return "refuse";
    case Outcome::ErrorPage: return "error page";
  }
  return "?";
}

TEST_F(NavigationPolicyTest, EachAddressThroughEachWayIntoTheView) {
  enum Entry { kNavigate, kPageLink, kFrameLink, kNewWindow, kFailure, kEntries };
  const char* entry_names[] = {"Navigate", "link in the page", "link in a frame", "new window", "failure"};
  using O = Outcome;
  struct Case {
    std::u16string url;
    Outcome outcome[kEntries];
  } cases[] = {
      {u"http://news.example/a.html", {O::Load, O::Load, O::Load, O::Browser, O::ErrorPage}},
      {u"HTTPS://news.example/a.html", {O::Load, O::Load, O::Load, O::Browser, O::ErrorPage}},
      // A game page the routing launches once it has completed in the view.
      {u"http://play.example/playgame_1.html?x=client://loadgame|",
       {O::Load, O::Load, O::Load, O::Report, O::ErrorPage}},
      {u"javascript:fetch('/steal?'+document.cookie)", {O::Load, O::Load, O::Load, O::Refuse, O::ErrorPage}},
      {u"data:text/html,<script>alert(1)</script>", {O::Load, O::Load, O::Load, O::Refuse, O::ErrorPage}},
      {u"file:///C:/Windows/System32/calc.exe", {O::Refuse, O::Refuse, O::Refuse, O::Refuse, O::ErrorPage}},
      {u"about:srcdoc", {O::Load, O::Load, O::Load, O::Refuse, O::Nothing}},
      {u"client://loadgame|http://play.example/playgame_1.html",
       {O::Report, O::Report, O::Report, O::Report, O::Report}},
      {u"Xclient://loadgame|http://play.example/playgame_1.html",
       {O::Report, O::Report, O::Report, O::Report, O::Report}},
      {u"client://other", {O::Report, O::Report, O::Report, O::Report, O::Report}},
      {u"mailto:service@example.com", {O::Ask, O::Ask, O::Ask, O::Ask, O::Ask}},
      {u"tencent://message/?uin=10000", {O::Ask, O::Ask, O::Ask, O::Ask, O::Ask}},
      {u"ms-msdt:/id PCWDiagnostic /skip force", {O::Refuse, O::Refuse, O::Refuse, O::Refuse, O::ErrorPage}},
      {u"search-ms:query=x&crumb=location:\\\\evil\\share", {O::Refuse, O::Refuse, O::Refuse, O::Refuse, O::ErrorPage}},
      {u"C:\\Windows\\System32\\calc.exe", {O::Refuse, O::Refuse, O::Refuse, O::Refuse, O::ErrorPage}},
      {u"", {O::Nothing, O::Nothing, O::Nothing, O::Nothing, O::Nothing}},
  };
  for (const Case& c : cases) {
    for (int entry = 0; entry < kEntries; ++entry) {
      SCOPED_TRACE(ToUtf8(c.url) + " by " + entry_names[entry]);
      MakeView();
      HeadlessWebView& view = View();
      // The entry window's first blank page has long been shown.
      view.Complete(u"http://list.example/");
      completed.clear();
      backend().AnswerNext(tk::IDYES);

      bool cancelled = false;  // the engine must not load or show it itself
      switch (entry) {
        case kNavigate: browser->Navigate(c.url); break;
        case kPageLink: cancelled = !view.FollowLink(c.url); break;
        case kFrameLink: cancelled = !view.FollowLink(c.url, true); break;
        case kNewWindow: view.OpenNewWindow(c.url); break;
        case kFailure: cancelled = view.Fail(c.url, NavigationFailure::Refused); break;
      }
      EXPECT_TRUE(completed.empty()) << "raised inside the engine's event";
      backend().Pump();

      Outcome seen = Outcome::Nothing;
      const bool loaded =
          entry == kNavigate ? !view.EngineLoads().empty() : (entry == kPageLink || entry == kFrameLink) && !cancelled;
      const auto& lines = backend().DebugLines();
      if (loaded) seen = Outcome::Load;
      if (completed == std::vector<std::u16string>{c.url}) seen = Outcome::Report;
      if (!backend().questions.empty()) seen = Outcome::Ask;
      if (backend().questions.empty() && !backend().shell.opened_urls.empty()) seen = Outcome::Browser;
      if (!view.ErrorPage().empty()) seen = Outcome::ErrorPage;
      if (seen == Outcome::Nothing && lines.size() == 1 && !c.url.empty() &&
          lines[0].find(c.url) != std::u16string::npos)
        seen = Outcome::Refuse;
      EXPECT_STREQ(Name(c.outcome[entry]), Name(seen));

      // Whatever it was, only that happened.
      const bool asked = seen == Outcome::Ask;
      EXPECT_EQ(asked ? 1u : 0u, backend().questions.size());
      if (asked) {
        EXPECT_NE(backend().questions[0].text.find(c.url), std::u16string::npos);
      }
      const auto opened =
          asked || seen == Outcome::Browser ? std::vector<std::u16string>{c.url} : std::vector<std::u16string>{};
      EXPECT_EQ(opened, backend().shell.opened_urls);
      if (seen != Outcome::Report) {
        EXPECT_TRUE(completed.empty());
      }
      if (seen != Outcome::Refuse) {
        EXPECT_TRUE(lines.empty());
      }
      if (entry != kNavigate && entry != kNewWindow && seen != Outcome::Load && seen != Outcome::Nothing) {
        EXPECT_TRUE(cancelled);
      }
      if (entry == kFailure && seen == Outcome::ErrorPage) {
        EXPECT_EQ(c.url, browser->LocationURL());
        // A retry only for what the launcher would open again.
        EXPECT_EQ(view.ErrorPage().find("id=\"retry\"") != std::string::npos, IsBrowserAddress(c.url));
      }
      if (entry != kNavigate) {
        EXPECT_TRUE(view.EngineLoads().empty()) << "the page was replaced";
      }
    }
  }
}

// The entry window blanks its view and asks for the server list at once,
// and blanks and stops it when it hands a game over.
TEST_F(NavigationPolicyTest, WhatIsAskedForBehindABlankPageWaitsForIt) {
  struct Case {
    const char* name;
    std::vector<std::u16string> asked;  // "stop" stands for a Stop
    // What the engine is asked to load at once, and once the blank page
    // has completed (or failed, or never came).
    std::vector<std::u16string> at_once, after_blank;
    int engine_stops;
  } cases[] = {
      {"blank, then a page", {kBlank, u"http://list/"}, {kBlank}, {kBlank, u"http://list/"}, 0},
      {"the latest page waits", {kBlank, u"http://a/", u"http://b/"}, {kBlank}, {kBlank, u"http://b/"}, 0},
      {"a stop keeps the blank page",
       {u"http://game/", kBlank, u"stop"},
       {u"http://game/", kBlank},
       {u"http://game/", kBlank},
       0},
      {"a stop drops what waits", {kBlank, u"http://list/", u"stop"}, {kBlank}, {kBlank}, 0},
      {"a stop without a blank page stops", {u"http://a/", u"stop"}, {u"http://a/"}, {u"http://a/"}, 1},
      {"blank in other letter case is a page",
       {u"About:Blank", u"http://a/"},
       {u"About:Blank", u"http://a/"},
       {u"About:Blank", u"http://a/"},
       0},
  };
  enum { kCompletes, kFails, kNeverComes };
  for (int ending : {kCompletes, kFails, kNeverComes}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ending == kCompletes ? ", blank completes"
                                          : ending == kFails   ? ", blank fails"
                                                               : ", blank never comes"));
      MakeView();
      for (const auto& call : c.asked) {
        if (call == u"stop")
          browser->Stop();
        else
          browser->Navigate(call);
      }
      EXPECT_EQ(c.at_once, View().EngineLoads());
      EXPECT_EQ(c.engine_stops, View().EngineStops());
      switch (ending) {
        case kCompletes: View().Complete(kBlank); break;
        case kFails:
          View().Fail(kBlank, NavigationFailure::Other);
          backend().Pump();
          break;
        case kNeverComes: backend().AdvanceTime(2000); break;
      }
      EXPECT_EQ(c.after_blank, View().EngineLoads());
    }
  }
}

// Until the engine exists the view is one that has loaded nothing yet: the
// latest navigation is made once it exists, a stop ends it (but not a blank
// page), and a reload has nothing to reload.
TEST_F(NavigationPolicyTest, CallsBeforeTheEngineExistsEndAsOnAnEngineThatHadLoadedNothing) {
  struct Case {
    const char* name;
    std::vector<std::u16string> asked;  // "stop" and "refresh" stand for those calls
    std::vector<std::u16string> at_start, after_blank;
    bool busy;
  } cases[] = {
      {"nothing asked", {}, {}, {}, false},
      {"the entry window's start", {kBlank, u"http://list/"}, {kBlank}, {kBlank, u"http://list/"}, true},
      {"a page replaces the one before", {u"http://a/", u"http://b/"}, {u"http://b/"}, {u"http://b/"}, true},
      {"the hand-over: a page, then blank and stop", {u"http://a/", kBlank, u"stop"}, {kBlank}, {kBlank}, true},
      {"a stop ends a page", {u"http://a/", u"stop"}, {}, {}, false},
      {"a stop drops what waits behind a blank page", {kBlank, u"http://a/", u"stop"}, {kBlank}, {kBlank}, true},
      {"a reload reloads nothing", {u"http://a/", u"refresh"}, {u"http://a/"}, {u"http://a/"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeView(false);
    for (const auto& call : c.asked) {
      if (call == u"stop")
        browser->Stop();
      else if (call == u"refresh")
        browser->Refresh();
      else
        browser->Navigate(call);
    }
    EXPECT_EQ(c.busy, browser->Busy());
    EXPECT_EQ(u"", browser->LocationURL());
    EXPECT_TRUE(View().EngineLoads().empty());
    View().StartEngine();
    EXPECT_EQ(c.at_start, View().EngineLoads());
    View().Complete(kBlank);
    EXPECT_EQ(c.after_blank, View().EngineLoads());
    EXPECT_EQ(0, View().EngineStops());
    EXPECT_EQ(0, View().EngineReloads());
  }
}

// A launcher link needs no engine: it is reported at once.
TEST_F(NavigationPolicyTest, LauncherLinkBeforeTheEngineExistsIsReportedWithoutIt) {
  MakeView(false);
  browser->Navigate(u"client://loadgame|http://g/");
  backend().Pump();
  EXPECT_EQ(std::vector<std::u16string>{u"client://loadgame|http://g/"}, completed);
  EXPECT_FALSE(browser->Busy());
}

TEST_F(NavigationPolicyTest, ErrorPageStandsForTheFailedAddressUntilAnotherPageLoads) {
  MakeView();
  View().Complete(u"http://list/");
  completed.clear();
  const std::u16string failed = u"http://127.0.0.1:1/playgame_1.html";
  EXPECT_TRUE(View().Fail(failed, NavigationFailure::NoNetwork));
  backend().Pump();
  EXPECT_NE(View().ErrorPage().find("无法连接到网络"), std::string::npos);
  EXPECT_TRUE(completed.empty()) << "the error page is not a navigation";
  EXPECT_EQ(failed, browser->LocationURL());

  // A reload is a retry of the failed address, not a reload of our page.
  browser->Refresh();
  EXPECT_EQ(std::vector<std::u16string>{failed}, View().EngineLoads());
  EXPECT_EQ(0, View().EngineReloads());
  EXPECT_EQ(u"http://list/", browser->LocationURL()) << "the retry ends the error page";

  // Failing again, then the player follows a link: once that page has
  // completed, the address and a reload are the page's own.
  View().Fail(failed, NavigationFailure::Refused);
  EXPECT_TRUE(View().FollowLink(u"http://list/2"));
  EXPECT_EQ(failed, browser->LocationURL());
  View().Complete(u"http://list/2");
  EXPECT_EQ(u"http://list/2", browser->LocationURL());
  browser->Refresh();
  EXPECT_EQ(1, View().EngineReloads());
}

// A server that answers an error status with a page of its own has that
// page shown; the engine's address and the windows' events are its own.
TEST_F(NavigationPolicyTest, ServersOwnErrorPageIsLeftOnShow) {
  MakeView();
  EXPECT_FALSE(View().Fail(u"http://site/missing", NavigationFailure::ServerPage));
  EXPECT_TRUE(View().ErrorPage().empty());
  View().Complete(u"http://site/missing");
  EXPECT_EQ(std::vector<std::u16string>{u"http://site/missing"}, completed);
  browser->Refresh();
  EXPECT_EQ(1, View().EngineReloads());
}

// A page cannot pester the player: one question at a time, and a scheme
// the player declined is not asked about again on that page.
TEST_F(NavigationPolicyTest, OtherProgramsAreAskedAboutOnceAtATime) {
  MakeView();
  View().Complete(u"http://service/");
  View().FollowLink(u"mailto:a@example.com");
  View().FollowLink(u"mailto:b@example.com");  // while the first question is open
  backend().Pump();                            // no answer: no
  ASSERT_EQ(1u, backend().questions.size());
  EXPECT_NE(backend().questions[0].text.find(u"邮件程序"), std::u16string::npos);
  EXPECT_EQ(u"打开外部程序？", backend().questions[0].caption);
  EXPECT_EQ(form.get(), backend().questions[0].owner);
  View().FollowLink(u"mailto:c@example.com");
  backend().Pump();
  EXPECT_EQ(1u, backend().questions.size());
  EXPECT_TRUE(backend().shell.opened_urls.empty());
  EXPECT_EQ(2u, backend().DebugLines().size());

  // On the next page the player is asked again; a yes the desktop cannot
  // carry out leaves a debugger line.
  View().Complete(u"http://service/2");
  backend().shell.open_url_succeeds = false;
  backend().AnswerNext(tk::IDYES);
  View().FollowLink(u"mailto:c@example.com");
  backend().Pump();
  EXPECT_EQ(2u, backend().questions.size());
  EXPECT_EQ(std::vector<std::u16string>{u"mailto:c@example.com"}, backend().shell.opened_urls);
  EXPECT_NE(backend().DebugLines().back().find(u"mailto:c@example.com"), std::u16string::npos);
}

// A new window's web address goes to the default browser as the entry
// window's link buttons' pages do, with the same message box without one.
TEST_F(NavigationPolicyTest, NewWindowWithoutADefaultBrowserGivesTheAddressToOpenByHand) {
  MakeView();
  backend().shell.open_url_succeeds = false;
  View().OpenNewWindow(u"http://pay.example/recharge");
  backend().Pump();
  ASSERT_EQ(1u, backend().messages.size());
  EXPECT_NE(backend().messages[0].text.find(u"http://pay.example/recharge"), std::u16string::npos);
  EXPECT_EQ(form.get(), backend().messages[0].owner);
}

TEST_F(NavigationPolicyTest, WhatWaitsForTheLoopDoesNothingOnceTheViewIsGone) {
  MakeView();
  browser->Navigate(u"client://loadgame|http://g/");
  View().OpenNewWindow(u"http://pay.example/");
  View().FollowLink(u"mailto:a@example.com");
  browser.reset();
  backend().Pump();
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(backend().shell.opened_urls.empty());
  EXPECT_TRUE(backend().questions.empty());
}

}  // namespace
}  // namespace quorvel::web
