// The event lines' date-time on Windows: the locale's short date and long
// time formats, through the system.
#include <gtest/gtest.h>

#include "commands/event_time.h"

namespace quorvel::commands {
namespace {

std::tm At(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
  return t;
}

TEST(EventTimeWin32, NamedLocaleFormatsAndDateOnlyAtMidnight) {
  struct Case {
    std::tm at;
    std::u16string text;
  } cases[] = {
      {At(2026, 12, 22, 9, 5, 7), u"12/22/2026 9:05:07 AM"},
      {At(2026, 1, 2, 23, 59, 59), u"1/2/2026 11:59:59 PM"},
      {At(2026, 1, 2, 0, 0, 1), u"1/2/2026 12:00:01 AM"},
      {At(2026, 1, 2, 0, 0, 0), u"1/2/2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatEventDateTime(c.at, u"en-US"), c.text);
  EXPECT_EQ(FormatEventDateTime(At(2026, 1, 2, 9, 5, 7), u"xx-NOWHERE"), u"");
}

// Whatever the user's formats are: the date, a blank, the time; the date
// alone at midnight.
TEST(EventTimeWin32, UsersFormatsFollowTheLineRule) {
  const std::u16string midnight = FormatEventDateTime(At(2026, 12, 22, 0, 0, 0));
  const std::u16string morning = FormatEventDateTime(At(2026, 12, 22, 9, 5, 7));
  ASSERT_FALSE(midnight.empty());
  EXPECT_TRUE(morning.starts_with(midnight + u" "));
  EXPECT_GT(morning.size(), midnight.size() + 1);
  EXPECT_NE(morning.find(u"05"), std::u16string::npos);
}

}  // namespace
}  // namespace quorvel::commands
