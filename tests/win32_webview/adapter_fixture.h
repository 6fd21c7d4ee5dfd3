#pragma once
// The launcher on the headless platform, except that each web view is the
// Windows web view's adapter over a fake control: the windows' handlers run
// on the events the adapter makes of the control's events.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/launcher.h"
#include "forms/MicroEnterForm.h"
#include "forms/MicroGameForm.h"
#include "forms/MicroShowCloseTipForm.h"
#include "forms/launcher_state.h"
#include "forms/publisher_hosts.h"
#include "platform/headless/headless_backend.h"
#include "toolkit/application.h"
// After the layer's headers: <windows.h> renames some of their names.
#include "platform/win32/webview/browser_adapter.h"
#include "platform/win32/webview/ole_site.h"
#include "tests/win32_webview/fake_control.h"

#include <exdisp.h>

namespace quorvel::testing {

class AdapterBackend : public tk::headless::HeadlessBackend {
 public:
  std::unique_ptr<tk::ControlPeer> CreatePeer(tk::Control& control) override {
    if (control.Kind() != tk::ControlKind::WebView) return HeadlessBackend::CreatePeer(control);
    auto adapter = std::make_unique<tk::win32::BrowserAdapter>(static_cast<web::WebBrowser&>(control));
    adapters[&control] = adapter.get();
    return adapter;
  }
  std::map<const tk::Control*, tk::win32::BrowserAdapter*> adapters;
};

// Hands the sink's events to an adapter, as the web view's window does.
class ForwardingOwner : public tk::win32::SiteOwner {
 public:
  explicit ForwardingOwner(tk::win32::BrowserAdapter& adapter) : adapter_(adapter) {}
  HWND SiteWindow() override { return nullptr; }
  RECT SiteRect() override { return {0, 0, 0, 0}; }
  void OnBrowserEvent(DISPID id, DISPPARAMS& params) override { adapter_.OnBrowserEvent(id, params); }

 private:
  tk::win32::BrowserAdapter& adapter_;
};

// One web view: its adapter, a fake control with a document, and the real
// sink object in front of it.
struct ViewUnderTest {
  explicit ViewUnderTest(tk::win32::BrowserAdapter& a)
      : adapter(a),
        owner(a),
        token(std::make_shared<tk::win32::SiteOwner*>(&owner)),
        site(tk::win32::OleSite::Create(token)) {
    control.document = &document;
    document.window = &window;
    document.body = &body;
    body.style = &style;
  }
  ~ViewUnderTest() {
    adapter.Detach();
    *token = nullptr;
  }

  // Calls the sink's Invoke as the control does; returns the call so that
  // a test can read the cancel flag.
  void Raise(DISPID id, EventCall& call) {
    EXPECT_EQ(S_OK, site->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &call.Params(), nullptr, nullptr, nullptr));
  }
  IDispatch* Page() { return control.page.Get(); }
  IDispatch* Inner() { return control.inner.Get(); }

  tk::win32::BrowserAdapter& adapter;
  FakeControl control;
  FakeDocument document;
  FakeWindow window;
  FakeBody body;
  FakeStyle style;
  ForwardingOwner owner;
  tk::win32::SiteToken token;
  tk::win32::ComPtr<tk::win32::OleSite> site;
};

class WindowsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseCountdown = 7;
    TipDelayTicks = 2;
    tk::SetCurrentBackend(&backend);
    app = std::make_unique<tk::Application>();
    CreateLauncherWindows(*app);
    app->Run();
    entry = std::make_unique<ViewUnderTest>(*backend.adapters.at(Form1->WebBrowser1.get()));
    game = std::make_unique<ViewUnderTest>(*backend.adapters.at(Form2->WebBrowser1.get()));
  }
  void TearDown() override {
    entry.reset();
    game.reset();
    app.reset();
    tk::SetCurrentBackend(nullptr);
  }
  // Runs the steps the adapter left for the message loop.
  void Pump() { backend.Pump(); }

  AdapterBackend backend;
  std::unique_ptr<tk::Application> app;
  std::unique_ptr<ViewUnderTest> entry;
  std::unique_ptr<ViewUnderTest> game;
};

inline std::u16string ServerListPrefix() {
  return std::u16string(u"http://") + ResourceHost + u"/publish/hot_update/url_redirect/jump2.html?type=0&ver=";
}
inline std::u16string GamePage() { return std::u16string(u"http://") + PlatformHost + u"/playgame_7.html"; }

}  // namespace quorvel::testing
