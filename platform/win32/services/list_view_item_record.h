#pragma once
// The list view item record of a text request, laid out as the shell's
// process reads it: its own bitness decides the layout, not ours.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel::tk::win32 {

inline constexpr std::size_t kItemRecordSize = 64;
using ItemRecord = std::array<std::byte, kItemRecordSize>;

// iSubItem 0, pszText the text block's address in the shell's process,
// cchTextMax `capacity`; every other field zero. A 64-bit reader finds them
// at 8, 24 (8 bytes) and 32; a 32-bit reader at 8, 20 (4 bytes) and 24.
ItemRecord TextRequestRecord(bool reader_is_64_bit, std::uint64_t text_address, std::int32_t capacity);

// Whether a block at `address` in the shell's process can be named in a
// message parameter of this 32-bit program. The parameter is a signed 32-bit
// value; a 64-bit shell receives it sign-extended, so an address at 2 GB or
// above would reach it as one near the top of its address space.
constexpr bool FitsMessageParameter(std::uint64_t address, bool reader_is_64_bit) {
  if (address > 0xFFFFFFFFu) return false;
  return !reader_is_64_bit || address < 0x80000000u;
}

}  // namespace quorvel::tk::win32
