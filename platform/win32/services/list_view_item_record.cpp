#include "platform/win32/services/list_view_item_record.h"

#include <cstring>

namespace quorvel::tk::win32 {
namespace {

template <typename T>
void Put(ItemRecord& record, std::size_t offset, T value) {
  std::memcpy(record.data() + offset, &value, sizeof value);  // both sides little-endian
}

}  // namespace

ItemRecord TextRequestRecord(bool reader_is_64_bit, std::uint64_t text_address, std::int32_t capacity) {
  ItemRecord record{};
  Put<std::int32_t>(record, 8, 0);  // iSubItem: the item's own text
  if (reader_is_64_bit) {
    Put<std::uint64_t>(record, 24, text_address);
    Put<std::int32_t>(record, 32, capacity);
  } else {
    Put<std::uint32_t>(record, 20, static_cast<std::uint32_t>(text_address));
    Put<std::int32_t>(record, 24, capacity);
  }
  return record;
}

}  // namespace quorvel::tk::win32
