#pragma once
// Code page 936 as Windows defines it gives the Unicode private use area to
// GBK's three user-defined areas (where users place rare characters, names
// among them), to the cells GBK leaves unassigned in its symbol rows, and to
// the single byte 0xFF. GBK converters elsewhere reject those bytes; the
// Linux conversion maps them through this table, so that both platforms
// give the same text for the same bytes and back.
#include <optional>
#include <span>

namespace quorvel {

struct GbkPair {
  unsigned char lead = 0;
  unsigned char trail = 0;
  bool operator==(const GbkPair&) const = default;
};

// A block of cells: each lead byte in [lead_first, lead_last] with each
// trail byte in [trail_first, trail_last] but 0x7F (never a trail byte),
// numbered row by row from `first`.
struct GbkPrivateUseBlock {
  unsigned char lead_first, lead_last, trail_first, trail_last;
  char16_t first;
};

std::span<const GbkPrivateUseBlock> GbkPrivateUseBlocks();

// The byte that stands alone for U+F8F5.
inline constexpr unsigned char kGbkPrivateUseByte = 0xFF;
inline constexpr char16_t kGbkPrivateUseByteChar = 0xF8F5;

// The private-use character of a two-byte sequence, or nullopt when the pair
// is not one of those cells.
std::optional<char16_t> GbkPairToPrivateUse(GbkPair pair);
// The two bytes of a private-use character, or nullopt when code page 936
// has no cell for it.
std::optional<GbkPair> PrivateUseToGbkPair(char16_t c);

// Calls visit(pair, character) for every cell of `block`, in order.
template <typename Visit>
void ForEachCell(const GbkPrivateUseBlock& block, Visit visit) {
  char16_t c = block.first;
  for (int lead = block.lead_first; lead <= block.lead_last; ++lead) {
    for (int trail = block.trail_first; trail <= block.trail_last; ++trail) {
      if (trail == 0x7F) continue;
      visit(GbkPair{static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)}, c++);
    }
  }
}

}  // namespace quorvel
