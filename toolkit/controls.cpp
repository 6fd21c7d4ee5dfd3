#include "toolkit/controls.h"

namespace quorvel::tk {

void Label::SetCaption(std::u16string text) {
  caption_ = std::move(text);
  NotifyPeer(Change::Text);
}

Rect Canvas::ClipRect() const {
  if (paint_clip_ != nullptr) return *paint_clip_;
  return {0, 0, owner_.Width(), owner_.Height()};
}

void Canvas::StretchDraw(const Rect& rect, const Picture& picture) {
  if (picture.Empty()) return;
  if (auto* peer = dynamic_cast<GraphicPeer*>(owner_.Peer())) peer->StretchDraw(rect, picture);
}

void GraphicControl::Invalidate() {
  if (auto* peer = dynamic_cast<GraphicPeer*>(Peer())) peer->Invalidate();
}

void GraphicControl::PaintArea(const Rect& clip) {
  canvas_.paint_clip_ = &clip;
  try {
    Paint();
  } catch (...) {
    canvas_.paint_clip_ = nullptr;
    throw;
  }
  canvas_.paint_clip_ = nullptr;
}

}  // namespace quorvel::tk
