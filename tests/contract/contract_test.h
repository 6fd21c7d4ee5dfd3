#pragma once
// The fixtures of the contract's suites, and the instantiation of every
// suite for one backend. The cases are in tests/contract/*_cases.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "tests/contract/driver.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"

namespace quorvel::contract {

// Each case has a driver of its own: the backend's, made for the case.
class ContractTest : public ::testing::TestWithParam<BackendUnderTest> {
 protected:
  ContractTest() : owned_driver_(GetParam().make()), d(*owned_driver_) {}

 private:
  std::unique_ptr<Driver> owned_driver_;

 protected:
  Driver& d;
};

class Timers : public ContractTest {};
class PostedWork : public ContractTest {};
class Forms : public ContractTest {};
class Artwork : public ContractTest {};
// Views made by the case itself, before their engines exist.
class WebViewBeforeItsEngine : public ContractTest {};

constexpr char16_t kBlank[] = u"about:blank";
// A launcher link as the server list writes one: every character in it must
// reach the windows as it stands.
constexpr char16_t kLaunchLink[] = u"client://loadgame|http://127.0.0.1:18481/playgame_s1.html?server=1&n=a b|%41";

// What the windows saw of a view: each navigate-complete and
// document-complete, in order.
struct Seen {
  std::vector<std::u16string> navigated, completed;
  std::function<void(const std::u16string& url)> on_navigate;

  void Watch(web::WebBrowser& view) {
    view.OnNavigateComplete2 = [this](tk::Control&, web::FrameRef, const std::u16string& url) {
      navigated.push_back(url);
      if (on_navigate) on_navigate(url);
    };
    view.OnDocumentComplete = [this](tk::Control&, web::FrameRef, const std::u16string& url) {
      completed.push_back(url);
    };
  }
  bool Completed(const std::u16string& url) const {
    return std::find(completed.begin(), completed.end(), url) != completed.end();
  }
  void Clear() {
    navigated.clear();
    completed.clear();
  }
};

using Urls = std::vector<std::u16string>;

// A view in a shown window, its engine there, as the windows have theirs.
class WebView : public ContractTest {
 protected:
  void SetUp() override {
    form.SetBounds(50, 50, 720, 400);
    panel.SetBounds(10, 10, 700, 380);
    browser = d.MakeView(panel);
    browser->SetBounds(-2, -2, 704, 384);
    // The entry window's launch routing: the launcher's own links.
    browser->IsLaunchAddress = [](const std::u16string& url) {
      return url.find(u"client://loadgame|") != std::u16string::npos;
    };
    seen.Watch(*browser);
    d.ShowAndWait(form);
    d.StartEngine(*browser);
  }
  // Navigates to `url` and waits until its document has completed.
  void Load(const std::u16string& url) {
    browser->Navigate(url);
    ASSERT_TRUE(d.RunUntil([&] { return seen.Completed(url); }, 10000)) << ToUtf8(url);
    d.Settle();
    seen.Clear();
  }
  std::u16string Title() {
    auto document = browser->GetDocument();
    auto html = document ? document->AsHtml() : nullptr;
    return html ? html->Title() : u"(no document)";
  }
  // The debugger lines that name `url`.
  long LinesNaming(const std::u16string& url) {
    const auto lines = d.DebugLines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::u16string& l) { return l.find(url) != std::u16string::npos; });
  }

  tk::Form form;
  tk::Panel panel{&form};
  std::unique_ptr<web::WebBrowser> browser;
  Seen seen;
};

inline std::string BackendNameOf(const ::testing::TestParamInfo<BackendUnderTest>& info) { return info.param.name; }

}  // namespace quorvel::contract

// Runs every suite of the contract on `backend` (a BackendUnderTest), in a
// backend's test program.
#define QUORVEL_CONTRACT_SUITES(backend)                                                                          \
  INSTANTIATE_TEST_SUITE_P(Contract, WebViewBeforeItsEngine, ::testing::Values(backend),                          \
                           ::quorvel::contract::BackendNameOf);                                                   \
  INSTANTIATE_TEST_SUITE_P(Contract, WebView, ::testing::Values(backend), ::quorvel::contract::BackendNameOf);    \
  INSTANTIATE_TEST_SUITE_P(Contract, Timers, ::testing::Values(backend), ::quorvel::contract::BackendNameOf);     \
  INSTANTIATE_TEST_SUITE_P(Contract, PostedWork, ::testing::Values(backend), ::quorvel::contract::BackendNameOf); \
  INSTANTIATE_TEST_SUITE_P(Contract, Forms, ::testing::Values(backend), ::quorvel::contract::BackendNameOf);      \
  INSTANTIATE_TEST_SUITE_P(Contract, Artwork, ::testing::Values(backend), ::quorvel::contract::BackendNameOf)
