#pragma once
// A launcher started on the headless platform, as start-up starts it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/launcher.h"
#include "commands/command_server.h"
#include "forms/launcher_state.h"
#include "forms/MicroEnterForm.h"
#include "forms/MicroGameForm.h"
#include "forms/MicroShowCloseTipForm.h"
#include "toolkit/application.h"
#include "platform/headless/headless_backend.h"

namespace quorvel::testing {

using tk::headless::HeadlessBackend;
using tk::headless::HeadlessWebView;

// The command servers start from port 0, so that the system picks a free port
// for each: test processes run side by side and must neither meet each other
// nor take the ports of a launcher the player has running. The windows'
// servers report the port they bound.
inline void UseEphemeralCommandPorts() {
  commands::EntryServerPort = 0;
  commands::GameServerPort = 0;
}

// The headless platform, counting the work that other threads hand to the UI
// thread, so that a test can wait until a command server's connection thread
// has handed its work over, and then see that nothing has happened before
// the UI thread runs it.
class CountingBackend : public HeadlessBackend {
 public:
  void PostToUiThread(std::function<void()> work) override {
    HeadlessBackend::PostToUiThread(std::move(work));
    std::lock_guard lock(count_lock_);
    ++posts_;
    posted_.notify_all();
  }
  int Posts() const {
    std::lock_guard lock(count_lock_);
    return posts_;
  }
  // Waits until `count` pieces of work have been posted in all; false after
  // a bound generous enough for a busy machine.
  bool WaitForPosts(int count) const {
    std::unique_lock lock(count_lock_);
    return posted_.wait_for(lock, std::chrono::seconds(30), [&] { return posts_ >= count; });
  }

 private:
  mutable std::mutex count_lock_;
  mutable std::condition_variable posted_;
  int posts_ = 0;
};

inline std::u16string U(const char* ascii) {
  return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseCountdown = 7;
    TipDelayTicks = 2;
    UseEphemeralCommandPorts();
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

  CountingBackend backend;
  std::unique_ptr<tk::Application> app;
};

}  // namespace quorvel::testing
