#include "platform/headless/headless_painting.h"

#include <algorithm>

namespace quorvel::tk::headless {

void HeadlessCanvas::DrawPicture(const Picture& picture, const Rect& box, bool) {
  if (picture.Empty() || inside_.empty()) return;
  drawings_[inside_.back()] = {picture.Name(), box};
}

bool HeadlessSurface::Shown() const {
  for (const Control* c = &owner_; c != nullptr; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

namespace {
Rect Covering(const Rect& a, const Rect& b) {
  const int l = std::min(a.left, b.left), t = std::min(a.top, b.top);
  return {l, t, std::max(a.Right(), b.Right()) - l, std::max(a.Bottom(), b.Bottom()) - t};
}
}  // namespace

void HeadlessSurface::Paint(const Rect& r) {
  Rect area = Intersection(r, {0, 0, owner_.Width(), owner_.Height()});
  if (area.Empty() || !Shown()) return;
  if (painting_) {
    // Asked for by the paint itself: painted once this one is done.
    asked_while_painting_ = asked_while_painting_ ? Covering(*asked_while_painting_, area) : area;
    return;
  }
  struct Painting {
    bool& flag;
    explicit Painting(bool& f) : flag(f) { flag = true; }
    ~Painting() { flag = false; }
  } painting(painting_);
  for (int round = 0; round < 4; ++round) {
    HeadlessCanvas canvas(drawings_);
    PaintSurface(canvas, owner_, area);
    if (!asked_while_painting_) return;
    area = *asked_while_painting_;
    asked_while_painting_.reset();
  }
}

void HeadlessSurface::PaintAll() {
  Paint({0, 0, owner_.Width(), owner_.Height()});
  for (Control* child : owner_.Children())
    if (auto* holder = dynamic_cast<SurfaceHolder*>(child->Peer()))
      static_cast<HeadlessSurface&>(holder->GetSurface()).PaintAll();
}

std::optional<Size> HeadlessLabelPeer::TextSize() {
  const Font& font = label_.GetFont();
  const int em = font.height < 0 ? -font.height : font.height;
  return Size{static_cast<int>(label_.Caption().size()) * ((em + 1) / 2), em + em / 5};
}

}  // namespace quorvel::tk::headless
