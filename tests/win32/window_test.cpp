// Forms and surfaces on Wine's display: the colour key, the skin button's
// pictures, artwork's transparency and fonts; and the real input itself, whose failure must
// not pass unseen. (Timers, posted work, the forms' windows and the player's
// drags are the contract suite's.)
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "components/TGraphicBtn.h"
#include "tests/win32/win32_test_env.h"
#include "toolkit/controls.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "platform/win32/form_peer.h"
#include "platform/win32/pictures.h"
#include "platform/win32/windowless_peers.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

constexpr Color kRed{255, 0, 0}, kGreen{0, 200, 0}, kYellow{250, 220, 0};

void ShowAndWait(Form& form) {
  form.Show();
  HWND hwnd = WindowOf(&form);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hwnd) != FALSE; }));
  Pump(150);
}

struct Presses {
  int count = 0;
  int x = -1, y = -1;
  void Watch(Control& c) {
    c.OnMouseDown = [this](Control&, MouseButton, ShiftState, int px, int py) {
      ++count;
      x = px;
      y = py;
    };
  }
};

// Pixels of the key colour are neither drawn nor hit: what lies below shows
// through and takes the click.
TEST(ColourKey, KeyPixelsAreSeeThroughAndClickThrough) {
  Form below;
  below.SetBounds(100, 100, 300, 200);
  below.SetColor(kGreen);
  GraphicControl below_surface(&below);
  below_surface.SetBounds(0, 0, 300, 200);
  Presses below_presses;
  below_presses.Watch(below_surface);
  ShowAndWait(below);

  Form keyed;
  keyed.SetBounds(100, 100, 300, 200);
  keyed.SetColor(clBlue);
  keyed.SetTransparentColor(true, clBlue);
  keyed.SetStayOnTop(true);  // a click on the window below raises it otherwise
  Image red(&keyed);
  red.SetBounds(150, 0, 150, 200);
  red.SetPicture(SolidPicture(150, 200, kRed));
  Presses red_presses;
  red_presses.Watch(red);
  ShowAndWait(keyed);

  EXPECT_TRUE(PumpUntil([] { return ScreenPixel(130, 150) == kGreen && ScreenPixel(330, 150) == kRed; }))
      << "key area shows " << int(ScreenPixel(130, 150).g) << ", picture " << int(ScreenPixel(330, 150).r);
  MovePointer(330, 150);
  Xdotool("click 1");
  EXPECT_TRUE(PumpUntil([&] { return red_presses.count == 1; }));
  EXPECT_EQ(red_presses.x, 80);
  EXPECT_EQ(below_presses.count, 0);
  MovePointer(130, 150);
  Xdotool("click 1");
  EXPECT_TRUE(PumpUntil([&] { return below_presses.count == 1; }));
  EXPECT_EQ(red_presses.count, 1);
}

// The skin button on enter, press, release and leave: each picture shows at
// once, and the release over the picture clicks.
TEST(SkinButton, PicturesFollowEnterPressReleaseAndLeave) {
  Form form;
  form.SetBounds(500, 300, 200, 100);
  form.SetColor(clGray);
  Panel panel(&form);
  panel.SetBounds(20, 20, 100, 50);
  TGraphicButton button(&panel);
  button.SetBounds(0, 0, 100, 50);
  MovePointer(20, 20);  // away from the form, wherever the last test left it
  const Picture normal = SolidPicture(100, 50, kRed), over = SolidPicture(100, 50, kGreen),
                down = SolidPicture(100, 50, kYellow);
  button.SetSkinNormal(&normal);
  button.SetSkinOver(&over);
  button.SetSkinDown(&down);
  int clicks = 0;
  button.OnClick = [&](Control&) { ++clicks; };
  ShowAndWait(form);
  const int x = 500 + 20 + 50, y = 300 + 20 + 25;
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kRed; }));

  MovePointer(x, y);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kGreen; })) << "enter";
  Xdotool("mousedown 1");
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kYellow; })) << "press: " << ScreenPixel(x, y);
  Xdotool("mouseup 1");
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kGreen && clicks == 1; })) << "release";
  MovePointer(500 + 160, 300 + 80);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == kRed; })) << "leave";
  EXPECT_EQ(clicks, 1);
}

// Artwork by name is the contract suite's; here what WIC makes of it.
TEST(Pictures, ArtworkKeepsItsTransparencyAndBrokenDataThrows) {
  const Picture background = Picture::FromAsset("entry_background.png");
  const char junk[] = "not a png";
  EXPECT_THROW(DecodePicture(junk, sizeof junk, "junk"), tk::Exception);

  // The background's surround is transparent: the form's colour shows there.
  Form form;
  form.SetBounds(0, 0, 1280, 768);
  form.SetColor(kGreen);
  Image image(&form);
  image.SetBounds(0, 0, 1280, 768);
  image.SetPicture(background);
  ShowAndWait(form);
  EXPECT_TRUE(PumpUntil([] { return ScreenPixel(1, 1) == kGreen; }));
  EXPECT_FALSE(ScreenPixel(640, 400) == kGreen);
}

TEST(Fonts, LabelsUseTheCharsetAndAutoSizeToTheirText) {
  Font hebrew{u"Tahoma", -17, true, clBlack, kHebrewCharset};
  LOGFONTW description{};
  GdiObject<HFONT> font = CreateLayerFont(hebrew);
  ASSERT_TRUE(font);
  GetObjectW(font.get(), sizeof description, &description);
  EXPECT_EQ(description.lfCharSet, HEBREW_CHARSET);
  EXPECT_EQ(description.lfHeight, -17);
  EXPECT_EQ(description.lfWeight, FW_BOLD);

  Form form;
  Label label(&form);
  label.SetAutoSize(true);
  label.SetCaption(u"i");
  const int narrow = label.Width();
  label.SetCaption(u"WWWW 游戏");
  EXPECT_GT(label.Width(), narrow);
  EXPECT_GT(label.Height(), 8);
}

// xdotool runs outside Wine, which loses its exit code: a click or key that
// never happened must fail the test, not let it read stale state.
TEST(RealInput, AFailingXdotoolFailsTheTest) {
  EXPECT_FATAL_FAILURE(Xdotool("no-such-command"), "xdotool no-such-command failed");
}

}  // namespace
}  // namespace quorvel::tk::win32
