// Presses counted as GDK counts them, so that the second press of a double
// click is known as it arrives, before GDK's double press.
#include "platform/gtk/click_count.h"

#include <gtest/gtest.h>

namespace quorvel::tk::gtk {
namespace {

TEST(ClickCount, PressesInTimeNearbyInOneWindowWithOneButton) {
  using Kind = ClickCount::Kind;
  int a = 0, b = 0;
  struct Step {
    ButtonPress press;
    Kind kind;
  };
  // 400 ms and 5 pixels, as GTK's defaults.
  const Step steps[] = {
      {{1000, &a, 1, 10, 10}, Kind::Single}, {{1300, &a, 1, 14, 7}, Kind::Double},
      {{1700, &a, 1, 12, 10}, Kind::Triple},  // within twice the time of the first
      {{1800, &a, 1, 12, 10}, Kind::Single},  // counting starts again
      {{2300, &a, 1, 12, 10}, Kind::Single},  // too late
      {{2400, &b, 1, 12, 10}, Kind::Single},  // another window
      {{2500, &b, 3, 12, 10}, Kind::Single},  // another button
      {{2600, &b, 3, 18, 10}, Kind::Single},  // too far
      {{2700, &b, 3, 18, 15}, Kind::Double}, {{4000, &b, 3, 18, 15}, Kind::Single},
      {{4399, &b, 3, 18, 15}, Kind::Double},
  };
  ClickCount count(400, 5);
  for (const Step& s : steps) EXPECT_EQ(count.Next(s.press), s.kind) << "press at " << s.press.time;
}

}  // namespace
}  // namespace quorvel::tk::gtk
