#include "common/ansi_text.h"

#include <gtest/gtest.h>

#include "common/gbk_private_use.h"

namespace quorvel {
namespace {

TEST(AnsiText, EchoPrefixIsTheKnownGbkBytes) {
  EXPECT_EQ(ToAnsi(u"服务器："), "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA");
  EXPECT_EQ(FromAnsi("\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"), u"服务器：");
}

TEST(AnsiText, UnmappableCharactersBecomeOneQuestionMarkEach) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"a\u00E9b",
       "a\xA8\xA6"
       "b"},                      // é exists in GBK
      {u"x\u0E01y", "x?y"},       // Thai: not in the code page
      {u"\U0001F600", "?"},       // a surrogate pair is one character
      {u"\xD800z", "?z"},         // lone surrogate
      {u"\xDC00\xD800", "??"},    // a pair in the wrong order is two
      {u"x\u00B2\u00A6", "x??"},  // no best fit: not "2" or "|"
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToAnsi(c.in), c.out);
}

TEST(AnsiText, InvalidBytesDecodeToDefaultCharacter) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\x81", u"?"},  // lead byte at the end
      {"ab\x81\x7F"
       "c",
       u"ab?c"},  // 0x7F is never a trail byte
      {"\x81\x30"
       "A",
       u"?A"},                                                  // a lead byte takes its next byte along
      {std::string("\x81\0A", 3), std::u16string(u"?\0A", 3)},  // but never the zero
      {"\xB7\xFE"
       "A",
       u"服A"},
      {"\x80", u"\u20AC"},  // the one single-byte character
  };
  for (const auto& c : cases) EXPECT_EQ(FromAnsi(c.in), c.out) << c.in;
}

// Windows decodes GBK's user-defined areas, its unassigned symbol cells and
// the byte 0xFF to the private use area and encodes them back; both
// platforms do, cell for cell.
TEST(AnsiText, PrivateUseCellsRoundTripAsOnWindows) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } anchors[] = {
      {"\xAA\xA1", u"\uE000"},  // first user-defined area
      {"\xF8\xA1", u"\uE234"},  // second
      {"\xA1\x40", u"\uE4C6"},  // third
      {"\xA1\x80", u"\uE505"},  // its rows skip 0x7F
      {"\xA2\xAB", u"\uE766"},  // an unassigned symbol cell
      {"\xFE\xA0", u"\uE864"},  // the last cell
      {"\xFF", u"\uF8F5"},
  };
  for (const auto& c : anchors) {
    EXPECT_EQ(FromAnsi(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(ToAnsi(c.text), c.bytes) << c.bytes;
  }

  // All cells in one text each way: a conversion per cell is slow under Wine.
  std::string bytes;
  std::u16string text;
  for (const auto& block : GbkPrivateUseBlocks()) {
    ForEachCell(block, [&](GbkPair pair, char16_t c) {
      bytes += static_cast<char>(pair.lead);
      bytes += static_cast<char>(pair.trail);
      text += c;
    });
  }
  const std::u16string decoded = FromAnsi(bytes);
  const std::string encoded = ToAnsi(text);
  ASSERT_EQ(decoded.size(), text.size());
  ASSERT_EQ(encoded.size(), bytes.size());
  for (size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(decoded[i], text[i]) << "decoding cell " << i;
    ASSERT_EQ(encoded.substr(2 * i, 2), bytes.substr(2 * i, 2)) << "encoding U+" << std::hex << int{text[i]};
  }
  const size_t cells = text.size();
  EXPECT_EQ(cells, size_t{0xE865 - 0xE000});  // the table is the whole range U+E000..U+E864
}

TEST(AnsiText, Utf8AndUtf16LeRoundTrip) {
  const std::u16string text = u"Quorvel 游戏 \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"游"), "\xE6\xB8\xB8");
  EXPECT_EQ(FromUtf16Le(ToUtf16Le(text)), text);
  EXPECT_EQ(FromUtf16Le(std::string("c\0h\0e\0c\0k", 9)), u"chec");  // odd byte dropped
}

}  // namespace
}  // namespace quorvel
