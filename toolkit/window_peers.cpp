#include "toolkit/window_peers.h"

#include "toolkit/application.h"

namespace quorvel::tk {

bool HasOwnTaskbarEntry(const Form& form) { return Application::Instance().MainForm() == &form || form.AppWindow(); }

void NativeFormPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds:
      if (!following_platform_) ApplyBounds();
      break;
    case Change::Visible:
      if (form_.Visible()) {
        Show();
      } else {
        HideWindow();
      }
      break;
    case Change::Text: ApplyCaption(); break;
    case Change::Color:
      RepaintWindow();
      QueueShapeUpdate();
      break;
    case Change::WindowState:
      if (!following_platform_) ApplyWindowState();
      break;
    case Change::Cursor: ApplyCursor(); break;
    case Change::Constraints: ApplyConstraints(); break;
    case Change::Style:
      ApplyStyle(HasOwnTaskbarEntry(form_));
      ApplyColourKey();
      break;
    case Change::Focus:
      if (form_.Visible()) FocusControl(form_.FocusedControl());
      break;
    default: break;
  }
}

void NativeFormPeer::Show() {
  ApplyStyle(HasOwnTaskbarEntry(form_));
  ApplyColourKey();
  ApplyBounds();
  ShowWindow();
  FocusControl(form_.FocusedControl());
}

void NativeFormPeer::FollowPlatformBounds(const Rect& r) {
  if (!form_.Visible()) return;
  following_platform_ = true;
  Application::Instance().HandleEvent([&] { form_.SetBoundsFromPlatform(r); });
  following_platform_ = false;
}

void NativeFormPeer::FollowPlatformState(WindowState state) {
  if (!form_.Visible()) return;
  following_platform_ = true;
  Application::Instance().HandleEvent([&] { form_.SetWindowState(state); });
  following_platform_ = false;
}

void NativeFormPeer::PlatformClose() {
  Application::Instance().HandleEvent([&] { form_.Close(); });
}

void NativePanelPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds: ApplyBounds(); break;
    case Change::Visible: ApplyVisible(); break;
    case Change::Color: RepaintWindow(); break;
    default: return;
  }
  // What the window shows of its own, or where, changed.
  tk::QueueShapeUpdate(panel_);
}

}  // namespace quorvel::tk
