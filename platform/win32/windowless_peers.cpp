#include "platform/win32/windowless_peers.h"

#include <algorithm>

#include "platform/win32/native_window.h"
#include "platform/win32/pictures.h"
#include "platform/win32/surface.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk::win32 {

// ---- shared -------------------------------------------------------------------

Windowless::Windowless(Control& control) : control_(control), last_bounds_(control.Bounds()) {}

Windowless::~Windowless() {
  if (Surface* s = SurfaceOf(control_)) s->QueueRepaint(last_bounds_);
}

void Windowless::Repaint() {
  if (Surface* s = SurfaceOf(control_)) s->QueueRepaint(control_.Bounds());
}

void Windowless::Follow(Change change) {
  switch (change) {
    case Change::Bounds:
      if (Surface* s = SurfaceOf(control_)) s->QueueRepaint(last_bounds_);
      last_bounds_ = control_.Bounds();
      Repaint();
      break;
    case Change::Visible:
      if (!control_.Visible()) TheMouseRouter().Forget(&control_);
      Repaint();
      break;
    default: Repaint(); break;
  }
}

// ---- Image -------------------------------------------------------------------

void ImagePeer::Paint(HDC dc, const Rect&) {
  PaintPicture(dc, image_.GetPicture(), {0, 0, image_.Width(), image_.Height()}, image_.Stretch());
}

// ---- Label -------------------------------------------------------------------

GdiObject<HFONT> CreateLayerFont(const Font& font) {
  const std::wstring face = Wide(font.name);
  return GdiObject<HFONT>(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                      font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

LabelPeer::LabelPeer(Label& label) : Windowless(label), label_(label) { Rebuild(); }

void LabelPeer::Rebuild() {
  font_ = CreateLayerFont(label_.GetFont());
  if (!label_.AutoSize()) return;
  // An auto-sized label takes the size of its text; the model follows.
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  HGDIOBJ old = SelectObject(screen, font_.get());
  const std::wstring text = Wide(label_.Caption());
  SIZE extent{0, 0};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  const Rect old_bounds = label_.Bounds();
  const Rect fitted{old_bounds.left, old_bounds.top, static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
  if (!(fitted == old_bounds)) {
    if (Surface* s = SurfaceOf(label_)) s->QueueRepaint(old_bounds);
    label_.SetBoundsFromPlatform(fitted);
  }
}

void LabelPeer::Changed(Change change) {
  if (change == Change::Text || change == Change::Font) Rebuild();
  Follow(change);
}

void LabelPeer::Paint(HDC dc, const Rect&) {
  RECT box{0, 0, label_.Width(), label_.Height()};
  if (!label_.Transparent()) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(label_.Background())));
    FillRect(dc, &box, brush.get());
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(label_.GetFont().color));
  HGDIOBJ old = SelectObject(dc, font_.get());
  const std::wstring text = Wide(label_.Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
}

// ---- GraphicControl -------------------------------------------------------------

void GraphicControlPeer::StretchDraw(const Rect& rect, const Picture& picture) {
  if (painting_ != nullptr) {
    PaintPicture(painting_, picture, rect, true);
    return;
  }
  // Outside a repaint: the box is repainted now with just this picture, over
  // what lies below the button; the screen then holds it.
  Surface* s = SurfaceOf(graphic_);
  if (s == nullptr) return;
  pending_ = Drawn{rect, picture};
  s->RepaintNow({graphic_.Left() + rect.left, graphic_.Top() + rect.top, rect.width, rect.height});
  pending_.reset();
}

void GraphicControlPeer::Invalidate() {
  pending_.reset();
  Repaint();
}

void GraphicControlPeer::Paint(HDC dc, const Rect& visible) {
  if (pending_) {
    PaintPicture(dc, pending_->picture, pending_->rect, true);
    return;
  }
  // The control paints its whole visible part (the DC clips to the damage):
  // how the system splits its repaints is no business of the control's.
  painting_ = dc;
  try {
    graphic_.PaintArea(visible);
  } catch (...) {
    // Inside a repaint nothing can be shown: the paint is dropped.
    ReportCaught("paint");
  }
  painting_ = nullptr;
}

}  // namespace quorvel::tk::win32
