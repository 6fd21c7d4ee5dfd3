#pragma once
// Plain value types of the toolkit layer.
#include <algorithm>
#include <cstdint>
#include <string>

namespace quorvel::tk {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Contains(int x, int y) const { return x >= left && x < Right() && y >= top && y < Bottom(); }
  bool Empty() const { return width <= 0 || height <= 0; }
  // The same rectangle moved by (dx, dy).
  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
  bool operator==(const Rect&) const = default;
};

// What two rectangles share (empty, of no size, when nothing).
inline Rect Intersection(const Rect& a, const Rect& b) {
  const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  return {l, t, std::max(0, std::min(a.Right(), b.Right()) - l), std::max(0, std::min(a.Bottom(), b.Bottom()) - t)};
}

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};
inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clBlue{0, 0, 255};
inline constexpr Color clGray{128, 128, 128};
inline constexpr Color clAqua{0, 255, 255};
inline constexpr Color clMaroon{128, 0, 0};
inline constexpr Color clPurple{128, 0, 128};
inline constexpr Color clLime{0, 255, 0};
inline constexpr Color clBtnFace{240, 240, 240};
inline constexpr Color clBtnShadow{160, 160, 160};
inline constexpr Color clSilver{204, 204, 204};

// Limits to a form's size, kept by the platform as well when the user sizes
// the window; 0 leaves that limit out.
struct SizeConstraints {
  int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
  bool operator==(const SizeConstraints&) const = default;
};

enum class Align { None, Top, Bottom, Left, Right, Client, Custom };
enum class WindowState { Normal, Minimized, Maximized };
enum class MouseButton { Left, Right, Middle };
enum class BalloonFlags { None = 0, Info = 1, Warning = 2, Error = 3 };

// Cursors as the platform numbers them.
inline constexpr int crDefault = 0;
inline constexpr int crHourGlass = -11;

// Shift state of a mouse or key event.
struct ShiftState {
  bool shift = false, ctrl = false, alt = false, left = false, right = false, middle = false, dbl = false;
};

// Character sets a font may ask for, numbered as the platform's fonts are.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kHebrewCharset = 177;

struct Font {
  std::u16string name = u"Tahoma";
  int height = -11;  // negative: character height in pixels
  bool bold = false;
  Color color = clBlack;
  // Which of the face's character sets to use, where the platform picks
  // fonts by it (Windows does; elsewhere the face alone counts).
  std::uint8_t charset = kDefaultCharset;
};

}  // namespace quorvel::tk

#include <ostream>
namespace quorvel::tk {
// Readable test failures.
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}
}  // namespace quorvel::tk
