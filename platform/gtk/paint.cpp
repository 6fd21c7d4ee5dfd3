#include "platform/gtk/paint.h"

#include <algorithm>

#include <gdk/gdk.h>

#include "platform/gtk/windowless_peers.h"

namespace quorvel::tk::gtk {

void SetSourceColor(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
  const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const int r = std::min(a.Right(), b.Right()), btm = std::min(a.Bottom(), b.Bottom());
  return {l, t, std::max(0, r - l), std::max(0, btm - t)};
}
}  // namespace

void PaintSurface(cairo_t* cr, WinControl& surface, bool on_screen) {
  SetSourceColor(cr, surface.GetColor());
  cairo_paint(cr);
  GdkRectangle damage;
  const bool clipped = gdk_cairo_get_clip_rectangle(cr, &damage);
  const Rect own{0, 0, surface.Width(), surface.Height()};
  for (Control* child : surface.Children()) {
    if (child->Windowed() || !child->Visible()) continue;
    auto* painter = dynamic_cast<Windowless*>(child->Peer());
    const Rect box = child->Bounds();
    if (painter == nullptr || box.width <= 0 || box.height <= 0) continue;
    if (clipped && Intersect(box, {damage.x, damage.y, damage.width, damage.height}).width == 0) continue;
    Rect visible = Intersect(box, own);
    if (visible.width == 0 || visible.height == 0) continue;
    visible.left -= box.left;
    visible.top -= box.top;
    cairo_save(cr);
    cairo_translate(cr, box.left, box.top);
    cairo_rectangle(cr, 0, 0, box.width, box.height);
    cairo_clip(cr);
    painter->Paint(cr, visible, on_screen);
    cairo_restore(cr);
  }
}

void RenderWindow(cairo_t* cr, WinControl& form, Color key) {
  PaintSurface(cr, form, false);
  const Color opaque{static_cast<std::uint8_t>(key.r ^ 0xFF), static_cast<std::uint8_t>(key.g ^ 0xFF),
                     static_cast<std::uint8_t>(key.b ^ 0xFF)};
  for (Control* child : form.Children()) {
    if (!child->Windowed() || !child->Visible()) continue;
    const Rect box = child->Bounds();
    cairo_save(cr);
    cairo_translate(cr, box.left, box.top);
    cairo_rectangle(cr, 0, 0, box.width, box.height);
    cairo_clip(cr);
    if (child->Kind() == ControlKind::Panel) {
      RenderWindow(cr, static_cast<WinControl&>(*child), key);
    } else {
      SetSourceColor(cr, opaque);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }
}

}  // namespace quorvel::tk::gtk
