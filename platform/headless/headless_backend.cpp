#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "common/ansi_text.h"
#include "common/window_math.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "platform/headless/picture_size.h"
#include "toolkit/mouse_routing.h"

#ifndef QUORVEL_ASSET_DIR
#define QUORVEL_ASSET_DIR "assets"
#endif

namespace quorvel::tk::headless {

// ---- peers -------------------------------------------------------------------

class HeadlessBackend::HeadlessTimerPeer : public TimerPeer {
 public:
  HeadlessTimerPeer(HeadlessBackend& backend, Timer& timer) : backend_(backend), timer_(timer) {
    backend_.timers_.push_back(this);
    Changed();
  }
  ~HeadlessTimerPeer() override {
    auto& list = backend_.timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  void Changed() override { due_ = backend_.clock_ms_ + std::max(1, timer_.Interval()); }
  // A timer without an interval does not run, as on every platform.
  bool Running() { return timer_.Enabled() && timer_.Interval() > 0; }
  Timer& timer() { return timer_; }
  std::int64_t due_ = 0;

 private:
  HeadlessBackend& backend_;
  Timer& timer_;
};

class HeadlessBackend::HeadlessTrayIconPeer : public TrayIconPeer {
 public:
  HeadlessTrayIconPeer(HeadlessBackend& backend, TrayIcon& icon) : backend_(backend), icon_(icon) {
    backend_.trays_.push_back(this);
  }
  ~HeadlessTrayIconPeer() override {
    auto& list = backend_.trays_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  void VisibleChanged() override {}
  bool HostAvailable() const override { return backend_.tray_host_available_; }
  TrayIcon& icon() { return icon_; }
  void ShowBalloon() override {
    backend_.balloons_[&icon_].push_back({icon_.BalloonTitle, icon_.BalloonHint, icon_.BalloonFlag});
  }

 private:
  HeadlessBackend& backend_;
  TrayIcon& icon_;
};

class HeadlessBackend::HeadlessHotKeyPeer : public HotKeyPeer {
 public:
  HeadlessHotKeyPeer(HeadlessBackend& backend, HotKey& key) : backend_(backend), key_(key) {
    backend_.hot_keys_.push_back(this);
  }
  ~HeadlessHotKeyPeer() override {
    auto& list = backend_.hot_keys_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  bool Take() override { return taken_ = backend_.desktop_keys_available; }
  void Give() override { taken_ = false; }
  bool Taken() const { return taken_; }
  HotKey& key() { return key_; }
  const HotKey& key() const { return key_; }

 private:
  HeadlessBackend& backend_;
  HotKey& key_;
  bool taken_ = false;
};

// ---- backend -----------------------------------------------------------------

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<ControlPeer> HeadlessBackend::CreateFormPeer(Form& form) {
  return std::make_unique<HeadlessFormPeer>(form, windows_[&form], drawings_);
}
std::unique_ptr<ControlPeer> HeadlessBackend::CreatePanelPeer(Panel& panel) {
  return std::make_unique<HeadlessPanelPeer>(panel, drawings_);
}
std::unique_ptr<ControlPeer> HeadlessBackend::CreateLabelPeer(Label& label) {
  return std::make_unique<HeadlessLabelPeer>(label);
}
std::unique_ptr<ControlPeer> HeadlessBackend::CreateWebViewPeer(web::WebBrowser& browser) {
  return std::make_unique<HeadlessWebView>(browser);
}

std::unique_ptr<TimerPeer> HeadlessBackend::CreateTimerPeer(Timer& timer) {
  return std::make_unique<HeadlessTimerPeer>(*this, timer);
}

std::unique_ptr<TrayIconPeer> HeadlessBackend::CreateTrayIconPeer(TrayIcon& icon) {
  return std::make_unique<HeadlessTrayIconPeer>(*this, icon);
}

std::unique_ptr<HotKeyPeer> HeadlessBackend::CreateHotKeyPeer(HotKey& key) {
  return std::make_unique<HeadlessHotKeyPeer>(*this, key);
}

bool HeadlessBackend::PressDesktopKey(std::uintptr_t vk) {
  for (HeadlessHotKeyPeer* peer : std::vector<HeadlessHotKeyPeer*>(hot_keys_)) {
    if (peer->Taken() && peer->key().VirtualKey() == vk) {
      RunGuarded([&] { peer->key().Pressed(); });
      return true;
    }
  }
  return false;
}

bool HeadlessBackend::DesktopKeyHeld(std::uintptr_t vk) const {
  for (const HeadlessHotKeyPeer* peer : hot_keys_)
    if (peer->Taken() && peer->key().VirtualKey() == vk) return true;
  return false;
}

namespace {
// Only the size is read; the pixels stay in the file.
class SizeOnly : public PictureData {};
}  // namespace

Picture HeadlessBackend::DecodeAsset(const std::string& asset_name) {
  if (before_picture_load) before_picture_load(asset_name);
  const auto size = ReadPictureSize(std::string(QUORVEL_ASSET_DIR) + "/" + asset_name);
  if (!size) throw Exception("cannot load picture " + asset_name);
  return Picture(asset_name, size->width, size->height, std::make_shared<const SizeOnly>());
}

void HeadlessBackend::SetTrayHostAvailable(bool available) {
  if (available == tray_host_available_) return;
  tray_host_available_ = available;
  for (HeadlessTrayIconPeer* tray : std::vector<HeadlessTrayIconPeer*>(trays_)) {
    RunGuarded([&] { tray->icon().HostChanged(); });
  }
}

void HeadlessBackend::RunMessageLoop() {
  loop_ran = true;
  Pump();
}

void HeadlessBackend::PostToUiThread(std::function<void()> work) {
  std::lock_guard guard(lock_);
  posted_.push_back(std::move(work));
}

void HeadlessBackend::ExitProcess(int code) {
  exit_code = code;
  throw ProcessEnded{code};
}

short HeadlessBackend::GetKeyState(int vk) {
  const bool down = (vk == static_cast<int>(VK_CONTROL) && modifiers_.ctrl) ||
                    (vk == static_cast<int>(VK_SHIFT) && modifiers_.shift) ||
                    (vk == static_cast<int>(VK_MENU) && modifiers_.alt);
  return down ? static_cast<short>(-128) : 0;
}

bool HeadlessBackend::DialogStep(WindowHandle, Message& msg) {
  // The dialog step dispatches what it takes: to the page, when the key is
  // meant for a window inside a web view.
  for (WindowHandle h = msg.hwnd; h != 0; h = WindowRegistry::ParentOf(h)) {
    if (auto* view = dynamic_cast<web::WebBrowser*>(WindowRegistry::Find(h))) {
      // A test may give a view an engine of its own, which records nothing.
      if (auto* headless = dynamic_cast<HeadlessWebView*>(view->Peer())) headless->keys_received.push_back(msg.wParam);
      break;
    }
  }
  return true;
}

int HeadlessBackend::AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) {
  questions.push_back({std::u16string(text), std::u16string(caption), owner});
  if (answers_.empty()) return IDNO;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void HeadlessBackend::OutputDebugLine(std::u16string_view line) {
  std::lock_guard guard(lock_);
  debug_lines_.emplace_back(line);
}

std::vector<std::u16string> HeadlessBackend::DebugLines() const {
  std::lock_guard guard(lock_);
  return debug_lines_;
}

void HeadlessBackend::RunGuarded(const std::function<void()>& action) {
  if (exit_code) return;  // the process has ended: nothing runs any more
  try {
    action();
  } catch (const ProcessEnded& ended) {
    exit_code = ended.exit_code;
  }
}

void HeadlessBackend::Pump() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard guard(lock_);
      if (posted_.empty()) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    RunGuarded([&] { Application::Instance().HandleEvent(work); });
  }
}

void HeadlessBackend::AdvanceTime(int ms) {
  const std::int64_t end = clock_ms_ + ms;
  for (;;) {
    HeadlessTimerPeer* next = nullptr;
    for (HeadlessTimerPeer* t : timers_)
      if (t->Running() && t->due_ <= end && (next == nullptr || t->due_ < next->due_)) next = t;
    if (next == nullptr || exit_code) break;
    clock_ms_ = next->due_;
    next->due_ = clock_ms_ + std::max(1, next->timer().Interval());
    RunGuarded([&] { next->timer().Tick(); });
  }
  clock_ms_ = end;
}

void HeadlessBackend::Repaint(GraphicControl& control, std::optional<Rect> clip) {
  const Rect area = clip.value_or(Rect{0, 0, control.Width(), control.Height()});
  RunGuarded([&] { Application::Instance().HandleEvent([&] { control.PaintArea(area); }); });
}

HeadlessWebView& HeadlessBackend::WebView(web::WebBrowser& browser) {
  return *static_cast<HeadlessWebView*>(browser.Peer());
}

std::optional<Drawing> HeadlessBackend::LastDrawing(const Control& control) const {
  const auto it = drawings_.find(&control);
  if (it == drawings_.end()) return std::nullopt;
  return it->second;
}

std::vector<Balloon> HeadlessBackend::Balloons(const TrayIcon& icon) const {
  const auto it = balloons_.find(&icon);
  return it == balloons_.end() ? std::vector<Balloon>{} : it->second;
}

std::vector<LResult> HeadlessBackend::Drags(const Form& form) const { return WindowOf(form).drags; }

const HeadlessWindow& HeadlessBackend::WindowOf(const Form& form) const {
  static const HeadlessWindow none;
  const auto it = windows_.find(&form);
  return it == windows_.end() ? none : it->second;
}

namespace {
HeadlessFormPeer& PeerOf(Form& form) { return dynamic_cast<HeadlessFormPeer&>(*form.Peer()); }
}  // namespace

void HeadlessBackend::PlatformMoves(Form& form, const Rect& bounds) {
  RunGuarded([&] { PeerOf(form).MoveByPlatform(bounds); });
}

void HeadlessBackend::PlatformSetsState(Form& form, WindowState state) {
  RunGuarded([&] { PeerOf(form).SetStateByPlatform(state); });
}

void HeadlessBackend::PlatformCloses(Form& form) {
  RunGuarded([&] { PeerOf(form).CloseByPlatform(); });
}

// ---- input -------------------------------------------------------------------

namespace {
// The deepest visible windowed control under a screen point, each child
// clipped by its parent.
WinControl* DeepestWindow(WinControl& parent, const Rect& parent_screen, int sx, int sy) {
  const auto& children = parent.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* child = dynamic_cast<WinControl*>(*it);
    if (child == nullptr || !child->Visible()) continue;
    const Rect screen{parent_screen.left + child->Left(), parent_screen.top + child->Top(), child->Width(),
                      child->Height()};
    if (screen.Contains(sx, sy)) return DeepestWindow(*child, screen, sx, sy);
  }
  return &parent;
}

std::uint32_t ButtonMessage(MouseButton button, bool down, bool dbl) {
  switch (button) {
    case MouseButton::Left: return down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case MouseButton::Right: return down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}
}  // namespace

WinControl* HeadlessBackend::WindowAt(Form& form, int sx, int sy) {
  if (!form.Visible() || !form.Bounds().Contains(sx, sy)) return nullptr;
  return DeepestWindow(form, form.Bounds(), sx, sy);
}

bool HeadlessBackend::DispatchMouse(Form& form, int sx, int sy, MouseButton button, ShiftState shift, bool down,
                                    bool dbl) {
  WinControl* target = WindowAt(form, sx, sy);
  if (target == nullptr) return true;
  auto* view = dynamic_cast<web::WebBrowser*>(target);
  Message msg{view != nullptr ? view->PageHandle() : target->Handle(), ButtonMessage(button, down, dbl), 0,
              MakeHitTestParam(sx, sy)};
  bool delivered = true;
  RunGuarded([&] {
    if (Application::Instance().FilterMessage(msg)) {
      delivered = false;
      return;
    }
    if (view != nullptr) {
      WebView(*view).mouse_received.push_back(msg.message);
      return;
    }
    const Rect screen = target->ScreenBounds();
    if (down)
      TheMouseRouter().Press(*target, sx - screen.left, sy - screen.top, button, shift, dbl);
    else
      TheMouseRouter().Release(*target, sx - screen.left, sy - screen.top, button, shift);
  });
  return delivered;
}

bool HeadlessBackend::Press(Form& form, int sx, int sy, MouseButton button, ShiftState shift, bool dbl) {
  return DispatchMouse(form, sx, sy, button, shift, true, dbl);
}

bool HeadlessBackend::Release(Form& form, int sx, int sy, MouseButton button, ShiftState shift) {
  return DispatchMouse(form, sx, sy, button, shift, false, false);
}

void HeadlessBackend::MoveMouse(Form& form, int sx, int sy) {
  WinControl* target = WindowAt(form, sx, sy);
  RunGuarded([&] {
    if (target == nullptr) {
      TheMouseRouter().LeaveSurface(form);
      return;
    }
    const Rect screen = target->ScreenBounds();
    TheMouseRouter().Move(*target, sx - screen.left, sy - screen.top);
  });
}

void HeadlessBackend::Click(Control& control, MouseButton button) {
  Form* form = FormOf(control);
  if (form == nullptr) return;  // not on a window: nothing to click on
  const Rect r = control.ScreenBounds();
  Press(*form, r.left + r.width / 2, r.top + r.height / 2, button);
  Release(*form, r.left + r.width / 2, r.top + r.height / 2, button);
}

void HeadlessBackend::DoubleClick(Control& control) {
  Form* form = FormOf(control);
  if (form == nullptr) return;
  const Rect r = control.ScreenBounds();
  DoubleClickAt(*form, r.left + r.width / 2, r.top + r.height / 2);
}

void HeadlessBackend::DoubleClickAt(Form& form, int x, int y) {
  Press(form, x, y);
  Release(form, x, y);
  Press(form, x, y, MouseButton::Left, {}, true);
  Release(form, x, y);
}

bool HeadlessBackend::KeyDown(WindowHandle target, std::uintptr_t vk, ShiftState modifiers) {
  modifiers_ = modifiers;
  const bool delivered = Deliver({target, WM_KEYDOWN, vk, 1});
  modifiers_ = {};
  return delivered;
}

bool HeadlessBackend::Deliver(Message msg) {
  bool delivered = true;
  RunGuarded([&] {
    if (Application::Instance().FilterMessage(msg)) {
      delivered = false;
      return;
    }
    // Dispatch: a key for a window inside a page reaches the page.
    for (WindowHandle h = msg.hwnd; h != 0; h = WindowRegistry::ParentOf(h)) {
      if (auto* view = dynamic_cast<web::WebBrowser*>(WindowRegistry::Find(h))) {
        if (msg.message == WM_KEYDOWN) WebView(*view).keys_received.push_back(msg.wParam);
        return;
      }
    }
    if (msg.hwnd != 0)
      Application::Instance().HandleEvent([&] { SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam); });
  });
  return delivered;
}

}  // namespace quorvel::tk::headless
