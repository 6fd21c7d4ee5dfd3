// What windowless controls paint and when, as every platform's surfaces
// paint them: pictures drawn outside a repaint, which controls a repaint
// asks, a paint that fails, auto-sized labels, and the window's colour-key
// shape following what it shows.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/current_headless.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/painting.h"

namespace quorvel::tk {
namespace {

// A skin-like control: it draws its picture into what it is asked to paint.
class Skin : public GraphicControl {
 public:
  using GraphicControl::GraphicControl;
  Picture picture;
  int paints = 0;
  bool fail = false;

 protected:
  void Paint() override {
    ++paints;
    if (fail) throw std::runtime_error("boom");
    GetCanvas().StretchDraw(GetCanvas().ClipRect(), picture);
  }
};

class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  std::string Drawn(const Control& c) const {
    const auto d = backend.LastDrawing(c);
    return d ? d->picture : "";
  }

  test::CurrentHeadless backend;
  Application app;
  Form form;
  const Picture normal = Picture::FromAsset("tip_btn_close_normal.png");
  const Picture over = Picture::FromAsset("tip_btn_close_over.png");
};

TEST_F(PaintingTest, APictureDrawnOutsideARepaintShowsWithoutAskingTheControl) {
  Skin skin(&form);
  skin.SetBounds(10, 10, 35, 34);
  skin.picture = normal;
  skin.Invalidate();
  EXPECT_EQ(Drawn(skin), "tip_btn_close_normal.png");
  const int paints = skin.paints;

  skin.GetCanvas().StretchDraw({0, 0, 35, 34}, over);
  EXPECT_EQ(Drawn(skin), "tip_btn_close_over.png");
  EXPECT_EQ(skin.paints, paints);

  // Once it has shown, a repaint asks the control again.
  SurfaceOf(skin)->QueueRepaint({10, 10, 35, 34});
  EXPECT_EQ(Drawn(skin), "tip_btn_close_normal.png");
  EXPECT_EQ(skin.paints, paints + 1);
}

TEST_F(PaintingTest, ARepaintAsksOnlyTheVisibleControlsItTouches) {
  Skin left(&form), below(&form), hidden(&form), outside(&form);
  left.SetBounds(0, 0, 50, 50);
  below.SetBounds(0, 50, 50, 50);  // shares the damage's columns, not its rows
  hidden.SetBounds(0, 0, 50, 50);
  hidden.Hide();
  outside.SetBounds(400, 0, 50, 50);  // beyond the form's right edge
  Skin* all[] = {&left, &below, &hidden, &outside};
  for (Skin* s : all) s->paints = 0;
  SurfaceOf(left)->QueueRepaint({0, 0, 50, 50});
  EXPECT_EQ(left.paints, 1);
  EXPECT_EQ(below.paints, 0);
  EXPECT_EQ(hidden.paints, 0);
  EXPECT_EQ(outside.paints, 0);
}

TEST_F(PaintingTest, APaintThatFailsIsDroppedAndSaidInTheDebugOutput) {
  Skin skin(&form);
  skin.SetBounds(0, 0, 35, 34);
  skin.picture = normal;
  skin.fail = true;
  skin.Invalidate();
  EXPECT_EQ(Drawn(skin), "");
  const auto lines = backend.DebugLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), u"paint failed: boom");
}

TEST_F(PaintingTest, AnAutoSizedLabelTakesTheSizeOfItsText) {
  Label fitted(&form), fixed(&form);
  for (Label* label : {&fitted, &fixed}) {
    label->SetBounds(5, 6, 100, 40);
    label->SetFont({u"Tahoma", -10});
  }
  fitted.SetAutoSize(true);
  for (Label* label : {&fitted, &fixed}) label->SetCaption(u"abcd");
  // The headless platform lays text out half an em a character.
  EXPECT_EQ(fitted.Bounds(), (Rect{5, 6, 20, 12}));
  EXPECT_EQ(fixed.Bounds(), (Rect{5, 6, 100, 40}));
  fitted.SetFont({u"Tahoma", -20});
  EXPECT_EQ(fitted.Bounds(), (Rect{5, 6, 40, 24}));
}

TEST_F(PaintingTest, TheColourKeyShapeFollowsWhatTheWindowShows) {
  Panel panel(&form);
  Image image(&panel);
  Label label(&form);
  const struct {
    const char* what;
    std::function<void()> change;
    bool reshapes;
  } cases[] = {
      {"picture", [&] { image.SetPicture(normal); }, true},
      {"move", [&] { image.SetBounds(1, 2, 30, 30); }, true},
      {"hide", [&] { image.Hide(); }, true},
      {"label colour", [&] { label.SetBackground(clGray); }, true},
      {"panel move", [&] { panel.SetBounds(0, 0, 200, 100); }, true},
      {"panel colour", [&] { panel.SetColor(clBlue); }, true},
      {"form colour", [&] { form.SetColor(clBlue); }, true},
      {"caption", [&] { form.SetCaption(u"title"); }, false},
  };
  for (const auto& c : cases) {
    const int before = backend.WindowOf(form).shape_updates;
    c.change();
    EXPECT_EQ(backend.WindowOf(form).shape_updates > before, c.reshapes) << c.what;
  }
}

}  // namespace
}  // namespace quorvel::tk
