#include "platform/headless/picture_size.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace quorvel::tk::headless {

namespace {
unsigned Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

std::optional<PictureSize> ReadPictureSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // PNG: signature, then the IHDR chunk with width and height.
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= 24 && std::equal(kPng, kPng + 8, data.begin()))
    return PictureSize{static_cast<int>(Be32(&data[16])), static_cast<int>(Be32(&data[20]))};
  // JPEG: walk the segments to the first start-of-frame marker.
  if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
    size_t i = 2;
    while (i + 9 < data.size()) {
      if (data[i] != 0xFF) return std::nullopt;
      const unsigned marker = data[i + 1];
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      const unsigned length = Be16(&data[i + 2]);
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) return PictureSize{static_cast<int>(Be16(&data[i + 7])), static_cast<int>(Be16(&data[i + 5]))};
      i += 2 + length;
    }
  }
  return std::nullopt;
}

}  // namespace quorvel::tk::headless
