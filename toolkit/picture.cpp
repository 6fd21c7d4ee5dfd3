#include "toolkit/picture.h"

#include <mutex>
#include <unordered_map>

#include "toolkit/backend.h"
#include "toolkit/exception.h"

namespace quorvel::tk {

namespace {

// Asset names are plain file names; anything else is not artwork.
bool IsArtworkName(const std::string& name) { return !name.empty() && name.find_first_of("/\\") == std::string::npos; }

// The same artwork is often asked for more than once (a skin button's normal
// and pressed pictures are one image): it is decoded once while it is in use.
struct Decoded {
  std::weak_ptr<const PictureData> data;
  int width = 0, height = 0;
};
struct PictureCache {
  std::mutex lock;
  std::unordered_map<std::string, Decoded> pictures;
};
PictureCache& ThePictureCache() {
  static PictureCache cache;
  return cache;
}

}  // namespace

Picture Picture::FromAsset(const std::string& name) {
  if (!IsArtworkName(name)) throw Exception("not an artwork name: " + name);
  PictureCache& cache = ThePictureCache();
  {
    std::lock_guard guard(cache.lock);
    if (auto it = cache.pictures.find(name); it != cache.pictures.end())
      if (auto data = it->second.data.lock()) return Picture(name, it->second.width, it->second.height, data);
  }
  Picture decoded = CurrentBackend().DecodeAsset(name);
  if (decoded.data_) {
    std::lock_guard guard(cache.lock);
    cache.pictures[name] = {decoded.data_, decoded.width_, decoded.height_};
  }
  return decoded;
}

}  // namespace quorvel::tk
