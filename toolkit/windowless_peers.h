#pragma once
// The peers of the windowless controls, the same on every platform: what
// each draws on its parent's surface, and what a change repaints. A label
// leaves laying its text out and drawing it to the platform.
#include <optional>

#include "toolkit/controls.h"
#include "toolkit/painting.h"

namespace quorvel::tk {

class ImagePeer : public ControlPeer, public Windowless {
 public:
  explicit ImagePeer(Image& image) : Windowless(image), image_(image) {}
  void Changed(Change change) override { Follow(change); }
  void Paint(PaintCanvas& canvas, const Rect& visible, const Rect& damage) override;

 private:
  Image& image_;
};

class LabelPeer : public ControlPeer, public Windowless {
 public:
  explicit LabelPeer(Label& label) : Windowless(label), label_(label) {}
  void Changed(Change change) override;
  // The background (unless transparent), then the text.
  void Paint(PaintCanvas& canvas, const Rect& visible, const Rect& damage) override;

 protected:
  // Lays the caption out again in the label's font; an auto-sized label
  // then takes the size of its text and the model follows. The platform's
  // constructor calls it once.
  void FollowText();

  // ---- the platform's text ----
  virtual void LayOutText() = 0;
  // The size of the laid-out caption, or nothing when it cannot be measured.
  virtual std::optional<Size> TextSize() = 0;
  // Paints the caption from the label's top-left corner, in its font.
  virtual void PaintText(PaintCanvas& canvas) = 0;

  Label& label_;
};

// The skin button's canvas. A picture drawn outside a repaint shows at once
// (through a repaint of its box that draws just that picture); once that has
// been on screen whole, repaints ask the control to paint itself again.
class GraphicControlPeer : public GraphicPeer, public Windowless {
 public:
  explicit GraphicControlPeer(GraphicControl& control) : Windowless(control), graphic_(control) {}
  void Changed(Change change) override { Follow(change); }
  void StretchDraw(const Rect& rect, const Picture& picture) override;
  void Invalidate() override;
  void Paint(PaintCanvas& canvas, const Rect& visible, const Rect& damage) override;

 private:
  struct Drawn {
    Rect rect;
    Picture picture;
  };
  GraphicControl& graphic_;
  PaintCanvas* painting_ = nullptr;  // the canvas of the repaint under way
  std::optional<Drawn> pending_;     // drawn outside a repaint, not yet on screen
};

}  // namespace quorvel::tk
