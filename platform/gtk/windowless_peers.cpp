#include "platform/gtk/windowless_peers.h"

#include <cmath>
#include <cstdio>

#include <gdk/gdk.h>
#include <pango/pangocairo.h>

#include "common/ansi_text.h"
#include "platform/gtk/paint.h"
#include "platform/gtk/pictures.h"
#include "platform/gtk/surface.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk::gtk {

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
      ContentChanged(control_);
      break;
    case Change::Visible:
      if (!control_.Visible()) TheMouseRouter().Forget(&control_);
      Repaint();
      ContentChanged(control_);
      break;
    case Change::Picture:
    case Change::Color:
      Repaint();
      ContentChanged(control_);
      break;
    default: Repaint(); break;
  }
}

// ---- Image -------------------------------------------------------------------

void ImagePeer::Paint(cairo_t* cr, const Rect&, bool) {
  PaintPicture(cr, image_.GetPicture(), {0, 0, image_.Width(), image_.Height()}, image_.Stretch());
}

// ---- Label -------------------------------------------------------------------

namespace {
// Texts are laid out as the layouts were designed: with the faces they ask
// for, whose ascent is about one em and descent a fifth of one. The faces
// that stand in for them here, and above all the CJK fallback, sit lower and
// run taller, which would push Chinese captions out of their labels. So the
// baseline is put one em below the top and an auto-sized label is given the
// designed cell height.
constexpr double kDesignedDescent = 0.21;

double EmPixels(const Font& font) { return font.height < 0 ? -font.height : std::max(1.0, font.height * 0.8); }
}  // namespace

PangoFontDescription* FontDescription(const Font& font) {
  PangoFontDescription* desc = pango_font_description_new();
  // The face asked for first, then what stands in for it here: Liberation Sans
  // is nearest to Tahoma's narrow widths (DejaVu Sans runs wider).
  const std::string family = ToUtf8(font.name) + ",Tahoma,Liberation Sans,DejaVu Sans,Noto Sans CJK SC,sans-serif";
  pango_font_description_set_family(desc, family.c_str());
  // A negative height is the character (em) height in pixels; a positive
  // one the cell height, of which the em is about four fifths.
  pango_font_description_set_absolute_size(desc, EmPixels(font) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return desc;
}

LabelPeer::LabelPeer(Label& label) : Windowless(label), label_(label) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  layout_ = pango_layout_new(context);
  g_object_unref(context);
  Rebuild();
}

LabelPeer::~LabelPeer() { g_object_unref(layout_); }

void LabelPeer::Rebuild() {
  PangoFontDescription* desc = FontDescription(label_.GetFont());
  pango_layout_set_font_description(layout_, desc);
  pango_font_description_free(desc);
  const std::string text = ToUtf8(label_.Caption());
  pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
  if (label_.AutoSize()) {
    // An auto-sized label takes the size of its text; the model follows.
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    const Rect old = label_.Bounds();
    const double em = EmPixels(label_.GetFont());
    const int height = static_cast<int>(std::lround(em * (1 + kDesignedDescent)));
    const Rect fitted{old.left, old.top, logical.width, height};
    if (!(fitted == old)) {
      if (Surface* s = SurfaceOf(label_)) s->QueueRepaint(old);
      label_.SetBoundsFromPlatform(fitted);
    }
  }
}

void LabelPeer::Changed(Change change) {
  if (change == Change::Text || change == Change::Font) Rebuild();
  Follow(change);
}

void LabelPeer::Paint(cairo_t* cr, const Rect&, bool) {
  if (!label_.Transparent()) {
    SetSourceColor(cr, label_.Background());
    cairo_paint(cr);
  }
  SetSourceColor(cr, label_.GetFont().color);
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
  cairo_move_to(cr, 0, std::round(EmPixels(label_.GetFont()) - baseline));
  pango_cairo_show_layout(cr, layout_);
}

// ---- GraphicControl -------------------------------------------------------------

void GraphicControlPeer::StretchDraw(const Rect& rect, const Picture& picture) {
  if (painting_ != nullptr) {
    PaintPicture(painting_, picture, rect, true);
    return;
  }
  // Outside a repaint: keep the picture and show it through a repaint of
  // its box.
  pending_ = Drawn{rect, picture};
  if (Surface* s = SurfaceOf(graphic_))
    s->QueueRepaint({graphic_.Left() + rect.left, graphic_.Top() + rect.top, rect.width, rect.height});
}

void GraphicControlPeer::Invalidate() {
  pending_.reset();
  Repaint();
}

void GraphicControlPeer::Paint(cairo_t* cr, const Rect& visible, bool on_screen) {
  if (pending_) {
    PaintPicture(cr, pending_->picture, pending_->rect, true);
    // Once it is wholly on screen, what shows is the screen's business: the
    // next repaint asks the control again.
    GdkRectangle clip;
    if (on_screen && gdk_cairo_get_clip_rectangle(cr, &clip) && clip.x <= visible.left && clip.y <= visible.top &&
        clip.x + clip.width >= visible.Right() && clip.y + clip.height >= visible.Bottom())
      pending_.reset();
    return;
  }
  // The control paints its whole visible part (cairo clips to the damage):
  // how GTK splits its repaints is no business of the control's.
  painting_ = cr;
  try {
    graphic_.PaintArea(visible);
  } catch (const std::exception& e) {
    // Inside a repaint nothing can be shown: the paint is dropped.
    std::fprintf(stderr, "paint failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "paint failed\n");
  }
  painting_ = nullptr;
}

}  // namespace quorvel::tk::gtk
