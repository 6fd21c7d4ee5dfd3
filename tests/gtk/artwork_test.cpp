// The windows' artwork as decoded on worker threads: the pixels GDK itself
// would give, and the prefetch handing out each picture of the windows once,
// the same as one decoded when asked for.
#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/gtk/artwork_prefetch.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/pictures.h"

namespace quorvel::tk::gtk {
namespace {

struct Shipped {
  std::string name, path;
};

// Every picture file of the first artwork folder there is.
std::vector<Shipped> ShippedPictures() {
  std::vector<Shipped> found;
  for (const std::string& dir : AssetDirectories()) {
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) continue;
    while (const dirent* item = readdir(folder)) {
      const std::string name = item->d_name;
      if (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".jpg")))
        found.push_back({name, dir + "/" + name});
    }
    closedir(folder);
    if (!found.empty()) break;
  }
  return found;
}

// True when both surfaces hold the same size, format and pixel bytes.
::testing::AssertionResult SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
    return ::testing::AssertionFailure() << "sizes differ";
  if (cairo_image_surface_get_format(a) != cairo_image_surface_get_format(b))
    return ::testing::AssertionFailure() << "formats differ";
  const unsigned char *pa = cairo_image_surface_get_data(a), *pb = cairo_image_surface_get_data(b);
  const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
  for (int y = 0; y < h; ++y)
    if (std::memcmp(pa + y * sa, pb + y * sb, static_cast<size_t>(w) * 4) != 0)
      return ::testing::AssertionFailure() << "row " << y << " differs";
  return ::testing::AssertionSuccess();
}

TEST(Artwork, EveryShippedPictureHasThePixelsOfGdksOwnConversion) {
  const std::vector<Shipped> pictures = ShippedPictures();
  ASSERT_GT(pictures.size(), 10u);
  int with_alpha = 0, without = 0;
  for (const Shipped& p : pictures) {
    SCOPED_TRACE(p.name);
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_file(p.path.c_str(), nullptr);
    ASSERT_NE(pixbuf, nullptr);
    (gdk_pixbuf_get_has_alpha(pixbuf) ? with_alpha : without)++;
    CairoSurface gdks(gdk_cairo_surface_create_from_pixbuf(pixbuf, 1, nullptr));
    const Picture ours = LoadPictureFile(p.path, p.name);
    EXPECT_TRUE(SamePixels(PictureSurface(ours), gdks.get()));
  }
  // Both conversions were checked: premultiplied alpha and plain colour.
  EXPECT_GT(with_alpha, 0);
  EXPECT_GT(without, 0);
}

TEST(Artwork, ThePrefetchHandsOutEachPictureOfTheWindowsOnceAsDecodedWhenAsked) {
  EndArtworkPrefetch();  // whatever the test run's backend started
  StartArtworkPrefetch();
  // Asked for at once: some are still waiting for a worker and are decoded
  // by the asker, some are being decoded and are waited for.
  std::vector<Shipped> pictures = ShippedPictures();
  ASSERT_FALSE(pictures.empty());
  int icons = 0;
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    SCOPED_TRACE(it->name);
    const std::optional<Picture> ahead = TakePrefetchedArtwork(it->name);
    if (it->name.starts_with("app_icon")) {
      // The program's icons are the window system's, not the windows'.
      ++icons;
      EXPECT_FALSE(ahead.has_value());
      EXPECT_EQ(LoadAssetPicture(it->name).Width(), LoadPictureFile(it->path, "").Width());
      continue;
    }
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->Name(), it->name);
    EXPECT_TRUE(SamePixels(PictureSurface(*ahead), PictureSurface(LoadPictureFile(it->path, it->name))));
    EXPECT_FALSE(TakePrefetchedArtwork(it->name).has_value()) << "handed out twice";
  }
  EXPECT_GT(icons, 0);
  EXPECT_FALSE(TakePrefetchedArtwork("no_such_picture.png").has_value());
  // Taken or not, a picture is still found by name once the prefetch ended.
  StartArtworkPrefetch();
  EndArtworkPrefetch();
  EXPECT_FALSE(TakePrefetchedArtwork(pictures.front().name).has_value());
  EXPECT_EQ(LoadAssetPicture(pictures.front().name).Width(), LoadPictureFile(pictures.front().path, "").Width());
}

}  // namespace
}  // namespace quorvel::tk::gtk
