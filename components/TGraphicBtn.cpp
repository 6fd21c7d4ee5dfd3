#include "components/TGraphicBtn.h"

namespace quorvel {

TGraphicButton::TGraphicButton(tk::WinControl* parent) : tk::GraphicControl(parent) {
  SetBounds(0, 0, 50, 50);
  OnMouseEnter = [this](tk::Control&) { Button1MouseEnter(); };
  OnMouseLeave = [this](tk::Control&) { Button1MouseLeave(); };
  OnMouseDown = [this](tk::Control&, tk::MouseButton b, tk::ShiftState, int, int) { Button1MouseDown(b); };
  OnMouseUp = [this](tk::Control&, tk::MouseButton b, tk::ShiftState, int x, int y) { Button1MouseUp(b, x, y); };
}

void TGraphicButton::SetSkinNormal(const tk::Picture* picture) {
  if (picture == nullptr) return;
  skin_normal_ = *picture;
  GlyphChanged();
}

void TGraphicButton::SetSkinOver(const tk::Picture* picture) {
  if (picture != nullptr) skin_over_ = *picture;
}

void TGraphicButton::SetSkinDown(const tk::Picture* picture) {
  if (picture != nullptr) skin_down_ = *picture;
}

void TGraphicButton::GlyphChanged() { Invalidate(); }

void TGraphicButton::Paint() { drawBmp(skin_normal_); }

// The clip rectangle, not the client rectangle: during a partial repaint the
// whole picture is squeezed into the repainted part.
void TGraphicButton::drawBmp(const tk::Picture& picture) {
  if (picture.Empty()) return;
  GetCanvas().StretchDraw(GetCanvas().ClipRect(), picture);
}

void TGraphicButton::Button1MouseEnter() { drawBmp(skin_over_); }
void TGraphicButton::Button1MouseLeave() { drawBmp(skin_normal_); }

void TGraphicButton::Button1MouseDown(tk::MouseButton button) {
  if (button == tk::MouseButton::Left) drawBmp(skin_down_);
}

// The release comes here wherever the pointer is (the press captured the
// mouse); only a left release within the normal picture's bounds, both
// upper bounds included, clicks.
void TGraphicButton::Button1MouseUp(tk::MouseButton button, int x, int y) {
  drawBmp(skin_over_);
  if (button != tk::MouseButton::Left || !OnClick) return;
  if (x >= 0 && x <= skin_normal_.Width() && y >= 0 && y <= skin_normal_.Height()) OnClick(*this);
}

}  // namespace quorvel
