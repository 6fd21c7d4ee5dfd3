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

}  // namespace quorvel::tk::win32
