// The Windows web view's event layer with the windows on it: the sink's
// Invoke is called with arguments built as the control builds them, and the
// entry and game windows react through the adapter. What every engine
// shares (the blank page, links, new windows, the error page's retry, calls
// before the control exists) is the contract suite's; here the control's
// own: its frames, documents, status codes and references.
#include "tests/win32_webview/adapter_fixture.h"

namespace quorvel::testing {
namespace {

using tk::win32::OleSite;

constexpr char16_t kBlank[] = u"about:blank";

TEST_F(WindowsViewTest, FirstBlankPageBecomesTheLoadingPageThroughExecScript) {
  entry->adapter.Attach(entry->control);
  auto blank = EventCall::NavigateComplete2(entry->Page(), kBlank);
  entry->Raise(DISPID_NAVIGATECOMPLETE2, blank);
  ASSERT_EQ(3u, entry->window.scripts.size());
  EXPECT_EQ(0u, entry->window.scripts[0].code.rfind(u"document.write('<p align=\"center\">", 0));
  EXPECT_EQ(u"document.body.style.backgroundColor='#0e0905';", entry->window.scripts[1].code);
  EXPECT_EQ(u"document.body.scroll='no';", entry->window.scripts[2].code);
  for (const auto& run : entry->window.scripts) EXPECT_EQ(u"JavaScript", run.language);
  EXPECT_FALSE(LauncherState.FirstBlankLoad);
  // Every document, window and result the windows took is given back.
  EXPECT_EQ(0, entry->document.Held());
  EXPECT_EQ(0, entry->window.Held());
  EXPECT_EQ(0, entry->window.result.Held());
}

// A launcher link is not the control's to load: BeforeNavigate2 is cancelled
// and the address reaches the entry window exactly as the page wrote it,
// from the message loop. It launches the game, whichever frame it came from.
TEST_F(WindowsViewTest, ClientLinksAreCancelledAndReportedForEachFrame) {
  for (bool inner : {false, true}) {
    SCOPED_TRACE(inner ? "a frame inside the page" : "the page");
    TearDown();
    SetUp();
    entry->adapter.Attach(entry->control);
    game->adapter.Attach(game->control);
    auto link = EventCall::BeforeNavigate2(inner ? entry->Inner() : entry->Page(), u"client://loadgame|" + GamePage());
    entry->Raise(DISPID_BEFORENAVIGATE2, link);
    EXPECT_TRUE(link.Cancelled());
    EXPECT_FALSE(Form2->Visible()) << "handed over inside the control's event";
    Pump();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form1->Visible());
    ASSERT_FALSE(game->control.navigations.empty());
    EXPECT_EQ(GamePage(), game->control.navigations.back());
    // The hand-over blanks the entry view; the stop that follows must not
    // cancel that blank page.
    EXPECT_EQ(kBlank, entry->control.navigations.back());
    EXPECT_EQ(0, entry->control.stops);
  }
}

// The game window handles every document-complete alike, frames first and
// the page last as the control raises them, and always reads the top
// document: border width cleared to the null value, caption from the title.
TEST_F(WindowsViewTest, GameDocumentCompleteSetsBorderAndTitleForEveryFrame) {
  game->adapter.Attach(game->control);
  auto before = EventCall::DocumentComplete(game->Page(), GamePage());
  game->Raise(DISPID_DOCUMENTCOMPLETE, before);
  EXPECT_EQ(0, game->style.border_width_puts) << "nothing before OpenGame";

  Form2->OpenGame(2, GamePage());
  game->document.title = u"第一区";
  auto frame = EventCall::DocumentComplete(game->Inner(), u"http://ads.example/frame.html");
  game->Raise(DISPID_DOCUMENTCOMPLETE, frame);
  EXPECT_EQ(u"第一区", Form2->Label1->Caption());
  game->document.title = u"第一区 - 游戏";
  auto page = EventCall::DocumentComplete(game->Page(), GamePage());
  game->Raise(DISPID_DOCUMENTCOMPLETE, page);
  EXPECT_EQ(u"第一区 - 游戏", Form2->Label1->Caption());
  EXPECT_EQ(2, game->style.border_width_puts);
  EXPECT_EQ(u"", game->style.border_width);
  EXPECT_EQ(0, game->document.Held());
  EXPECT_EQ(0, game->body.Held());
  EXPECT_EQ(0, game->style.Held());
}

TEST_F(WindowsViewTest, MissingDocumentPiecesSkipOnlyTheirStep) {
  game->adapter.Attach(game->control);
  Form2->OpenGame(2, GamePage());
  struct Case {
    const char* name;
    bool document, html, body, style;
    bool border_cleared;
    bool caption_set;
  } cases[] = {
      {"no document", false, true, true, true, false, false},
      {"not HTML", true, false, true, true, false, false},
      {"no body", true, true, false, true, false, true},
      {"body without style", true, true, true, false, false, true},
      {"everything", true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDocument document(c.html);
    FakeBody body;
    FakeStyle style;
    document.title = u"标题";
    document.body = c.body ? &body : nullptr;
    body.style = c.style ? &style : nullptr;
    game->control.document = c.document ? &document : nullptr;
    Form2->Label1->SetCaption(u"before");
    auto done = EventCall::DocumentComplete(game->Page(), GamePage());
    game->Raise(DISPID_DOCUMENTCOMPLETE, done);
    EXPECT_EQ(c.border_cleared ? 1 : 0, style.border_width_puts);
    EXPECT_EQ(c.caption_set ? u"标题" : u"before", Form2->Label1->Caption());
    EXPECT_EQ(0, document.Held());
    EXPECT_EQ(0, body.Held());
    EXPECT_EQ(0, style.Held());
  }
  game->control.document = nullptr;
}

// Under Wine the control fails every blank page: the server list that waits
// for the first one goes to the control all the same.
void BlankFails(ViewUnderTest& view) {
  auto failed = EventCall::NavigateError(view.Page(), kBlank, static_cast<long>(0x800401E4));
  view.Raise(DISPID_NAVIGATEERROR, failed);
  EXPECT_FALSE(failed.Cancelled());
}

// A failed main-frame navigation: the control's page is cancelled, ours is
// written into a blank document, and none of that loading looks like a
// navigation to the windows (the first blank page failed here, so a stray
// blank completion would be dressed as the loading page).
TEST_F(WindowsViewTest, FailedNavigationShowsTheErrorPageUnseenByTheWindows) {
  entry->adapter.Attach(entry->control);
  BlankFails(*entry);
  Pump();
  const std::u16string server_list = entry->control.navigations.back();
  ASSERT_EQ(0u, server_list.rfind(ServerListPrefix(), 0));
  entry->control.navigations.clear();
  auto failed = EventCall::NavigateError(entry->Page(), server_list, static_cast<long>(0x800C0005));
  entry->Raise(DISPID_NAVIGATEERROR, failed);
  EXPECT_TRUE(failed.Cancelled());
  Pump();
  ASSERT_EQ(std::vector<std::u16string>{kBlank}, entry->control.navigations);

  auto blank = EventCall::NavigateComplete2(entry->Page(), kBlank);
  entry->Raise(DISPID_NAVIGATECOMPLETE2, blank);
  auto blank_done = EventCall::DocumentComplete(entry->Page(), kBlank);
  entry->Raise(DISPID_DOCUMENTCOMPLETE, blank_done);
  EXPECT_TRUE(entry->window.scripts.empty());
  EXPECT_TRUE(LauncherState.FirstBlankLoad);
  EXPECT_NE(std::u16string::npos, entry->document.written.find(u"无法连接到网络"));
  EXPECT_NE(std::u16string::npos, entry->document.written.find(u"id=\"retry\""));
  // The failed address, escaped as HTML text.
  EXPECT_NE(std::u16string::npos, entry->document.written.find(u"jump2.html?type=0&amp;ver="));
  EXPECT_EQ(1, entry->document.closes);
  EXPECT_EQ(0, entry->document.Held());
  // A reload retries the failed address by a navigation: the control's own
  // reload would load the blank page again.
  Form1->WebBrowser1->Refresh();
  EXPECT_EQ(server_list, entry->control.navigations.back());
  EXPECT_EQ(0, entry->control.refreshes);
  // The page that then loads is the windows' again.
  auto loaded = EventCall::NavigateComplete2(entry->Page(), kBlank);
  entry->Raise(DISPID_NAVIGATECOMPLETE2, loaded);
  EXPECT_EQ(3u, entry->window.scripts.size());
}

// The launcher's page only where no page of the server's exists: a server
// that answers with an error status has its own page shown, and the windows
// see it complete like any page.
TEST_F(WindowsViewTest, OnlyFailuresWithoutAServerPageShowTheLaunchersPage) {
  game->adapter.Attach(game->control);
  struct Case {
    const char* name;
    long status;
    bool ours;
  } cases[] = {
      {"HTTP 404 with the server's page", 404, false},
      {"HTTP 500 with the server's page", 500, false},
      {"no connection (INET_E_CANNOT_CONNECT)", static_cast<long>(0x800C0004), true},
      {"no such host (INET_E_RESOURCE_NOT_FOUND)", static_cast<long>(0x800C0005), true},
      {"a timeout (INET_E_CONNECTION_TIMEOUT)", static_cast<long>(0x800C000B), true},
      {"a refusal of the control's own (INET_E_INVALID_URL)", static_cast<long>(0x800C0002), true},
      {"a scheme the control does not load (INET_E_UNKNOWN_PROTOCOL)", static_cast<long>(0x800C000D), true},
  };
  Form2->OpenGame(2, GamePage());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->control.navigations.clear();
    Form2->Label1->SetCaption(u"before");
    game->document.title = u"服务器的页面";
    auto failed = EventCall::NavigateError(game->Page(), GamePage(), c.status);
    game->Raise(DISPID_NAVIGATEERROR, failed);
    EXPECT_EQ(c.ours, failed.Cancelled());
    Pump();
    EXPECT_EQ(c.ours ? std::vector<std::u16string>{kBlank} : std::vector<std::u16string>{}, game->control.navigations);
    if (!c.ours) {
      // The server's page completes; the windows take it as the game's.
      auto done = EventCall::DocumentComplete(game->Page(), GamePage());
      game->Raise(DISPID_DOCUMENTCOMPLETE, done);
      EXPECT_EQ(u"服务器的页面", Form2->Label1->Caption());
      EXPECT_EQ(u"", game->adapter.FailedAddress());
    } else {
      EXPECT_EQ(GamePage(), game->adapter.FailedAddress());
      auto blank = EventCall::NavigateComplete2(game->Page(), kBlank);
      game->Raise(DISPID_NAVIGATECOMPLETE2, blank);
      auto blank_done = EventCall::DocumentComplete(game->Page(), kBlank);
      game->Raise(DISPID_DOCUMENTCOMPLETE, blank_done);
      EXPECT_EQ(u"before", Form2->Label1->Caption()) << "the error page is not the game's page";
      // The player's reload: a retry of the game's address.
      Form2->WebBrowser1->Refresh();
      EXPECT_EQ(GamePage(), game->control.navigations.back());
    }
  }
}

TEST_F(WindowsViewTest, FailuresThatShowNoErrorPage) {
  entry->adapter.Attach(entry->control);
  BlankFails(*entry);
  Pump();
  entry->control.navigations.clear();
  struct Case {
    const char* name;
    bool inner;
    const char16_t* url;
  } cases[] = {
      {"a frame inside the page", true, u"http://ads.example/x.html"},
      {"a blank page (ours would fail alike)", false, kBlank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto failed =
        EventCall::NavigateError(c.inner ? entry->Inner() : entry->Page(), c.url, static_cast<long>(0x800C0004));
    entry->Raise(DISPID_NAVIGATEERROR, failed);
    EXPECT_FALSE(failed.Cancelled());
    Pump();
    EXPECT_TRUE(entry->control.navigations.empty());
    EXPECT_EQ(u"", entry->adapter.FailedAddress());
  }
}

// A server's redirect to a launcher link reaches the control with no
// BeforeNavigate2 and fails as an unknown protocol: it is a launch, and no
// error page.
TEST_F(WindowsViewTest, RedirectToALauncherLinkLaunches) {
  entry->adapter.Attach(entry->control);
  game->adapter.Attach(game->control);
  BlankFails(*entry);
  Pump();
  entry->control.navigations.clear();
  auto failed =
      EventCall::NavigateError(entry->Page(), u"client://loadgame|" + GamePage(), static_cast<long>(0x800C000D));
  entry->Raise(DISPID_NAVIGATEERROR, failed);
  EXPECT_TRUE(failed.Cancelled());
  EXPECT_FALSE(Form2->Visible()) << "handed over inside the control's event";
  Pump();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(GamePage(), game->control.navigations.back());
  EXPECT_EQ(u"", entry->adapter.FailedAddress());
  EXPECT_EQ(std::u16string::npos, entry->document.written.find(u"页面加载失败"));
}

// A report waiting for the message loop keeps its frame object referenced:
// a frame that went meanwhile cannot hand its address to a new one.
TEST_F(WindowsViewTest, AReportHoldsItsFrameUntilItIsMade) {
  entry->adapter.Attach(entry->control);
  game->adapter.Attach(game->control);
  auto link = EventCall::BeforeNavigate2(entry->Inner(), u"client://loadgame|" + GamePage());
  const long before = entry->control.inner.Held();  // the event's own argument among them
  entry->Raise(DISPID_BEFORENAVIGATE2, link);
  EXPECT_GT(entry->control.inner.Held(), before);
  Pump();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(before, entry->control.inner.Held());
}

TEST_F(WindowsViewTest, LateEventsAfterTheOwnerIsGoneDoNothing) {
  entry->adapter.Attach(entry->control);
  *entry->token = nullptr;
  auto blank = EventCall::NavigateComplete2(entry->Page(), kBlank);
  entry->Raise(DISPID_NAVIGATECOMPLETE2, blank);
  EXPECT_TRUE(LauncherState.FirstBlankLoad);
  EXPECT_TRUE(entry->window.scripts.empty());
}

TEST_F(WindowsViewTest, SiteObjectsAreFreedWithTheirLastReference) {
  const long before = OleSite::Alive();
  {
    auto site = OleSite::Create(std::make_shared<tk::win32::SiteOwner*>(nullptr));
    EXPECT_EQ(before + 1, OleSite::Alive());
    // Every interface of the site is one object with one count.
    auto frame = site.As<IOleInPlaceFrame>();
    auto sink = site.As<IDispatch>();
    auto events = tk::win32::ComPtr<IUnknown>();
    site->QueryInterface(DIID_DWebBrowserEvents2, events.OutVoid());
    EXPECT_TRUE(frame && sink && events);
    EXPECT_EQ(site.As<IUnknown>().Get(), frame.As<IUnknown>().Get());
    EXPECT_EQ(site.As<IUnknown>().Get(), events.As<IUnknown>().Get());
  }
  EXPECT_EQ(before, OleSite::Alive());
}

}  // namespace
}  // namespace quorvel::testing
