#pragma once
// Peers of the windowless controls: they draw on their parent's surface
// when it paints, and ask it for a repaint of their box when they change.
#include <optional>

#include "platform/win32/windows_api.h"

#include "platform/win32/gdi_handles.h"
#include "toolkit/controls.h"

namespace quorvel::tk::win32 {

// What the three peers share (a mixin beside their ControlPeer base).
class Windowless {
 public:
  explicit Windowless(Control& control);
  virtual ~Windowless();
  Windowless(const Windowless&) = delete;
  Windowless& operator=(const Windowless&) = delete;
  // Paints the control; `dc`'s origin is the control's top-left corner and
  // it is clipped to the control. `visible` is the part of the control
  // inside its surface, in the control's coordinates.
  virtual void Paint(HDC dc, const Rect& visible) = 0;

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
  void Paint(HDC dc, const Rect& visible) override;

 private:
  Image& image_;
};

class LabelPeer : public ControlPeer, public Windowless {
 public:
  explicit LabelPeer(Label& label);
  void Changed(Change change) override;
  void Paint(HDC dc, const Rect& visible) override;

 private:
  void Rebuild();
  Label& label_;
  GdiObject<HFONT> font_;
};

// The skin button's canvas. A picture drawn outside a repaint shows at once,
// through an immediate repaint of its box that draws just that picture; the
// next repaint after that asks the control to paint itself again.
class GraphicControlPeer : public GraphicPeer, public Windowless {
 public:
  explicit GraphicControlPeer(GraphicControl& control) : Windowless(control), graphic_(control) {}
  void Changed(Change change) override { Follow(change); }
  void StretchDraw(const Rect& rect, const Picture& picture) override;
  void Invalidate() override;
  void Paint(HDC dc, const Rect& visible) override;

 private:
  struct Drawn {
    Rect rect;
    Picture picture;
  };
  GraphicControl& graphic_;
  HDC painting_ = nullptr;        // the context of the repaint under way
  std::optional<Drawn> pending_;  // drawn outside a repaint, being put on screen
};

// A layer font as a GDI font: the face, the height (negative: the
// character height in pixels), the weight and the character set.
GdiObject<HFONT> CreateLayerFont(const Font& font);

}  // namespace quorvel::tk::win32
