#pragma once
// A launcher started on the headless platform, as start-up starts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/launcher.h"
#include "forms/launcher_state.h"
#include "forms/MicroEnterForm.h"
#include "forms/MicroGameForm.h"
#include "forms/MicroShowCloseTipForm.h"
#include "toolkit/application.h"
#include "platform/headless/headless_backend.h"

namespace quorvel::testing {

using tk::headless::HeadlessBackend;
using tk::headless::HeadlessWebView;

inline std::u16string U(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseCountdown = 7;
    TipDelayTicks = 2;
    tk::SetCurrentBackend(&backend);
    app = std::make_unique<tk::Application>();
    CreateLauncherWindows(*app);
    app->Run();
  }
  void TearDown() override {
    app.reset();
    tk::SetCurrentBackend(nullptr);
  }

  TForm1& entry() { return *Form1; }
  TForm2& game() { return *Form2; }
  TForm3& tip() { return *Form3; }
  HeadlessWebView& entryView() { return backend.WebView(*Form1->WebBrowser1); }
  HeadlessWebView& gameView() { return backend.WebView(*Form2->WebBrowser1); }

  // The entry view completes a navigation to `url` (the player clicked a link).
  void EntryCompletes(const std::u16string& url) {
    backend.RunGuarded([&] { entryView().Complete(url); });
  }
  void GameCompletes(const std::u16string& url, const std::u16string& title = u"") {
    backend.RunGuarded([&] { gameView().Complete(url, title); });
  }
  // Launches a game through the server list's link.
  void Launch(const std::u16string& game_url) { EntryCompletes(u"client://loadgame|" + game_url); }

  HeadlessBackend backend;
  std::unique_ptr<tk::Application> app;
};

}  // namespace quorvel::testing
