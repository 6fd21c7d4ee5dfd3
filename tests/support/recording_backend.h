#pragma once
// A platform's backend for the tests on a real display: whatever would wait
// on the player (a question, a message box, the error box) or leave the test
// (an address handed to another program) is recorded instead, and the
// debugger output is kept as well as written. Questions take the answers
// given beforehand, no when none is left.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_services.h"
#include "toolkit/backend.h"
#include "toolkit/messages.h"
#include "toolkit/web_browser.h"

namespace quorvel::test {

// The desktop's own shell, except that an address to open is recorded, not
// given to a browser or another program.
class RecordingShell : public shell::ShellServices {
 public:
  explicit RecordingShell(shell::ShellServices& real) : real_(real) {}
  std::u16string ExecutablePath() override { return real_.ExecutablePath(); }
  std::optional<std::u16string> FolderPath(shell::SpecialFolder f) override { return real_.FolderPath(f); }
  char16_t PathSeparator() const override { return real_.PathSeparator(); }
  std::u16string LinkFileName(std::u16string_view name) const override { return real_.LinkFileName(name); }
  bool FileExists(std::u16string_view path) override { return real_.FileExists(path); }
  bool WriteShortcut(const shell::ShortcutSpec& link) override { return real_.WriteShortcut(link); }
  bool ShowDesktop() override { return real_.ShowDesktop(); }
  bool OpenUrl(std::u16string_view url) override {
    opened_urls.emplace_back(url);
    return open_url_succeeds;
  }
  std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) override {
    return real_.ReadFile(path, max_bytes);
  }
  bool ReplaceFile(std::u16string_view path, std::string_view contents) override {
    return real_.ReplaceFile(path, contents);
  }
  bool ClaimCopy(int number) override { return real_.ClaimCopy(number); }

  std::vector<std::u16string> opened_urls;
  bool open_url_succeeds = true;  // false: as on a desktop without a default browser

 private:
  shell::ShellServices& real_;
};

// The answer to a question when the test gave none: no. (Out of line: where
// <windows.h> came first, the layer's name for it is the system's macro.)
int NoAnswer();

// A question or message box the windows showed, with its owner.
struct Asked {
  std::u16string text;
  std::u16string caption;
  const tk::Form* owner;
};

template <class Platform>
class RecordingBackend : public Platform {
 public:
  void OutputDebugLine(std::u16string_view line) override {
    debug_lines.emplace_back(line);
    Platform::OutputDebugLine(line);
  }
  int AskYesNo(tk::Form* owner, std::u16string_view text, std::u16string_view caption) override {
    questions.push_back({std::u16string(text), std::u16string(caption), owner});
    if (answers_.empty()) return NoAnswer();
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void ShowMessage(tk::Form* owner, std::u16string_view text, std::u16string_view caption) override {
    messages.push_back({std::u16string(text), std::u16string(caption), owner});
  }
  void ShowErrorBox(std::u16string_view text) override { error_boxes.emplace_back(text); }
  shell::ShellServices& Shell() override {
    if (!shell_) shell_ = std::make_unique<RecordingShell>(Platform::Shell());
    return *shell_;
  }
  // A test's own web views: when set, each new web view gets its peer here.
  std::unique_ptr<tk::ControlPeer> CreateWebViewPeer(web::WebBrowser& browser) override {
    if (web_view_peers) return web_view_peers(browser);
    return Platform::CreateWebViewPeer(browser);
  }

  // The answer to the next question not yet asked (IDYES or IDNO).
  void AnswerNext(int answer) { answers_.push_back(answer); }
  RecordingShell& RecordedShell() { return static_cast<RecordingShell&>(Shell()); }
  // Forgets what was recorded, and the answers not taken.
  void ClearRecords() {
    debug_lines.clear();
    questions.clear();
    messages.clear();
    error_boxes.clear();
    answers_.clear();
    RecordedShell().opened_urls.clear();
    RecordedShell().open_url_succeeds = true;
  }

  std::vector<std::u16string> debug_lines;
  std::vector<Asked> questions;
  std::vector<Asked> messages;
  std::vector<std::u16string> error_boxes;
  std::function<std::unique_ptr<tk::ControlPeer>(web::WebBrowser&)> web_view_peers;

 private:
  std::unique_ptr<RecordingShell> shell_;
  std::deque<int> answers_;
};

}  // namespace quorvel::test
