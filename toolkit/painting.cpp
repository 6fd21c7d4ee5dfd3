#include "toolkit/painting.h"

#include "toolkit/form.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk {

DrawingSurface* SurfaceOf(const Control& control) {
  auto* holder = PeerOf<SurfaceHolder>(control.Parent());
  return holder != nullptr ? &holder->GetSurface() : nullptr;
}

void QueueShapeUpdate(const Control& control) {
  if (auto* holder = PeerOf<SurfaceHolder>(FormOf(control))) holder->QueueShapeUpdate();
}

// ---- windowless peers ----------------------------------------------------------

Windowless::Windowless(Control& control) : control_(control), last_bounds_(control.Bounds()) {}

Windowless::~Windowless() {
  if (DrawingSurface* s = SurfaceOf(control_)) s->QueueRepaint(last_bounds_);
}

void Windowless::Repaint() {
  if (DrawingSurface* s = SurfaceOf(control_)) s->QueueRepaint(control_.Bounds());
}

void Windowless::Follow(Change change) {
  switch (change) {
    case Change::Bounds:
      if (DrawingSurface* s = SurfaceOf(control_)) s->QueueRepaint(last_bounds_);
      last_bounds_ = control_.Bounds();
      Repaint();
      QueueShapeUpdate(control_);
      break;
    case Change::Visible:
      if (!control_.Visible()) TheMouseRouter().Forget(&control_);
      Repaint();
      QueueShapeUpdate(control_);
      break;
    case Change::Picture:
    case Change::Color:
      Repaint();
      QueueShapeUpdate(control_);
      break;
    default: Repaint(); break;
  }
}

// ---- surfaces --------------------------------------------------------------------

void PaintSurface(PaintCanvas& canvas, WinControl& surface, const Rect& damage) {
  canvas.Fill(damage, surface.GetColor());
  const Rect own{0, 0, surface.Width(), surface.Height()};
  for (Control* child : surface.Children()) {
    if (child->Windowed() || !child->Visible()) continue;
    auto* painter = dynamic_cast<Windowless*>(child->Peer());
    const Rect box = child->Bounds();
    if (painter == nullptr || box.Empty()) continue;
    const Rect shown = Intersection(box, own);
    const Rect touched = Intersection(shown, damage);
    if (touched.Empty()) continue;
    canvas.EnterControl(*child, shown);
    painter->Paint(canvas, shown.Moved(-box.left, -box.top), touched.Moved(-box.left, -box.top));
    canvas.LeaveControl();
  }
}

void PaintWindowForShape(PaintCanvas& canvas, WinControl& form, Color key) {
  PaintSurface(canvas, form, {0, 0, form.Width(), form.Height()});
  const Color opaque{static_cast<std::uint8_t>(key.r ^ 0xFF), static_cast<std::uint8_t>(key.g ^ 0xFF),
                     static_cast<std::uint8_t>(key.b ^ 0xFF)};
  for (Control* child : form.Children()) {
    if (!child->Windowed() || !child->Visible()) continue;
    const Rect box = child->Bounds();
    canvas.EnterControl(*child, box);
    if (child->Kind() == ControlKind::Panel) {
      PaintWindowForShape(canvas, static_cast<WinControl&>(*child), key);
    } else {
      canvas.Fill({0, 0, box.width, box.height}, opaque);
    }
    canvas.LeaveControl();
  }
}

}  // namespace quorvel::tk
