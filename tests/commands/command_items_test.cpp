#include "commands/command_items.h"

#include <gtest/gtest.h>

namespace quorvel::commands {
namespace {

using Items = std::vector<std::u16string>;

TEST(SplitCommandItems, FollowsTheSeparatorQuoteAndBlankRules) {
  struct Case {
    std::u16string text;
    Items items;
  } cases[] = {
      {u"check", {u"check"}},
      {u"showTip#title#text#1", {u"showTip", u"title", u"text", u"1"}},
      {u"a # b", {u"a", u"b"}},         // "#" with blanks around it is one separator
      {u"a b\tc", {u"a", u"b", u"c"}},  // blanks separate like "#"
      {u"a##b", {u"a", u"", u"b"}},     // two "#" enclose an empty item
      {u"a#", {u"a", u""}},             // a trailing "#" adds an empty last item
      {u"a# ", {u"a"}},                 // ... but not when blanks follow it
      {u"#", {u"", u""}},
      {u"   check#x", {u"check", u"x"}},  // leading blanks skipped
      {u"  \t ", {}},                     // blanks only: no item
      {u"", {}},
      {u"\"two words\"#b", {u"two words", u"b"}},  // quotes keep blanks
      {u"\"a#b\"", {u"a#b"}},                      // ... and "#"
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},    // doubled quote is one quote
      {u"\"open to the end", {u"open to the end"}},
      {u"\"ab\"cd", {u"ab", u"cd"}},  // text after the closing quote is a new item
      {u"\"\"#x", {u"", u"x"}},
      {u"x\"y", {u"x\"y"}},                      // a quote inside an item is ordinary
      {std::u16string(u"ab\0#cd", 6), {u"ab"}},  // the text ends at the first zero
      {std::u16string(u"\0check", 6), {}},
      {u"\uFEFFcheck", {u"\uFEFFcheck"}},  // no byte-order mark handling
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandItems(c.text), c.items)
        << "text of " << c.text.size() << " units, first item " << (c.items.empty() ? "none" : "expected");
  }
}

}  // namespace
}  // namespace quorvel::commands
