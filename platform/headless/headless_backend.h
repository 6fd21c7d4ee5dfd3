#pragma once
// The headless platform: in memory and deterministic, no display, no
// sleeping. Tests drive it (presses, keys, navigations, timer time, message
// box answers) and read back what each window shows.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/controls.h"
#include "toolkit/hot_key.h"
#include "toolkit/timer.h"
#include "toolkit/tray_icon.h"
#include "platform/headless/headless_window_peers.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/headless_web_view.h"

namespace quorvel::tk::headless {

struct Balloon {
  std::u16string title;
  std::u16string text;
  BalloonFlags flags;
};

struct Question {
  std::u16string text;
  std::u16string caption;
  const Form* owner;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- Backend ---
  std::unique_ptr<ControlPeer> CreateFormPeer(Form& form) override;
  std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel) override;
  std::unique_ptr<ControlPeer> CreateLabelPeer(Label& label) override;
  // The model holds everything edit boxes and buttons show.
  std::unique_ptr<ControlPeer> CreateEditPeer(Edit&) override { return nullptr; }
  std::unique_ptr<ControlPeer> CreateButtonPeer(Button&) override { return nullptr; }
  std::unique_ptr<ControlPeer> CreateWebViewPeer(web::WebBrowser& browser) override;
  std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) override;
  std::unique_ptr<TrayIconPeer> CreateTrayIconPeer(TrayIcon& icon) override;
  std::unique_ptr<HotKeyPeer> CreateHotKeyPeer(HotKey& key) override;
  Picture DecodeAsset(const std::string& asset_name) override;
  void RunMessageLoop() override;
  void QuitMessageLoop() override { loop_quit_ = true; }
  void PostToUiThread(std::function<void()> work) override;
  [[noreturn]] void ExitProcess(int code) override;
  short GetKeyState(int vk) override;
  bool DialogStep(WindowHandle dialog, Message& msg) override;
  void ReleaseCapture() override { ++capture_releases; }
  int AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) override;
  void ShowMessage(Form* owner, std::u16string_view text, std::u16string_view caption) override {
    messages.push_back({std::u16string(text), std::u16string(caption), owner});
  }
  void ShowErrorBox(std::u16string_view text) override { error_boxes.emplace_back(text); }
  Rect WorkArea() override { return work_area; }
  Rect ScreenArea() override { return screen_area; }
  bool TaskbarAvailable() override { return taskbar_available; }
  void OutputDebugLine(std::u16string_view line) override;
  std::int64_t NowSeconds() override { return now_seconds; }
  shell::ShellServices& Shell() override { return shell; }
  shell::UrlCache& BrowserCache() override { return url_cache; }
  std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() override { return desktop.Open(); }

  // --- driving it ---
  // A press or release of `button` at a screen point of `form`, delivered
  // as the message loop would: the application's filter first, then the
  // window under the point. Returns false when the filter swallowed it.
  bool Press(Form& form, int screen_x, int screen_y, MouseButton button = MouseButton::Left, ShiftState shift = {},
             bool double_click = false);
  bool Release(Form& form, int screen_x, int screen_y, MouseButton button = MouseButton::Left, ShiftState shift = {});
  void MoveMouse(Form& form, int screen_x, int screen_y);
  // Press and release at the centre of a control.
  void Click(Control& control, MouseButton button = MouseButton::Left);
  void DoubleClick(Control& control);
  void DoubleClickAt(Form& form, int screen_x, int screen_y);
  // A key-down for `target` (a window handle; a web view's PageHandle() is
  // inside the page) with the given modifier state. Returns false when the
  // filter swallowed it.
  bool KeyDown(WindowHandle target, std::uintptr_t vk, ShiftState modifiers = {});
  // Any other queued message, through the filter, then to its window.
  bool Deliver(Message msg);
  // Runs work posted from other threads.
  void Pump();
  // Moves the clock on, firing due timers in order.
  void AdvanceTime(int ms);
  // Repaints a windowless control (the whole of it, or `clip`).
  void Repaint(GraphicControl& control, std::optional<Rect> clip = std::nullopt);

  // What a window manager does to a form's window: moves or sizes it,
  // minimises, maximises or restores it, closes it.
  void PlatformMoves(Form& form, const Rect& bounds);
  void PlatformSetsState(Form& form, WindowState state);
  void PlatformCloses(Form& form);

  // A notification area appears (true) or goes away (false); there is one
  // at the start.
  void SetTrayHostAvailable(bool available);
  // A press of `vk` while another program has the keyboard: it reaches the
  // launcher only through a key it holds for the whole desktop. Returns
  // whether one took it.
  bool PressDesktopKey(std::uintptr_t vk);
  // Whether the launcher holds `vk` for the whole desktop.
  bool DesktopKeyHeld(std::uintptr_t vk) const;

  // Answers for the coming yes/no questions, in order (IDNO when none left).
  void AnswerNext(int answer) { answers_.push_back(answer); }

  // --- reading back ---
  HeadlessWebView& WebView(web::WebBrowser& browser);
  // What a windowless control last drew.
  std::optional<Drawing> LastDrawing(const Control& control) const;
  std::vector<Balloon> Balloons(const TrayIcon& icon) const;
  std::vector<std::u16string> DebugLines() const;
  // Drags started on a form's frame: the hit-test codes.
  std::vector<LResult> Drags(const Form& form) const;
  // What a form's window was last told.
  const HeadlessWindow& WindowOf(const Form& form) const;
  // The windowed control a screen point of `form` lands on.
  WinControl* WindowAt(Form& form, int screen_x, int screen_y);

  std::optional<int> exit_code;
  std::vector<Question> questions;
  std::vector<Question> messages;  // message boxes shown, with their owners
  std::vector<std::u16string> error_boxes;
  int capture_releases = 0;
  Rect work_area{0, 0, 1920, 1040};
  Rect screen_area{0, 0, 1920, 1080};
  // What the desktop offers: a taskbar for minimised windows, and keys for
  // the whole desktop (false: every key is refused, as Wayland does).
  bool taskbar_available = true;
  bool desktop_keys_available = true;
  std::int64_t now_seconds = 1'700'000'000;
  HeadlessShell shell;
  HeadlessUrlCache url_cache;
  HeadlessDesktop desktop;
  bool loop_ran = false;
  // Called before each picture is decoded (a test may throw from it).
  std::function<void(const std::string& asset)> before_picture_load;

  // Runs `action` as the message loop runs a handler; records the exit code
  // when the process "ends" inside it.
  void RunGuarded(const std::function<void()>& action);

 private:
  class HeadlessTimerPeer;
  class HeadlessTrayIconPeer;
  class HeadlessHotKeyPeer;
  friend class HeadlessTimerPeer;
  friend class HeadlessTrayIconPeer;
  friend class HeadlessHotKeyPeer;

  bool DispatchMouse(Form& form, int sx, int sy, MouseButton button, ShiftState shift, bool down, bool dbl);

  mutable std::mutex lock_;  // guards posted_ and debug_lines_
  std::deque<std::function<void()>> posted_;
  std::vector<std::u16string> debug_lines_;
  std::deque<int> answers_;
  ShiftState modifiers_;
  bool loop_quit_ = false;
  std::int64_t clock_ms_ = 0;
  std::vector<HeadlessTimerPeer*> timers_;
  std::vector<HeadlessTrayIconPeer*> trays_;
  std::vector<HeadlessHotKeyPeer*> hot_keys_;
  bool tray_host_available_ = true;
  Drawings drawings_;
  std::map<const TrayIcon*, std::vector<Balloon>> balloons_;
  std::map<const Form*, HeadlessWindow> windows_;
};

}  // namespace quorvel::tk::headless
