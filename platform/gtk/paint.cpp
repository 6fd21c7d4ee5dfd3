#include "platform/gtk/paint.h"

#include "platform/gtk/pictures.h"

namespace quorvel::tk::gtk {

void SetSourceColor(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void CairoCanvas::Fill(const Rect& area, Color color) {
  if (area.Empty()) return;
  SetSourceColor(cr_, color);
  cairo_rectangle(cr_, area.left, area.top, area.width, area.height);
  cairo_fill(cr_);
}

void CairoCanvas::DrawPicture(const Picture& picture, const Rect& box, bool stretch) {
  PaintPicture(cr_, picture, box, stretch);
}

void CairoCanvas::EnterControl(const Control& control, const Rect& clip) {
  cairo_save(cr_);
  cairo_rectangle(cr_, clip.left, clip.top, clip.width, clip.height);
  cairo_clip(cr_);
  cairo_translate(cr_, control.Left(), control.Top());
}

}  // namespace quorvel::tk::gtk
