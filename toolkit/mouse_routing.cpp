#include "toolkit/mouse_routing.h"

#include "common/window_math.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace quorvel::tk {

namespace {
// A control's position relative to the window surface it lies on.
Rect RelativeTo(const Control& c, const WinControl& surface) {
  Rect r = c.Bounds();
  for (const WinControl* p = c.Parent(); p != nullptr && p != &surface; p = p->Parent()) {
    r.left += p->Left();
    r.top += p->Top();
  }
  return r;
}
}  // namespace

Control* MouseRouter::GraphicAt(WinControl& surface, int x, int y) {
  const auto& children = surface.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Control* c = *it;
    if (c->Windowed() || !c->Visible()) continue;
    if (c->Bounds().Contains(x, y)) return c;
  }
  return nullptr;
}

bool MouseRouter::Press(WinControl& surface, int x, int y, MouseButton button, ShiftState shift, bool double_click) {
  if (auto* form = dynamic_cast<Form*>(&surface)) {
    const Rect screen = form->ScreenBounds();
    Message hit{form->Handle(), WM_NCHITTEST, 0, MakeHitTestParam(screen.left + x, screen.top + y)};
    const LResult where = form->WndProc(hit);
    if (where != HTCLIENT) {
      if (button == MouseButton::Left && where != HTNOWHERE) {
        if (auto* peer = dynamic_cast<FormPeer*>(form->Peer())) peer->BeginDrag(where);
        return true;
      }
      return false;
    }
  }
  Control* target = GraphicAt(surface, x, y);
  if (target == nullptr) return false;
  captured_ = target;
  shift.dbl = double_click;
  const Rect r = RelativeTo(*target, surface);
  Application::Instance().HandleEvent([&] {
    if (double_click && button == MouseButton::Left && target->OnDblClick) target->OnDblClick(*target);
    if (target->OnMouseDown) target->OnMouseDown(*target, button, shift, x - r.left, y - r.top);
  });
  return true;
}

void MouseRouter::Release(WinControl& surface, int x, int y, MouseButton button, ShiftState shift) {
  Control* target = captured_;
  captured_ = nullptr;
  if (target == nullptr) return;
  const Rect r = RelativeTo(*target, surface);
  Application::Instance().HandleEvent([&] {
    if (target->OnMouseUp) target->OnMouseUp(*target, button, shift, x - r.left, y - r.top);
  });
}

void MouseRouter::Move(WinControl& surface, int x, int y) {
  Control* target = GraphicAt(surface, x, y);
  if (target == hovered_) return;
  Control* left = hovered_;
  hovered_ = target;
  Application::Instance().HandleEvent([&] {
    if (left != nullptr && left->OnMouseLeave) left->OnMouseLeave(*left);
    if (target != nullptr && target->OnMouseEnter) target->OnMouseEnter(*target);
  });
}

void MouseRouter::LeaveSurface(WinControl&) {
  Control* left = hovered_;
  hovered_ = nullptr;
  if (left != nullptr && left->OnMouseLeave) Application::Instance().HandleEvent([&] { left->OnMouseLeave(*left); });
}

void MouseRouter::Forget(const Control* control) {
  if (captured_ == control) captured_ = nullptr;
  if (hovered_ == control) hovered_ = nullptr;
}

MouseRouter& TheMouseRouter() {
  static MouseRouter router;
  return router;
}

}  // namespace quorvel::tk
