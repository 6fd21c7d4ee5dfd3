#pragma once
// Painting a surface: a windowed control (a form or a panel) that draws its
// colour and its windowless children (images, labels, skin buttons), which
// have no windows of their own. What is painted in which order, where, and
// what a change repaints is decided here; a platform supplies its canvas
// and the repaints of its windows.
#include "toolkit/control.h"
#include "toolkit/picture.h"

namespace quorvel::tk {

// What a platform draws with during one paint.
class PaintCanvas {
 public:
  virtual ~PaintCanvas() = default;
  // False when the window is rendered off screen (to cut its shape).
  virtual bool OnScreen() const = 0;
  virtual void Fill(const Rect& area, Color color) = 0;
  // Draws `picture` into `box`: at its natural size from the box's top-left
  // corner and clipped to the box, or stretched to fill it. An empty picture
  // draws nothing.
  virtual void DrawPicture(const Picture& picture, const Rect& box, bool stretch) = 0;
  // Until LeaveControl, drawing is clipped to `clip` (in the coordinates
  // so far) and the origin is `control`'s top-left corner.
  virtual void EnterControl(const Control& control, const Rect& clip) = 0;
  virtual void LeaveControl() = 0;
};

// The window of a surface, as far as repaints go.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  // Repaints `r` (the surface's coordinates) with the platform's next paint.
  virtual void QueueRepaint(const Rect& r) = 0;
  // Repaints `r` before returning and answers true (also when there is
  // nothing to paint, the window being hidden). A platform that paints only
  // in its own paint cycle queues the repaint and answers false.
  virtual bool RepaintNow(const Rect& r) = 0;
};

// What the peers of forms and panels offer the controls on them.
class SurfaceHolder {
 public:
  virtual ~SurfaceHolder() = default;
  virtual DrawingSurface& GetSurface() = 0;
  // On a form's peer: what the window shows changed, so a window cut to its
  // colour key is cut again soon. Where the system keys the colour itself,
  // or on a panel's peer, there is nothing to do.
  virtual void QueueShapeUpdate() {}
};

// The surface a control lies on (its parent's), or nullptr.
DrawingSurface* SurfaceOf(const Control& control);
// Tells the window `control` lies in that what it shows changed, for its
// colour-key shape.
void QueueShapeUpdate(const Control& control);

// Peers of windowless controls: they paint on their parent's surface when it
// paints, and ask it for a repaint of their box when they change.
class Windowless {
 public:
  explicit Windowless(Control& control);
  virtual ~Windowless();
  Windowless(const Windowless&) = delete;
  Windowless& operator=(const Windowless&) = delete;
  // Paints the control. The canvas's origin is the control's top-left corner
  // and it is clipped to `visible`, the part of the control inside its
  // surface; `damage` is the part of that being repainted (both in the
  // control's coordinates).
  virtual void Paint(PaintCanvas& canvas, const Rect& visible, const Rect& damage) = 0;

 protected:
  // Repaints what the change touched (the old and the new box after a move).
  void Follow(Change change);
  void Repaint();
  Control& control_;

 private:
  Rect last_bounds_;
};

// Paints the part `damage` of `surface`'s content (the surface's
// coordinates): its colour, then its visible windowless children that the
// damage touches, in creation order (later ones above earlier ones).
// Windowed children paint themselves, above all of it.
void PaintSurface(PaintCanvas& canvas, WinControl& surface, const Rect& damage);

// Paints the whole window of `form` as it shows, for cutting its colour-key
// shape: its content, its panels' content in turn, and every other windowed
// child as an opaque box (web views, edit boxes and buttons never show the
// key colour).
void PaintWindowForShape(PaintCanvas& canvas, WinControl& form, Color key);

}  // namespace quorvel::tk
