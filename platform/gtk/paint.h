#pragma once
// The canvas of a GTK paint: a cairo context whose user space is the
// surface's.
#include <cairo.h>

#include "toolkit/painting.h"

namespace quorvel::tk::gtk {

class CairoCanvas : public PaintCanvas {
 public:
  CairoCanvas(cairo_t* cr, bool on_screen) : cr_(cr), on_screen_(on_screen) {}
  cairo_t* Context() const { return cr_; }

  bool OnScreen() const override { return on_screen_; }
  void Fill(const Rect& area, Color color) override;
  void DrawPicture(const Picture& picture, const Rect& box, bool stretch) override;
  void EnterControl(const Control& control, const Rect& clip) override;
  void LeaveControl() override { cairo_restore(cr_); }

 private:
  cairo_t* cr_;
  bool on_screen_;
};

void SetSourceColor(cairo_t* cr, Color c);

}  // namespace quorvel::tk::gtk
