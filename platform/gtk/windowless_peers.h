#pragma once
// Peers of the windowless controls: they draw on their parent's surface
// when it paints, and ask it for a repaint of their box when they change.
#include <optional>

#include <cairo.h>
#include <pango/pango.h>

#include "toolkit/controls.h"

namespace quorvel::tk::gtk {

// What the three peers share (a mixin beside their ControlPeer base).
class Windowless {
 public:
  explicit Windowless(Control& control);
  virtual ~Windowless();
  Windowless(const Windowless&) = delete;
  Windowless& operator=(const Windowless&) = delete;
  // Paints the control; `cr`'s origin is the control's top-left corner and
  // it is clipped to the control. `visible` is the part of the control
  // inside its surface, in the control's coordinates. `on_screen` is false
  // when the window is rendered off screen (for its shape).
  virtual void Paint(cairo_t* cr, const Rect& visible, bool on_screen) = 0;

 protected:
  // Repaints what the change touched (old and new box after a move).
  void Follow(Change change);
  void Repaint();
  Control& control_;

 private:
  Rect last_bounds_;
};

class ImagePeer : public ControlPeer, public Windowless {
 public:
  explicit ImagePeer(Image& image) : Windowless(image), image_(image) {}
  void Changed(Change change) override { Follow(change); }
  void Paint(cairo_t* cr, const Rect& visible, bool on_screen) override;

 private:
  Image& image_;
};

class LabelPeer : public ControlPeer, public Windowless {
 public:
  explicit LabelPeer(Label& label);
  ~LabelPeer() override;
  void Changed(Change change) override;
  void Paint(cairo_t* cr, const Rect& visible, bool on_screen) override;

 private:
  void Rebuild();
  Label& label_;
  PangoLayout* layout_ = nullptr;
};

// The skin button's canvas. A picture drawn outside a repaint shows at once
// (through a repaint of its box that draws just that picture); the next
// repaint after that asks the control to paint itself again.
class GraphicControlPeer : public GraphicPeer, public Windowless {
 public:
  explicit GraphicControlPeer(GraphicControl& control) : Windowless(control), graphic_(control) {}
  void Changed(Change change) override { Follow(change); }
  void StretchDraw(const Rect& rect, const Picture& picture) override;
  void Invalidate() override;
  void Paint(cairo_t* cr, const Rect& visible, bool on_screen) override;

 private:
  struct Drawn {
    Rect rect;
    Picture picture;
  };
  GraphicControl& graphic_;
  cairo_t* painting_ = nullptr;   // the context of the repaint under way
  std::optional<Drawn> pending_;  // drawn outside a repaint, not yet on screen
};

// Pango's description of a layer font: "Tahoma" and the other Windows faces
// fall back to a sans face, CJK text to the installed CJK face, at the same
// pixel height.
PangoFontDescription* FontDescription(const Font& font);

}  // namespace quorvel::tk::gtk
