#include "toolkit/windowless_peers.h"

#include "common/ansi_text.h"
#include "toolkit/application.h"

namespace quorvel::tk {

// ---- Image -------------------------------------------------------------------

void ImagePeer::Paint(PaintCanvas& canvas, const Rect&, const Rect&) {
  canvas.DrawPicture(image_.GetPicture(), {0, 0, image_.Width(), image_.Height()}, image_.Stretch());
}

// ---- Label -------------------------------------------------------------------

void LabelPeer::Changed(Change change) {
  if (change == Change::Text || change == Change::Font) FollowText();
  Follow(change);
}

void LabelPeer::FollowText() {
  LayOutText();
  if (!label_.AutoSize()) return;
  const std::optional<Size> text = TextSize();
  if (!text) return;
  const Rect old = label_.Bounds();
  const Rect fitted{old.left, old.top, text->width, text->height};
  if (fitted == old) return;
  if (DrawingSurface* s = SurfaceOf(label_)) s->QueueRepaint(old);
  label_.SetBoundsFromPlatform(fitted);
}

void LabelPeer::Paint(PaintCanvas& canvas, const Rect&, const Rect&) {
  if (!label_.Transparent()) canvas.Fill({0, 0, label_.Width(), label_.Height()}, label_.Background());
  PaintText(canvas);
}

// ---- GraphicControl -------------------------------------------------------------

void GraphicControlPeer::StretchDraw(const Rect& rect, const Picture& picture) {
  if (painting_ != nullptr) {
    painting_->DrawPicture(picture, rect, true);
    return;
  }
  // Outside a repaint: the box is repainted with just this picture, over
  // what lies below the control.
  DrawingSurface* s = SurfaceOf(graphic_);
  if (s == nullptr) return;
  pending_ = Drawn{rect, picture};
  if (s->RepaintNow(rect.Moved(graphic_.Left(), graphic_.Top()))) pending_.reset();
}

void GraphicControlPeer::Invalidate() {
  pending_.reset();
  Repaint();
}

void GraphicControlPeer::Paint(PaintCanvas& canvas, const Rect& visible, const Rect& damage) {
  if (pending_) {
    canvas.DrawPicture(pending_->picture, pending_->rect, true);
    // Once it is wholly on screen, what shows is the screen's business: the
    // next repaint asks the control again.
    if (canvas.OnScreen() && Intersection(damage, visible) == visible) pending_.reset();
    return;
  }
  // The control paints its whole visible part (the canvas clips to the
  // damage): how the platform splits its repaints is no business of the
  // control's.
  painting_ = &canvas;
  try {
    graphic_.PaintArea(visible);
  } catch (const std::exception& e) {
    // Inside a repaint nothing can be shown: the paint is dropped.
    OutputDebugLine(u"paint failed: " + FromUtf8(e.what()));
  } catch (...) {
    OutputDebugLine(u"paint failed");
  }
  painting_ = nullptr;
}

}  // namespace quorvel::tk
