#include "platform/headless/headless_window_peers.h"

namespace quorvel::tk::headless {

HeadlessFormPeer::HeadlessFormPeer(Form& form, HeadlessWindow& window, Drawings& drawings)
    : NativeFormPeer(form), window_(window), surface_(form, drawings) {
  window_ = HeadlessWindow{};
  window_.caption = form.Caption();
  window_.bounds = form.Bounds();
  window_.constraints = form.Constraints();
  if (form.Visible()) Show();
}

void HeadlessFormPeer::ApplyBounds() {
  window_.bounds = form_.Bounds();
  ++window_.bounds_given;
}

void HeadlessFormPeer::ApplyStyle(bool own_taskbar_entry) {
  window_.own_taskbar_entry = own_taskbar_entry;
  window_.stay_on_top = form_.StayOnTop();
}

void HeadlessFormPeer::ApplyColourKey() {
  window_.colour_keyed = form_.TransparentColor();
  window_.colour_key = form_.TransparentColorValue();
}

// As a system whose show command carries the state: a hidden window is not
// shown by a change of state.
void HeadlessFormPeer::ApplyWindowState() {
  if (window_.shown) window_.state = form_.GetWindowState();
}

void HeadlessFormPeer::ShowWindow() {
  window_.state = form_.GetWindowState();
  window_.shown = true;
  surface_.PaintAll();
}

void HeadlessFormPeer::RepaintWindow() {
  ++window_.repaints;
  surface_.PaintAll();
}

void HeadlessFormPeer::MoveByPlatform(const Rect& r) {
  window_.bounds = r;
  FollowPlatformBounds(r);
}

// Also after a hide: a window manager's report can arrive late.
void HeadlessFormPeer::SetStateByPlatform(WindowState state) {
  window_.state = state;
  FollowPlatformState(state);
}

}  // namespace quorvel::tk::headless
