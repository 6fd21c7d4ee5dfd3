#pragma once
// Window artwork decoded by GdkPixbuf and kept as a cairo surface, ready to
// be painted as often as the windows repaint.
#include <string>
#include <vector>

#include <cairo.h>

#include "toolkit/picture.h"
#include "toolkit/types.h"

namespace quorvel::tk::gtk {

// The directory the running program lies in.
std::string ExecutableDirectory();

// Where artwork is looked for, in order: "assets" beside the executable,
// the source tree's assets (only in builds that run their tests in place),
// then the installed artwork folder of the install layout.
std::vector<std::string> AssetDirectories();

// Decodes a PNG (alpha kept) or JPEG file; throws tk::Exception when it
// cannot be read or decoded. Safe on any thread.
Picture LoadPictureFile(const std::string& path, const std::string& name);
// Finds `asset_name` (a plain file name) in AssetDirectories() and decodes
// it, or takes it from the prefetch; throws tk::Exception when it is missing
// or broken.
Picture LoadAssetPicture(const std::string& asset_name);

// The decoded pixels of a picture, or nullptr for an empty one.
cairo_surface_t* PictureSurface(const Picture& picture);

// Paints `picture` into `box` (user space of `cr`): at its natural size from
// the box's top-left corner and clipped to the box, or stretched to fill it.
void PaintPicture(cairo_t* cr, const Picture& picture, const Rect& box, bool stretch);

}  // namespace quorvel::tk::gtk
