#pragma once
// A stand-in web engine for the Windows test builds, never for a player's:
// Wine's WebBrowser control completes no document, so the game flow could
// not run under Wine with it. The view runs the navigation policy every
// view runs; its engine fetches each page with WinINet and completes it at
// once, with the page's <title>, and raises the events the real control
// would raise, in its order. It draws the page's title and its links (as
// the server wrote them: no script runs) in a window tagged as the page's,
// and a click on a link is a link followed: asked of the policy as the
// control's BeforeNavigate2 is, a new window for target="_blank".
//
// Implemented:
//  [x] navigate-complete, then document-complete, for each page; a blank
//      page completes empty;
//  [x] a failure to connect and a redirect to an address the engine does
//      not load (a launcher link) reach the policy as the control's
//      NavigateError does; an HTTP error status is the server's page;
//  [x] Stop drops a page on its way, Refresh fetches the page again;
//  [x] the document's title; scripts are taken and not run.
// Cannot: run a page's script, show its content beyond its title and
// links, or take its keys (GetApplication is empty).
#include <memory>
#include <string>
#include <vector>

#include "toolkit/life_token.h"
#include "toolkit/navigation_policy.h"

#include "platform/win32/native_window.h"
#include "platform/win32/standin/page_text.h"
#include "platform/win32/web_view_peer_base.h"

namespace quorvel::tk::win32::standin {

class StandInWebView final : public Win32WebViewPeerBase, private web::NavigationEngine {
 public:
  explicit StandInWebView(web::WebBrowser& browser);
  ~StandInWebView() override;

  void Navigate(std::u16string_view url) override { policy_.Navigate(url); }
  void Stop() override { policy_.Stop(); }
  void Refresh() override { policy_.Refresh(); }
  std::shared_ptr<web::Document> GetDocument() override;
  std::shared_ptr<web::InPlaceActiveObject> GetApplication() override { return nullptr; }
  std::u16string LocationURL() override { return policy_.LocationURL(); }
  bool Busy() override { return policy_.Busy(); }
  HWND FocusTarget() const override { return page_.Hwnd(); }

  // Where the page draws its links, for a test that clicks one: the top of
  // link `index`, in the page window's coordinates; each is kLinkHeight high.
  static constexpr int kLinkLeft = 24;
  static constexpr int kLinkHeight = 24;
  static int LinkTop(size_t index) { return 56 + static_cast<int>(index) * kLinkHeight; }

 protected:
  void HostResized(int width, int height) override;

 private:
  class PageWindow : public NativeWindow {
   public:
    explicit PageWindow(StandInWebView& view) : view_(view) {}
    void Create(HWND host);

   protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

   private:
    StandInWebView& view_;
  };
  class Document;

  // --- web::NavigationEngine ---
  void Load(std::u16string_view url) override;
  void StopLoading() override;
  void Reload() override;
  void ShowErrorPage(std::u16string_view failed_url, const std::string& html) override;
  std::u16string ShownAddress() override { return location_; }
  bool Loading() override { return loading_; }
  web::FrameHold PageFrame() override;

  void Fetch(std::u16string url, unsigned serial);
  void Complete(const std::u16string& url, PageText page);
  void Show(PageText page);
  void Paint(HDC dc);
  void Click(int x, int y);

  web::NavigationPolicy policy_;
  PageWindow page_;
  std::u16string location_;
  PageText shown_;
  std::shared_ptr<Document> document_;
  bool loading_ = false;
  unsigned serial_ = 0;  // one more for each load begun or stopped
  int redirects_ = 0;    // followed for the load under way
  LifeToken<StandInWebView> alive_{this};
};

}  // namespace quorvel::tk::win32::standin
