#include "platform/gtk/window_shape.h"

#include <cstdint>
#include <cstring>

#include <gdk/gdk.h>

namespace quorvel::tk::gtk {

CairoRegion KeyedShape(cairo_surface_t* rendered, Color key) {
  cairo_surface_flush(rendered);
  const int w = cairo_image_surface_get_width(rendered), h = cairo_image_surface_get_height(rendered);
  const int stride = cairo_image_surface_get_stride(rendered);
  const unsigned char* src = cairo_image_surface_get_data(rendered);
  const CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  const int mask_stride = cairo_image_surface_get_stride(mask.get());
  unsigned char* dst = cairo_image_surface_get_data(mask.get());
  // Opaque ARGB32 pixels are 0xFFRRGGBB in native order.
  const std::uint32_t keyed = 0xFF000000u | (std::uint32_t(key.r) << 16) | (std::uint32_t(key.g) << 8) | key.b;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = src + y * stride;
    unsigned char* out = dst + y * mask_stride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t px;
      std::memcpy(&px, row + 4 * x, sizeof px);
      out[x] = px == keyed ? 0 : 0xFF;
    }
  }
  cairo_surface_mark_dirty(mask.get());
  return CairoRegion(gdk_cairo_region_create_from_surface(mask.get()));
}

}  // namespace quorvel::tk::gtk
