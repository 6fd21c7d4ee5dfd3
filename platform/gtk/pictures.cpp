#include "platform/gtk/pictures.h"

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <gdk/gdk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "toolkit/exception.h"
#include "platform/gtk/artwork_prefetch.h"
#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

namespace {

class PixbufPicture : public PictureData {
 public:
  explicit PixbufPicture(CairoSurface surface) : surface_(std::move(surface)) {}
  cairo_surface_t* Surface() const { return surface_.get(); }

 private:
  CairoSurface surface_;
};

}  // namespace

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<std::string> AssetDirectories() {
  // Beside the program (the installed program's folder links to the
  // artwork), then, in builds that run their tests in place, the source
  // tree's, then the installed artwork.
  std::vector<std::string> dirs{ExecutableDirectory() + "/assets"};
#ifdef QUORVEL_SOURCE_ASSET_DIR
  dirs.emplace_back(QUORVEL_SOURCE_ASSET_DIR);
#endif
  dirs.emplace_back(QUORVEL_INSTALLED_ASSET_DIR);
  return dirs;
}

// GdkPixbuf's straight RGB(A) bytes as cairo's pixels: native-endian
// words, colour premultiplied by alpha, rounded as GDK rounds them. Written
// here rather than taken from GDK because the artwork is decoded on worker
// threads too, and GDK's calls belong to the UI thread.
CairoSurface SurfaceOfPixbuf(const GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  CairoSurface surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  unsigned char* out = cairo_image_surface_get_data(surface.get());
  const int out_stride = cairo_image_surface_get_stride(surface.get());
  auto premultiply = [](unsigned c, unsigned a) {
    const unsigned t = c * a + 0x80;
    return static_cast<uint32_t>(((t >> 8) + t) >> 8);
  };
  for (int y = 0; y < height; ++y) {
    const guint8* p = pixels + static_cast<ptrdiff_t>(y) * stride;
    auto* q = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_stride);
    for (int x = 0; x < width; ++x, p += channels) {
      if (alpha) {
        const unsigned a = p[3];
        q[x] = (a << 24) | (premultiply(p[0], a) << 16) | (premultiply(p[1], a) << 8) | premultiply(p[2], a);
      } else {
        q[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      }
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Picture LoadPictureFile(const std::string& path, const std::string& name) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (pixbuf == nullptr)
    throw Exception("cannot load picture " + name + ": " + (error != nullptr ? error->message : "unknown error"));
  CairoSurface surface = SurfaceOfPixbuf(pixbuf);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw Exception("cannot load picture " + name + ": out of memory");
  const int width = cairo_image_surface_get_width(surface.get()),
            height = cairo_image_surface_get_height(surface.get());
  return Picture(name, width, height, std::make_shared<const PixbufPicture>(std::move(surface)));
}

Picture LoadAssetPicture(const std::string& asset_name) {
  if (std::optional<Picture> ahead = TakePrefetchedArtwork(asset_name)) return std::move(*ahead);
  for (const std::string& dir : AssetDirectories()) {
    const std::string path = dir + "/" + asset_name;
    if (access(path.c_str(), R_OK) == 0) return LoadPictureFile(path, asset_name);
  }
  throw Exception("artwork not found: " + asset_name);
}

cairo_surface_t* PictureSurface(const Picture& picture) {
  const auto* data = dynamic_cast<const PixbufPicture*>(picture.Data());
  return data != nullptr ? data->Surface() : nullptr;
}

void PaintPicture(cairo_t* cr, const Picture& picture, const Rect& box, bool stretch) {
  cairo_surface_t* surface = PictureSurface(picture);
  if (surface == nullptr || box.width <= 0 || box.height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_clip(cr);
  cairo_translate(cr, box.left, box.top);
  if (stretch) cairo_scale(cr, double(box.width) / picture.Width(), double(box.height) / picture.Height());
  cairo_set_source_surface(cr, surface, 0, 0);
  // Stretched artwork is smoothed; at natural size it is copied pixel for pixel.
  cairo_pattern_set_filter(cairo_get_source(cr), stretch ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  if (stretch) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no see-through seam at the edges
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace quorvel::tk::gtk
