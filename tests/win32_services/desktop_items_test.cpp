// The desktop list view: the item record the shell's process reads, and the
// search's failure path where there is no list view (Wine has none).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/services/desktop_list_view.h"
#include "platform/win32/services/list_view_item_record.h"
#include "platform/win32/services/win32_services.h"
#include "wine_detection.h"

namespace quorvel::tk::win32 {
namespace {

template <typename T>
T At(const ItemRecord& record, std::size_t offset) {
  T value{};
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

TEST(ListViewItemRecord, FieldsSitWhereTheShellsBitnessReadsThem) {
  const std::uint64_t address = 0x7FFE1230;
  struct Case {
    bool reader_is_64_bit;
    std::size_t text_at, text_size, capacity_at;
  } cases[] = {
      {true, 24, 8, 32},
      {false, 20, 4, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader_is_64_bit ? "64-bit shell" : "32-bit shell");
    const ItemRecord record = TextRequestRecord(c.reader_is_64_bit, address, 512);
    EXPECT_EQ(At<std::int32_t>(record, 8), 0);  // iSubItem
    EXPECT_EQ(At<std::int32_t>(record, c.capacity_at), 512);
    if (c.text_size == 8) {
      EXPECT_EQ(At<std::uint64_t>(record, c.text_at), address);
    } else {
      EXPECT_EQ(At<std::uint32_t>(record, c.text_at), address);
    }
    // Nothing else is filled in.
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
      const bool inside =
          (i >= c.text_at && i < c.text_at + c.text_size) || (i >= c.capacity_at && i < c.capacity_at + 4);
      if (!inside && record[i] != std::byte{0}) ++nonzero;
    }
    EXPECT_EQ(nonzero, 0u);
  }
}

// A block the requests name must arrive in the shell as the address it is:
// a 64-bit shell sign-extends this program's 32-bit message parameters.
TEST(ListViewItemRecord, BlocksNamedInMessagesMustFitTheParameterUnextended) {
  struct Case {
    std::uint64_t address;
    bool reader_is_64_bit;
    bool fits;
  } cases[] = {
      {0x00010000, true, true},  {0x7FFFF000, true, true},  {0x80000000, true, false},  {0xFFFE0000, true, false},
      {0x80000000, false, true}, {0xFFFE0000, false, true}, {0x100000000, true, false}, {0x100000000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.address << (c.reader_is_64_bit ? " to a 64-bit shell" : ""));
    EXPECT_EQ(FitsMessageParameter(c.address, c.reader_is_64_bit), c.fits);
  }
}

TEST(DesktopListView, WithoutOneThePositionIsLeftAsItWas) {
  if (!testing::RunningUnderWine()) GTEST_SKIP() << "a real Windows desktop has a list view";
  EXPECT_EQ(FindDesktopListView(), nullptr);
  EXPECT_EQ(OpenDesktopItemList(), nullptr);
  EXPECT_EQ(OpenListViewItems(nullptr), nullptr);

  shell::DesktopPoint position{17, -4};
  shell::FindDesktopIconPosition(&OpenDesktopItemList, u"win32_services_tests", position);
  EXPECT_EQ(position.x, 17);
  EXPECT_EQ(position.y, -4);
}

}  // namespace
}  // namespace quorvel::tk::win32
