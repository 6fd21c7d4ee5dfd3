#include "common/ansi_text.h"

#include <gtest/gtest.h>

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
      {u"a\u00E9b", "a\xA8\xA6" "b"},       // é exists in GBK
      {u"x\u0E01y", "x?y"},                 // Thai: not in the code page
      {u"\U0001F600", "?"},                 // a surrogate pair is one character
      {u"\xD800z", "?z"},                   // lone surrogate
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToAnsi(c.in), c.out);
}

TEST(AnsiText, InvalidBytesDecodeToDefaultCharacter) {
  EXPECT_EQ(FromAnsi("\x81"), u"?");          // lead byte at the end
  EXPECT_EQ(FromAnsi("ab\xFF" "c"), u"ab?c");  // not a GBK byte
  EXPECT_EQ(FromAnsi("\xB7\xFE" "A"), u"服A");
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
