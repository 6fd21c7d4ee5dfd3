#include "toolkit/form.h"

#include <utility>

#include "toolkit/application.h"
#include "toolkit/backend.h"

namespace quorvel::tk {

Form::Form() : WinControl(ControlKind::Form, nullptr) {
  SetVisible(false);
  AttachPeer();
}

Form::~Form() = default;

void Form::SetCaption(std::u16string c) {
  caption_ = std::move(c);
  NotifyPeer(Change::Text);
}

void Form::SetTransparentColor(bool on, Color key) {
  transparent_color_ = on;
  transparent_color_value_ = key;
  NotifyPeer(Change::Style);
}

namespace {
int Clamp(int value, int low, int high) {
  if (high > 0 && value > high) value = high;
  if (low > 0 && value < low) value = low;
  return value;
}
}  // namespace

void Form::SetConstraints(SizeConstraints c) {
  constraints_ = c;
  NotifyPeer(Change::Constraints);
  SetBounds(Bounds());
}

void Form::SetBounds(const Rect& r) {
  WinControl::SetBounds({r.left, r.top, Clamp(r.width, constraints_.min_width, constraints_.max_width),
                         Clamp(r.height, constraints_.min_height, constraints_.max_height)});
}

void Form::SetWindowState(WindowState s) {
  if (s == window_state_) return;
  window_state_ = s;
  NotifyPeer(Change::WindowState);
}

void Form::SetCursor(int c) {
  cursor_ = c;
  NotifyPeer(Change::Cursor);
}

void Form::SetFocusedControl(WinControl* c) {
  focused_ = c;
  NotifyPeer(Change::Focus);
}

void Form::SetStayOnTop(bool s) {
  stay_on_top_ = s;
  NotifyPeer(Change::Style);
}

void Form::SetAppWindow(bool a) {
  app_window_ = a;
  NotifyPeer(Change::Style);
}

void Form::SetVisible(bool v) {
  if (v && !shown_once_ && centre_on_first_show_) {
    const Rect screen = CurrentBackend().ScreenArea();
    SetBounds(screen.left + (screen.width - Width()) / 2, screen.top + (screen.height - Height()) / 2, Width(),
              Height());
  }
  if (v) shown_once_ = true;
  WinControl::SetVisible(v);
}

void Form::Close() {
  if (Application::Instance().MainForm() == this) {
    Hide();
    Application::Instance().Terminate();
  } else {
    Hide();
  }
}

void Form::BoundsChanged(bool size_changed) {
  WinControl::BoundsChanged(size_changed);
  if (size_changed && OnResize) OnResize(*this);
}

const Form* FormOf(const Control& control) {
  const Control* top = &control;
  while (top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<const Form*>(top);
}

Form* FormOf(Control& control) { return const_cast<Form*>(FormOf(std::as_const(control))); }

LResult Form::WndProc(Message& msg) {
  if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == 0xF010) {
    // A move: the platform follows the mouse until the button is released.
    if (auto* peer = dynamic_cast<FormPeer*>(Peer())) peer->BeginDrag(HTCAPTION);
    return 0;
  }
  return WinControl::WndProc(msg);
}

}  // namespace quorvel::tk
