// The site as the control's document host: what it tells the document about
// borders and DPI, the drops and keys it keeps from the page, and the
// context menus it leaves to the windows' message filters.
#include "tests/win32_webview/adapter_fixture.h"
#include "platform/win32/webview/context_menu_rule.h"

namespace quorvel::testing {
namespace {

using tk::win32::ComPtr;
using tk::win32::OleSite;

// An owner that answers context-menu requests as told and records them.
class MenuOwner : public tk::win32::SiteOwner {
 public:
  HWND SiteWindow() override { return nullptr; }
  RECT SiteRect() override { return {0, 0, 0, 0}; }
  void OnBrowserEvent(DISPID, DISPPARAMS&) override {}
  bool ShowsContextMenu(POINT screen) override {
    asked.push_back(screen);
    return allow;
  }
  bool allow = false;
  std::vector<POINT> asked;
};

struct HostUnderTest {
  HostUnderTest()
      : token(std::make_shared<tk::win32::SiteOwner*>(&owner)), site(OleSite::Create(token)), host(Host(site)) {}
  ~HostUnderTest() { *token = nullptr; }
  static ComPtr<IDocHostUIHandler> Host(const ComPtr<OleSite>& site) {
    return ComPtr<IOleClientSite>::Borrow(site.Get()).As<IDocHostUIHandler>();
  }
  MenuOwner owner;
  tk::win32::SiteToken token;
  ComPtr<OleSite> site;
  ComPtr<IDocHostUIHandler> host;
};

TEST(DocumentHost, NoBorderPagesAtScreenPixelsAndNothingDroppedIn) {
  const long sites = OleSite::Alive();
  {
    HostUnderTest t;
    ASSERT_TRUE(t.host) << "the client site answers for IDocHostUIHandler";
    EXPECT_EQ(t.host.As<IUnknown>().Get(), t.site.As<IUnknown>().Get()) << "one object behind every interface";

    DOCHOSTUIINFO info{};
    info.cbSize = sizeof info;
    info.dwFlags = DOCHOSTUIFLAG_DPI_AWARE | DOCHOSTUIFLAG_SCROLL_NO;  // whatever was there before
    ASSERT_EQ(S_OK, t.host->GetHostInfo(&info));
    EXPECT_EQ(sizeof info, info.cbSize);
    EXPECT_NE(0u, info.dwFlags & DOCHOSTUIFLAG_NO3DBORDER);
    EXPECT_EQ(0u, info.dwFlags & DOCHOSTUIFLAG_DPI_AWARE) << "pages at one pixel to a screen pixel";
    EXPECT_EQ(0u, info.dwFlags & DOCHOSTUIFLAG_SCROLL_NO) << "a page larger than its window still scrolls";
    EXPECT_EQ(nullptr, info.pchHostCss);

    // The document's own drop target is replaced by one that takes nothing.
    ComPtr<IDropTarget> target;
    ASSERT_EQ(S_OK, t.host->GetDropTarget(nullptr, target.Out()));
    ASSERT_TRUE(target);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(S_OK, target->DragEnter(nullptr, MK_LBUTTON, POINTL{10, 10}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->DragOver(MK_LBUTTON, POINTL{12, 10}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->Drop(nullptr, 0, POINTL{12, 10}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  }
  EXPECT_EQ(sites, OleSite::Alive()) << "what the host handed out holds no site";
}

// The document's accelerators are offered to the host first: F5 (with any
// modifier) is the windows' reload key and the document leaves it alone;
// every other key is the document's.
TEST(DocumentHost, DocumentLeavesF5ToTheWindows) {
  HostUnderTest t;
  struct Case {
    UINT message;
    WPARAM key;
    HRESULT answer;
  } cases[] = {
      {WM_KEYDOWN, VK_F5, S_OK},     {WM_KEYUP, VK_F5, S_FALSE},   {WM_KEYDOWN, 'A', S_FALSE},
      {WM_KEYDOWN, VK_TAB, S_FALSE}, {WM_KEYDOWN, VK_F9, S_FALSE}, {WM_CHAR, 't', S_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.message << " key " << c.key);
    MSG msg{nullptr, c.message, c.key, 0, 0, {}};
    EXPECT_EQ(c.answer, t.host->TranslateAcceleratorW(&msg, nullptr, 0));
  }
}

// S_FALSE lets the control show its menu, S_OK shows nothing; a request that
// comes after the owner has gone shows nothing.
TEST(DocumentHost, ContextMenuIsTheOwnersToAllow) {
  HostUnderTest t;
  POINT at{300, 200};
  t.owner.allow = false;
  EXPECT_EQ(S_OK, t.host->ShowContextMenu(CONTEXT_MENU_DEFAULT, &at, nullptr, nullptr));
  t.owner.allow = true;
  EXPECT_EQ(S_FALSE, t.host->ShowContextMenu(CONTEXT_MENU_ANCHOR, &at, nullptr, nullptr));
  ASSERT_EQ(2u, t.owner.asked.size());
  EXPECT_EQ(300, t.owner.asked[1].x);
  EXPECT_EQ(200, t.owner.asked[1].y);
  *t.token = nullptr;
  EXPECT_EQ(S_OK, t.host->ShowContextMenu(CONTEXT_MENU_DEFAULT, &at, nullptr, nullptr));
  EXPECT_EQ(2u, t.owner.asked.size());
}

// The rule is the windows' own: the server list never shows a context menu;
// the game's page shows the control's, as the game window's filter lets the
// right button through.
TEST_F(WindowsViewTest, ContextMenusAreWhatTheWindowsFiltersLetThrough) {
  const POINT at{640, 400};
  EXPECT_FALSE(tk::win32::FilterLetsContextMenuShow(Form1->WebBrowser1->PageHandle(), at));
  Form2->OpenGame(2, GamePage());
  EXPECT_TRUE(tk::win32::FilterLetsContextMenuShow(Form2->WebBrowser1->PageHandle(), at));
  EXPECT_FALSE(tk::win32::FilterLetsContextMenuShow(Form1->WebBrowser1->PageHandle(), at));
}

}  // namespace
}  // namespace quorvel::testing
