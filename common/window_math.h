#pragma once
// Small numeric rules the windows share.
#include <cstdint>

namespace quorvel {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The cursor position of a hit-test message: x the low, y the high 16 bits
// of lParam, each read as a signed 16-bit value so that points on monitors
// left of or above the primary one stay negative.
constexpr ScreenPoint HitTestPoint(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>((bits >> 16) & 0xFFFF)};
}

// Packs a screen point as a hit-test message carries it.
constexpr std::intptr_t MakeHitTestParam(int x, int y) {
  return static_cast<std::intptr_t>(static_cast<std::int32_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                                              static_cast<std::uint32_t>(x & 0xFFFF)));
}

// The game window's share of the work area in normal mode: the
// single-precision value nearest 0.9 (just below it).
inline constexpr float kNormalScale = 0.9f;

// Each further copy of the launcher the player runs opens its windows this
// many pixels right of and below the first copy's.
inline constexpr int kCascadeStep = 32;

// How far right and down copy `copy` (1 for the first) opens a window that
// leaves `room_right` and `room_below` pixels between itself and the edges
// it must stay inside: one step per further copy, starting again from the
// first copy's place where the next step would cross an edge.
constexpr int CascadeOffset(int copy, int room_right, int room_below) {
  const int room = room_right < room_below ? room_right : room_below;
  const int places = room > 0 ? room / kCascadeStep + 1 : 1;
  return copy > 1 ? kCascadeStep * ((copy - 1) % places) : 0;
}

// Window arithmetic is done in double precision and truncated toward zero.
constexpr int TruncScale(int value, float scale) { return static_cast<int>(static_cast<double>(value) * scale); }
constexpr int TruncHalf(int value) { return static_cast<int>(static_cast<double>(value) * 0.5); }

}  // namespace quorvel
