// Forms and surfaces on a real display: the colour-key shape, pictures drawn
// outside a repaint, mouse routing and broken picture files. (Timers, posted
// work, the forms' windows, the player's drags and artwork by name are the
// contract suite's.)
#include <gtest/gtest.h>

#include "tests/gtk/gtk_test_env.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/pictures.h"
#include "platform/gtk/window_shape.h"

namespace quorvel::tk::gtk {
namespace {

using namespace test;

constexpr Color kRed{255, 0, 0}, kGreen{0, 200, 0};

GtkWindow* ShowAndWait(Form& form) {
  form.Show();
  GtkWindow* w = WindowOf(&form);
  EXPECT_TRUE(WaitUntilShown(w));
  return w;
}

TEST(WindowShape, KeyColourPixelsAreCutOut) {
  const CairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 4));
  {
    const CairoContext cr(cairo_create(image.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 1);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 254.0 / 255);  // one step off the key is not the key
    cairo_rectangle(cr.get(), 2, 1, 3, 2);
    cairo_fill(cr.get());
  }
  const CairoRegion region = KeyedShape(image.get(), clBlue);
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(region.get(), &extents);
  EXPECT_EQ(extents.x, 2);
  EXPECT_EQ(extents.y, 1);
  EXPECT_EQ(extents.width, 3);
  EXPECT_EQ(extents.height, 2);
  EXPECT_FALSE(cairo_region_contains_point(region.get(), 0, 0));
}

// A picture with a transparent part on a form whose colour is the key: what
// shows the key is cut out, and the cut follows a resize.
TEST(WindowShape, FormIsShapedByItsPictureAndReshapedAfterResize) {
  Form form;
  form.SetBounds(100, 100, 200, 120);
  form.SetColor(clBlue);
  form.SetTransparentColor(true, clBlue);
  Image image(&form);
  image.SetBounds(0, 0, 200, 120);
  image.SetPicture(LoadPictureFile(WritePng("shape.png", 160, 120, kRed, 40), "shape.png"));
  GtkWindow* w = ShowAndWait(form);
  EXPECT_TRUE(InsideShape(w, 50, 60));
  EXPECT_FALSE(InsideShape(w, 10, 60));   // transparent in the picture: the form's key shows
  EXPECT_FALSE(InsideShape(w, 180, 60));  // beyond the picture: the key again
  EXPECT_EQ(ScreenPixel(100 + 50, 100 + 60), kRed);

  form.SetBounds(100, 100, 320, 120);
  image.SetStretch(true);
  image.SetBounds(0, 0, 320, 120);  // the transparent part is now 80 wide
  EXPECT_TRUE(PumpUntil([&] { return InsideShape(w, 300, 60); }));
  EXPECT_FALSE(InsideShape(w, 70, 60));
  EXPECT_TRUE(InsideShape(w, 90, 60));
}

class SkinLike : public GraphicControl {
 public:
  using GraphicControl::GraphicControl;
  Picture normal;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    GetCanvas().StretchDraw(GetCanvas().ClipRect(), normal);
  }
};

// A picture drawn outside a repaint shows at once; the next repaint asks
// the control again, which draws what it paints.
TEST(GraphicControl, DrawingOutsideRepaintShowsAndRepaintPaintsAgain) {
  Form form;
  form.SetBounds(400, 300, 200, 100);
  form.SetColor(clGray);
  Panel panel(&form);
  panel.SetBounds(10, 10, 100, 50);
  SkinLike skin(&panel);
  skin.SetBounds(0, 0, 100, 50);
  skin.normal = LoadPictureFile(WritePng("green.png", 10, 10, kGreen), "green.png");
  const Picture red = LoadPictureFile(WritePng("red.png", 10, 10, kRed), "red.png");
  ShowAndWait(form);
  const int x = 400 + 10 + 50, y = 300 + 10 + 25;
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kGreen; }));
  const int paints = skin.paints;

  skin.GetCanvas().StretchDraw({0, 0, 100, 50}, red);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kRed; }));
  EXPECT_EQ(skin.paints, paints);  // shown without asking the control

  skin.Invalidate();
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kGreen; }));
  EXPECT_GT(skin.paints, paints);
}

// Presses on a form's own surface go to the control under them: press,
// release, enter and leave in its own coordinates, the release to the
// control that took the press.
TEST(Mouse, ControlsGetTheMouseAndKeepItWhilePressed) {
  Form form;
  form.SetBounds(100, 500, 200, 100);
  GraphicControl target(&form);
  target.SetBounds(20, 20, 50, 30);
  std::vector<std::string> seen;
  target.OnMouseEnter = [&](Control&) { seen.emplace_back("enter"); };
  target.OnMouseLeave = [&](Control&) { seen.emplace_back("leave"); };
  target.OnMouseDown = [&](Control&, MouseButton b, ShiftState, int x, int y) {
    seen.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  target.OnMouseUp = [&](Control&, MouseButton, ShiftState, int x, int y) {
    seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  ShowAndWait(form);
  MovePointer(100 + 30, 500 + 31);
  PressButton(1, true);
  MovePointer(100 + 150, 500 + 60);  // captured: the release still comes to the control
  PressButton(1, false);
  const std::vector<std::string> expected{"enter", "down 0 10,11", "leave", "up 130,40"};
  EXPECT_EQ(seen, expected);
}

// Artwork by name is the contract suite's; a file that is no picture throws.
TEST(Pictures, ABrokenFileThrows) {
  EXPECT_THROW(LoadPictureFile(WriteFile("broken.png", "not a png"), "broken.png"), tk::Exception);
}

}  // namespace
}  // namespace quorvel::tk::gtk
