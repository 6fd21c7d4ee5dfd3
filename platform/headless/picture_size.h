#pragma once
// Reads the pixel size of a PNG or JPEG file from its header, which is all
// the headless platform needs of a picture.
#include <optional>
#include <string>

namespace quorvel::tk::headless {

struct PictureSize {
  int width = 0;
  int height = 0;
};

std::optional<PictureSize> ReadPictureSize(const std::string& path);

}  // namespace quorvel::tk::headless
