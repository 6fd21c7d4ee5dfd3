// The skin button: which picture it draws at each mouse step, and when it clicks.
#include "components/TGraphicBtn.h"
#include "tests/forms/launcher_fixture.h"

namespace quorvel::testing {
namespace {

// A button on a test window, 100 x 40, with the close tip's 35 x 34 pictures.
class SkinButtonTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    owner = std::make_unique<tk::Form>();
    window().SetBounds(0, 0, 400, 300);
    window().Show();
    button = std::make_unique<TGraphicButton>(owner.get());
    button->SetBounds(10, 10, 100, 40);
    const auto normal = tk::Picture::FromAsset("tip_btn_close_normal.png");
    const auto over = tk::Picture::FromAsset("tip_btn_close_over.png");
    button->SetSkinNormal(&normal);
    button->SetSkinOver(&over);
    button->SetSkinDown(&normal);
    button->SetOnClick([this](tk::Control& sender) {
      ++clicks;
      EXPECT_EQ(&sender, button.get());
      drawn_at_click = Drawn();
    });
  }
  void TearDown() override {
    button.reset();
    owner.reset();
    LauncherTest::TearDown();
  }
  std::string Drawn() {
    const auto d = backend.LastDrawing(*button);
    return d ? d->picture : "";
  }
  void Press(int x, int y, tk::MouseButton b = tk::MouseButton::Left) { backend.Press(window(), 10 + x, 10 + y, b); }
  void Release(int x, int y, tk::MouseButton b = tk::MouseButton::Left) {
    backend.Release(window(), 10 + x, 10 + y, b);
  }

  tk::Form& window() { return *owner; }
  std::unique_ptr<tk::Form> owner;
  std::unique_ptr<TGraphicButton> button;
  int clicks = 0;
  std::string drawn_at_click;
};

TEST_F(SkinButtonTest, LeftPressAndReleaseInsideClicksAfterDrawingTheHoverPicture) {
  EXPECT_EQ(Drawn(), "tip_btn_close_normal.png");  // the first paint
  backend.MoveMouse(window(), 15, 15);
  EXPECT_EQ(Drawn(), "tip_btn_close_over.png");
  Press(5, 5);
  EXPECT_EQ(Drawn(), "tip_btn_close_normal.png");  // the pressed picture is the normal one
  Release(5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drawn_at_click, "tip_btn_close_over.png");
  backend.MoveMouse(window(), 300, 200);
  EXPECT_EQ(Drawn(), "tip_btn_close_normal.png");
}

TEST_F(SkinButtonTest, ReleasePositionsAgainstThePicturesInclusiveBounds) {
  struct {
    int x, y;
    bool clicks;
  } cases[] = {
      {35, 34, true}, {35, 0, true},  {0, 34, true},  {0, 0, true},   {36, 5, false},
      {5, 35, false}, {-1, 5, false}, {5, -1, false}, {90, 20, false}};  // beyond the picture, inside the control
  for (const auto& c : cases) {
    clicks = 0;
    Press(5, 5);
    Release(c.x, c.y);  // the press captured the mouse
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(Drawn(), "tip_btn_close_over.png");
  }
}

TEST_F(SkinButtonTest, OtherButtonsDrawNothingOnPressAndNeverClick) {
  for (auto b : {tk::MouseButton::Right, tk::MouseButton::Middle}) {
    button->PaintArea({0, 0, 100, 40});
    Press(5, 5, b);
    EXPECT_EQ(Drawn(), "tip_btn_close_normal.png");
    Release(5, 5, b);
    EXPECT_EQ(Drawn(), "tip_btn_close_over.png");
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(SkinButtonTest, WithoutAHandlerAReleaseOnlyDrawsTheHoverPicture) {
  button->SetOnClick(nullptr);  // the handler the button held is let go
  button->PaintArea({0, 0, 100, 40});
  Press(5, 5);
  Release(5, 5);
  EXPECT_EQ(Drawn(), "tip_btn_close_over.png");
  EXPECT_EQ(clicks, 0);
}

TEST_F(SkinButtonTest, RepaintDrawsNormalIntoTheClipRectangle) {
  backend.MoveMouse(window(), 15, 15);
  backend.Repaint(*button, tk::Rect{10, 5, 20, 10});
  const auto d = backend.LastDrawing(*button);
  EXPECT_EQ(d->picture, "tip_btn_close_normal.png");
  EXPECT_EQ(d->rect, (tk::Rect{10, 5, 20, 10}));
}

TEST_F(SkinButtonTest, NewNormalPictureRepaintsButOtherPicturesWaitForTheirStep) {
  const auto banner = tk::Picture::FromAsset("tip_banner.png");
  button->SetSkinOver(&banner);
  EXPECT_EQ(Drawn(), "tip_btn_close_normal.png");
  button->SetSkinNormal(&banner);
  EXPECT_EQ(Drawn(), "tip_banner.png");
  button->SetSkinNormal(nullptr);  // ignored
  EXPECT_EQ(button->SkinNormal().Name(), "tip_banner.png");
}

TEST_F(LauncherTest, EmptyButtonClicksOnlyAtTheOrigin) {
  tk::Form window;
  window.SetBounds(0, 0, 200, 200);
  window.Show();
  TGraphicButton button(&window);
  int clicks = 0;
  button.SetOnClick([&](tk::Control&) { ++clicks; });
  for (auto [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 0}}) {
    backend.Press(window, 5, 5);
    backend.Release(window, x, y);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(backend.LastDrawing(button).has_value());  // empty pictures draw nothing
}

}  // namespace
}  // namespace quorvel::testing
