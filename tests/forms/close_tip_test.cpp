// The close tip's arrows, countdown and close button.
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

TEST_F(LauncherTest, ChooseArrowKeepsTheOneArrowPointingBack) {
  struct Case {
    bool right, below;
    int arrow;  // 2..5: Image2..Image5
    int button_left;
  };
  for (const Case c :
       {Case{true, true, 2, 290}, Case{true, false, 5, 290}, Case{false, true, 3, 20}, Case{false, false, 4, 20}}) {
    SCOPED_TRACE(::testing::Message() << c.right << c.below);
    TForm3 fresh;  // each case on a window as created
    fresh.ChooseArrow(c.right, c.below);
    const tk::Image* arrows[] = {fresh.Image2.get(), fresh.Image3.get(), fresh.Image4.get(), fresh.Image5.get()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(arrows[i]->Visible(), i + 2 == c.arrow) << "Image" << i + 2;
    EXPECT_TRUE(fresh.Image1->Visible());
    EXPECT_EQ(fresh.Panel1->Left(), c.button_left);
    EXPECT_EQ(fresh.Panel1->Top(), 20);
  }
}

TEST_F(LauncherTest, CountdownShowsSevenToOneAndEndsOnTheEighthTick) {
  EXPECT_EQ(tip().Label2->Caption(), u"5");
  tip().Timer1->SetEnabled(true);
  const char16_t* shown[] = {u"7", u"6", u"5", u"4", u"3", u"2", u"1"};
  for (const char16_t* number : shown) {
    backend.AdvanceTime(1000);
    EXPECT_EQ(tip().Label2->Caption(), number);
    ASSERT_FALSE(backend.exit_code.has_value());
  }
  backend.AdvanceTime(999);
  EXPECT_FALSE(backend.exit_code.has_value());
  backend.AdvanceTime(1);
  EXPECT_EQ(backend.exit_code, 0);
}

TEST_F(LauncherTest, CloseButtonEndsAtOnceOnlyForAReleaseOnItsPicture) {
  tip().SetBounds(100, 100, 350, 133);
  tip().Show();
  tip().Timer1->SetEnabled(true);
  backend.AdvanceTime(3000);
  const tk::Rect b = tip().GraphicButton1->ScreenBounds();
  backend.Press(tip(), b.left + 5, b.top + 5);
  backend.Release(tip(), b.left + 200, b.top + 5);  // released elsewhere: no click
  EXPECT_FALSE(backend.exit_code.has_value());
  backend.Click(*tip().GraphicButton1);
  EXPECT_EQ(backend.exit_code, 0);
  EXPECT_EQ(tip().Label2->Caption(), u"5");  // mid-countdown
}

}  // namespace
}  // namespace quorvel::testing
