// The version text was laid out in Tahoma for a 66-pixel box: the system's
// Tahoma (under Wine, Wine's stand-in) is the face it is drawn with, and the
// whole text fits the box, on the screen as in the measure.
#include <gtest/gtest.h>

#include "tests/win32/win32_test_env.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "platform/win32/windowless_peers.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

constexpr Color kLime{0, 255, 0};

TEST(Fonts, TheVersionTextIsDrawnInTahomaAndFitsItsBox) {
  const Font tahoma{u"Tahoma", -11, false, kLime};
  GdiObject<HFONT> font = CreateLayerFont(tahoma);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font.get());
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_STREQ(face, L"Tahoma");

  Form form;
  form.SetBounds(100, 100, 300, 60);
  form.SetColor(clBlack);
  Label version(&form);
  version.SetFont(tahoma);
  version.SetBackground(clBlack);
  version.SetBounds(10, 10, 200, 13);  // room to show how wide the text runs
  version.SetCaption(u"v17.03.20.01");
  form.Show();
  int last = -1;
  // The rightmost column of lime ink.
  ASSERT_TRUE(PumpUntil([&] {
    last = -1;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 13; ++y) {
        const Color c = ScreenPixel(100 + 10 + x, 100 + 10 + y);
        if (c.g > 96 && c.r < 64 && c.b < 64) last = x;
      }
    return last > 40;
  })) << last;
  EXPECT_LT(last, 66) << "the text runs to column " << last;
}

}  // namespace
}  // namespace quorvel::tk::win32
