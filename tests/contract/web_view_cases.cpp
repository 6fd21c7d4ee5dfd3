// The web view's events on every engine, as the windows see them: a blank
// page completes and what was asked for behind it follows; a stop right
// after a blank page keeps the blank page; the page's links and new windows
// go where the navigation rules send them, a launcher link reported from
// the loop exactly as written; a failed page shows the launcher's error
// page, unseen by the windows, and a reload retries it; the host's window
// is not inside itself but the page's is; and what is asked before the
// engine exists reaches it once it does.
#include <algorithm>
#include <string>

#include "common/ansi_text.h"
#include "tests/contract/contract_test.h"
#include "toolkit/application.h"

namespace quorvel::contract {

// Calls made before the view's engine exists (the entry window's creation
// runs before its first paint): a launcher link is reported without the
// engine, and once the engine exists the blank page loads, then what waited
// behind it.
TEST_P(WebViewBeforeItsEngine, WhatWasAskedReachesTheEngineOnceItExists) {
  tk::Form form;
  form.SetBounds(50, 50, 500, 300);
  auto view = d.MakeView(form);
  view->SetBounds(0, 0, 500, 300);
  if (d.EngineExists(*view))
    GTEST_SKIP() << "the engine is open already: this platform opens it once per process, for the first "
                    "window's first frame, so this case shows it only in a process of its own";
  Seen seen;
  seen.Watch(*view);
  const std::u16string list = d.Page("list.html", "list");
  view->Navigate(kBlank);
  view->Navigate(list);
  view->Navigate(kLaunchLink);
  EXPECT_TRUE(view->Busy());
  EXPECT_EQ(view->LocationURL(), u"");
  EXPECT_EQ(view->GetDocument(), nullptr);
  EXPECT_TRUE(seen.navigated.empty());

  d.ShowAndWait(form);
  d.StartEngine(*view);
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(list); }, 20000));
  d.Settle();
  EXPECT_EQ(seen.navigated, (Urls{kLaunchLink, kBlank, list}));
  EXPECT_EQ(seen.completed, (Urls{kBlank, list}));
  EXPECT_EQ(view->LocationURL(), list);
  EXPECT_FALSE(view->Busy());
}

// The entry window writes its loading page into the blank page while the
// server list is already asked for: the list must still arrive, after it.
TEST_P(WebView, BlankPageCompletesAndWhatWasAskedBehindItFollows) {
  web::WebBrowser& view = *browser;
  const std::u16string list = d.Page("list.html", "list");
  bool wrote = false;
  seen.on_navigate = [&](const std::u16string& url) {
    if (url != kBlank) return;
    auto document = view.GetDocument();
    ASSERT_NE(document, nullptr);
    auto html = document->AsHtml();
    ASSERT_NE(html, nullptr);
    html->ParentWindow()->ExecScript(u"document.write('<p>loading</p>')", u"JavaScript");
    wrote = true;
  };
  view.Navigate(kBlank);
  view.Navigate(list);
  EXPECT_TRUE(view.Busy());
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(list); }, 10000));
  d.Settle();
  EXPECT_TRUE(wrote);
  EXPECT_EQ(seen.navigated, (Urls{kBlank, list}));
  EXPECT_EQ(seen.completed, (Urls{kBlank, list}));
  EXPECT_EQ(Title(), u"list");
  EXPECT_EQ(view.LocationURL(), list);
  EXPECT_FALSE(view.Busy());
}

// Blanking and stopping at once, as the entry window does when it hands a
// game over, ends the page that was shown; what was asked behind the blank
// page is dropped.
TEST_P(WebView, StopRightAfterABlankPageKeepsTheBlankPage) {
  web::WebBrowser& view = *browser;
  Load(d.Page("list.html", "list"));
  view.Navigate(kBlank);
  view.Navigate(d.Page("queued.html", "queued"));
  view.Stop();
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(kBlank); }, 10000));
  d.Settle();
  EXPECT_EQ(view.LocationURL(), kBlank);
  EXPECT_EQ(Title(), u"") << "the page before is gone";
  // A page asked for now is the sentinel: the queued page would have come
  // before it.
  const std::u16string after = d.Page("after.html", "after");
  view.Navigate(after);
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(after); }, 10000));
  EXPECT_EQ(seen.completed, (Urls{kBlank, after}));
}

// What becomes of the page's links: a web page is the engine's to load; a
// launcher link is reported to the windows from the loop, never loaded; a
// link for another program is asked about from the loop and opened on yes;
// one whose program runs code is refused with one debugger line.
TEST_P(WebView, ThePagesLinksGoWhereTheRulesSendThem) {
  web::WebBrowser& view = *browser;
  const std::u16string page = d.Page("page.html", "page");
  Load(page);

  const std::u16string next = d.Page("next.html", "next");
  d.FollowLink(view, next);
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(next); }, 10000));
  d.Settle();
  EXPECT_EQ(seen.navigated, Urls{next});
  EXPECT_EQ(view.LocationURL(), next);
  seen.Clear();

  seen.on_navigate = [&](const std::u16string&) {
    EXPECT_FALSE(d.InsideEngineEvent(view)) << "reported inside the engine's event";
  };
  d.FollowLink(view, kLaunchLink);
  d.Settle();
  EXPECT_EQ(seen.navigated, Urls{kLaunchLink});
  EXPECT_TRUE(seen.completed.empty());
  EXPECT_EQ(view.LocationURL(), next) << "reported, not loaded";
  seen.Clear();

  d.AnswerNext(tk::IDYES);
  const std::u16string mail = u"mailto:service@example.com";
  d.FollowLink(view, mail);
  d.Settle();
  ASSERT_EQ(d.Questions().size(), 1u);
  EXPECT_NE(d.Questions()[0].find(mail), std::u16string::npos);
  EXPECT_EQ(d.OpenedUrls(), Urls{mail});

  const std::u16string code = u"ms-msdt:/id PCWDiagnostic";
  d.FollowLink(view, code);
  d.Settle();
  EXPECT_EQ(LinesNaming(code), 1);
  EXPECT_EQ(d.Questions().size(), 1u);
  EXPECT_EQ(d.OpenedUrls(), Urls{mail});
  EXPECT_TRUE(seen.navigated.empty());
  EXPECT_EQ(view.LocationURL(), next);
}

// The windows' own navigation to a launcher link (a command, the test
// button) is reported from the loop, and the windows may navigate the view
// from that report: the entry window blanks and stops it as it hands over.
TEST_P(WebView, ALauncherLinkAskedForIsReportedFromTheLoop) {
  web::WebBrowser& view = *browser;
  const std::u16string page = d.Page("list.html", "list");
  Load(page);
  seen.on_navigate = [&](const std::u16string& url) {
    if (url != kLaunchLink) return;
    view.Navigate(kBlank);
    view.Stop();
  };
  view.Navigate(kLaunchLink);
  EXPECT_TRUE(seen.navigated.empty()) << "reported inside Navigate";
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(kBlank); }, 10000));
  d.Settle();
  EXPECT_EQ(seen.navigated, (Urls{kLaunchLink, kBlank}));
  EXPECT_EQ(view.LocationURL(), kBlank);
}

// A page's request for a new window never replaces the page: a web page
// goes to the default browser, a launch is reported, another program's
// link is asked about, and a script is refused.
TEST_P(WebView, NewWindowsNeverReplaceThePage) {
  web::WebBrowser& view = *browser;
  const std::u16string game = d.Page("playgame_s1.html", "game");
  Load(game);
  const std::u16string forum = u"http://forum.example/thread.html";
  const std::u16string script = u"javascript:alert(document.cookie)";
  const std::u16string mail = u"mailto:service@example.com";

  d.OpenNewWindow(view, forum);
  d.Settle();
  EXPECT_EQ(d.OpenedUrls(), Urls{forum});
  EXPECT_TRUE(d.Questions().empty()) << "a web page opens without a question";

  seen.on_navigate = [&](const std::u16string&) {
    EXPECT_FALSE(d.InsideEngineEvent(view)) << "reported inside the engine's event";
  };
  d.OpenNewWindow(view, kLaunchLink);
  d.Settle();
  EXPECT_EQ(seen.navigated, Urls{kLaunchLink});

  d.OpenNewWindow(view, mail);  // answered no
  d.Settle();
  ASSERT_EQ(d.Questions().size(), 1u);
  EXPECT_NE(d.Questions()[0].find(mail), std::u16string::npos);

  d.OpenNewWindow(view, script);
  d.Settle();
  EXPECT_EQ(LinesNaming(script), 1);

  EXPECT_EQ(d.OpenedUrls(), Urls{forum});
  EXPECT_EQ(seen.navigated, Urls{kLaunchLink});
  EXPECT_TRUE(seen.completed.empty());
  EXPECT_EQ(view.LocationURL(), game);
  EXPECT_EQ(Title(), u"game");
}

// A page that fails with no page of the server's: the launcher's page, with
// a retry of the same address, and no event the windows could take for a
// launch or a server list. A reload is that retry; once the site answers,
// its page is the windows' again.
TEST_P(WebView, AFailedPageShowsTheErrorPageAndAReloadRetriesIt) {
  web::WebBrowser& view = *browser;
  Load(d.Page("before.html", "before"));
  const std::u16string failing = d.FailingPage("playgame_s1.html");
  view.Navigate(failing);
  EXPECT_TRUE(d.RunUntil([&] { return !d.ErrorPageShown(view).empty(); }, 10000));
  d.Settle();
  const std::string error_page = d.ErrorPageShown(view);
  EXPECT_NE(error_page.find("id=\"retry\""), std::string::npos);
  EXPECT_NE(error_page.find("href=\"" + ToUtf8(failing) + "\""), std::string::npos);
  EXPECT_TRUE(seen.navigated.empty());
  EXPECT_TRUE(seen.completed.empty());
  EXPECT_EQ(view.LocationURL(), failing);
  EXPECT_FALSE(view.Busy());

  d.Mend("playgame_s1.html", "game");
  view.Refresh();
  EXPECT_TRUE(d.RunUntil([&] { return seen.Completed(failing); }, 10000));
  d.Settle();
  EXPECT_EQ(seen.navigated, Urls{failing});
  EXPECT_EQ(Title(), u"game");
  EXPECT_EQ(view.LocationURL(), failing);
  EXPECT_EQ(d.ErrorPageShown(view), "");
}

// A message addressed to the web view's own window is not inside it; one
// addressed to the page's is, and inside the form.
TEST_P(WebView, TheHostIsNotInsideItselfButThePageIs) {
  auto native = d.MakeNativeView(panel);
  native->SetBounds(0, 0, 300, 200);
  d.StartEngine(*native);
  const NativeHandles handles = d.Handles(*native);
  EXPECT_EQ(handles.host, native->Handle());
  EXPECT_EQ(handles.page, native->PageHandle());
  EXPECT_TRUE(tk::IsChild(native->Handle(), handles.page));
  EXPECT_FALSE(tk::IsChild(native->Handle(), handles.host));
  EXPECT_TRUE(tk::IsChild(form.Handle(), handles.page));
  EXPECT_FALSE(tk::IsChild(browser->Handle(), handles.page)) << "nor inside another view";
}

}  // namespace quorvel::contract
