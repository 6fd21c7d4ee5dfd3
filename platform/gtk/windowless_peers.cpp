#include "platform/gtk/windowless_peers.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "common/ansi_text.h"
#include "platform/gtk/paint.h"

namespace quorvel::tk::gtk {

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

OwnedFontDescription FontDescription(const Font& font) {
  OwnedFontDescription desc(pango_font_description_new());
  // The face asked for first, then what stands in for it here: Liberation Sans
  // is nearest to Tahoma's narrow widths (DejaVu Sans runs wider).
  const std::string family = ToUtf8(font.name) + ",Tahoma,Liberation Sans,DejaVu Sans,Noto Sans CJK SC,sans-serif";
  pango_font_description_set_family(desc.get(), family.c_str());
  // A negative height is the character (em) height in pixels; a positive
  // one the cell height, of which the em is about four fifths.
  pango_font_description_set_absolute_size(desc.get(), EmPixels(font) * PANGO_SCALE);
  pango_font_description_set_weight(desc.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return desc;
}

GtkLabelPeer::GtkLabelPeer(Label& label) : LabelPeer(label) {
  const GObjectRef<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  layout_.reset(pango_layout_new(context.get()));
  FollowText();
}

void GtkLabelPeer::LayOutText() {
  pango_layout_set_font_description(layout_.get(), FontDescription(label_.GetFont()).get());
  const std::string text = ToUtf8(label_.Caption());
  pango_layout_set_text(layout_.get(), text.c_str(), static_cast<int>(text.size()));
}

// The text's width, and the designed cell height.
std::optional<Size> GtkLabelPeer::TextSize() {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout_.get(), nullptr, &logical);
  return Size{logical.width, static_cast<int>(std::lround(EmPixels(label_.GetFont()) * (1 + kDesignedDescent)))};
}

void GtkLabelPeer::PaintText(PaintCanvas& canvas) {
  // Painted only by this platform's own canvas.
  cairo_t* cr = static_cast<CairoCanvas&>(canvas).Context();
  SetSourceColor(cr, label_.GetFont().color);
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout_.get())) / PANGO_SCALE;
  cairo_move_to(cr, 0, std::round(EmPixels(label_.GetFont()) - baseline));
  pango_cairo_show_layout(cr, layout_.get());
}

}  // namespace quorvel::tk::gtk
