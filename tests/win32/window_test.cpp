// Forms, surfaces and the loop on Wine's display: the colour key, hit tests
// with real mouse positions, window drags and sizing, the skin button's
// pictures, artwork, fonts, timers and work posted to the UI thread; and the
// real input itself, whose failure must not pass unseen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "components/TGraphicBtn.h"
#include "tests/win32/win32_test_env.h"
#include "toolkit/controls.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "platform/win32/form_peer.h"
#include "platform/win32/pictures.h"
#include "platform/win32/windowless_peers.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

constexpr Color kRed{255, 0, 0}, kGreen{0, 200, 0}, kYellow{250, 220, 0};

// A form whose hit test is set by the test; it records where the system
// asked.
class TestForm : public Form {
 public:
  std::function<LResult(int x, int y)> hit = [](int, int) { return HTCLIENT; };
  int asked_x = 0, asked_y = 0;
  LResult WndProc(Message& msg) override {
    if (msg.message == WM_NCHITTEST) {
      asked_x = static_cast<short>(msg.lParam & 0xFFFF);
      asked_y = static_cast<short>((msg.lParam >> 16) & 0xFFFF);
      return hit(asked_x, asked_y);
    }
    return Form::WndProc(msg);
  }
};

// A press at (x, y), `steps` moves of (dx, dy), and the release.
std::string Gesture(int x, int y, int dx, int dy, int steps) {
  std::string g = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int i = 1; i <= steps; ++i)
    g += " sleep 0.05 mousemove " + std::to_string(x + dx * i) + " " + std::to_string(y + dy * i);
  return g + " sleep 0.05 mouseup 1";
}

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

// The form answers WM_NCHITTEST for the real pointer position; a caption
// press drags the window and an edge press sizes it, through the system.
TEST(HitTest, CaptionDragMovesAndCornerDragSizesTheWindow) {
  TestForm form;
  form.SetBounds(200, 150, 300, 200);
  form.SetColor(clGray);
  form.hit = [&](int x, int y) -> LResult {
    const Rect b = form.Bounds();
    if (x >= b.Right() - 4 && y >= b.Bottom() - 4) return HTBOTTOMRIGHT;
    if (y < b.top + 30) return HTCAPTION;
    return HTCLIENT;
  };
  ShowAndWait(form);

  MovePointer(260, 160);
  EXPECT_TRUE(PumpUntil([&] { return form.asked_x == 260 && form.asked_y == 160; }))
      << "asked at " << form.asked_x << "," << form.asked_y;
  // Each gesture is one xdotool run: the system's move loop runs while it
  // plays, and ends with the release.
  Xdotool(Gesture(260, 160, 10, 6, 5));
  EXPECT_TRUE(PumpUntil([&] { return form.Left() == 250 && form.Top() == 180; })) << form.Bounds();
  EXPECT_EQ(form.Width(), 300);

  Xdotool(Gesture(250 + 298, 180 + 198, 10, 5, 4));
  EXPECT_TRUE(PumpUntil([&] { return form.Width() == 340 && form.Height() == 220; })) << form.Bounds();
  EXPECT_EQ(form.Left(), 250);

  // Below its limits the system holds the window at them.
  form.SetConstraints({320, 210, 0, 0});
  Xdotool(Gesture(250 + 338, 180 + 218, -30, -20, 4));
  EXPECT_TRUE(PumpUntil([&] { return form.Width() == 320 && form.Height() == 210; })) << form.Bounds();
  Pump(200);
  EXPECT_EQ(form.Width(), 320);
  EXPECT_EQ(form.Height(), 210);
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

TEST(Pictures, ArtworkDecodesWithItsTransparencyAndBadNamesThrow) {
  const Picture background = Picture::FromAsset("entry_background.png");
  EXPECT_EQ(background.Width(), 1280);
  EXPECT_EQ(background.Height(), 800);
  const Picture button = Picture::FromAsset("entry_btn_close_normal.jpg");
  EXPECT_EQ(button.Width(), 30);
  EXPECT_EQ(button.Height(), 32);
  EXPECT_THROW(Picture::FromAsset("no_such_picture.png"), tk::Exception);
  EXPECT_THROW(Picture::FromAsset("..\\assets\\entry_background.png"), tk::Exception);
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

TEST(Timers, TickUntilStoppedOrDestroyedInTheirOwnTick) {
  auto timer = std::make_unique<Timer>();
  int ticks = 0;
  timer->SetInterval(20);
  timer->OnTimer = [&](Timer& t) {
    if (++ticks == 3) t.SetEnabled(false);
  };
  Pump(300);
  EXPECT_EQ(ticks, 3);

  ticks = 0;
  timer->OnTimer = [&](Timer&) {
    ++ticks;
    timer.reset();
  };
  timer->SetEnabled(true);
  Pump(200);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}

TEST(PostToUiThread, RunsLaterOnTheUiThreadFromAnyThread) {
  const auto ui = std::this_thread::get_id();
  bool from_ui = false;
  std::thread::id ran_on;
  int order = 0, first = 0, second = 0;
  Backend().PostToUiThread([&] { from_ui = true; });
  EXPECT_FALSE(from_ui);  // never inline, not even from the UI thread
  std::thread worker([&] {
    Backend().PostToUiThread([&] { first = ++order; });
    Backend().PostToUiThread([&] {
      second = ++order;
      ran_on = std::this_thread::get_id();
    });
  });
  worker.join();
  EXPECT_TRUE(PumpUntil([&] { return from_ui && second != 0; }));
  EXPECT_EQ(ran_on, ui);
  EXPECT_LT(first, second);
}

// xdotool runs outside Wine, which loses its exit code: a click or key that
// never happened must fail the test, not let it read stale state.
TEST(RealInput, AFailingXdotoolFailsTheTest) {
  EXPECT_FATAL_FAILURE(Xdotool("no-such-command"), "xdotool no-such-command failed");
}

}  // namespace
}  // namespace quorvel::tk::win32
