#pragma once
// A picture loaded from the window artwork (PNG or JPEG). Its pixels are the
// platform's business; the windows only need its size and to have it drawn.
#include <memory>
#include <string>

namespace quorvel::tk {

class PictureData {
 public:
  virtual ~PictureData() = default;
};

class Picture {
 public:
  Picture() = default;
  // Loads an artwork file by name (e.g. "entry_background.png"), a plain
  // file name; throws tk::Exception for any other name and when it cannot
  // be read or decoded.
  static Picture FromAsset(const std::string& name);

  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  const PictureData* Data() const { return data_.get(); }

  Picture(std::string name, int width, int height, std::shared_ptr<const PictureData> data)
      : name_(std::move(name)), width_(width), height_(height), data_(std::move(data)) {}

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<const PictureData> data_;  // decoded pixels, shared between copies
};

}  // namespace quorvel::tk
