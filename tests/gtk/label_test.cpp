// Labels keep their texts inside the cells the layouts were made for, also
// where the faces standing in for the designed ones (the CJK fallback above
// all) run taller.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/gtk/gtk_test_env.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "platform/gtk/form_peer.h"

namespace quorvel::tk::gtk {
namespace {

using namespace test;

constexpr Color kLime{0, 255, 0};

// The rows of the screen rectangle that hold text pixels (lime ink).
std::vector<int> InkRows(int x, int y, int w, int h) {
  std::vector<int> rows;
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
  if (pb == nullptr) return rows;
  const int stride = gdk_pixbuf_get_rowstride(pb), channels = gdk_pixbuf_get_n_channels(pb);
  const guchar* pixels = gdk_pixbuf_get_pixels(pb);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      if (p[1] > 96 && p[0] < 64 && p[2] < 64) {
        rows.push_back(row);
        break;
      }
    }
  g_object_unref(pb);
  return rows;
}

TEST(Label, ChineseAndLatinTextsSitInTheDesignedCell) {
  Form form;
  form.SetBounds(300, 200, 400, 120);
  form.SetColor(clBlack);
  // Taller than their 16-pixel cells, so that ink below the cell would show.
  Label chinese(&form), latin(&form), fitted(&form);
  for (Label* label : {&chinese, &latin}) {
    label->SetFont({u"Tahoma", -13, false, kLime});
    label->SetBackground(clBlack);
  }
  chinese.SetBounds(10, 10, 200, 40);
  chinese.SetCaption(u"秒之后自动关闭。");
  latin.SetBounds(220, 10, 100, 40);
  latin.SetCaption(u"5 Quorvel");
  fitted.SetFont({u"Tahoma", -13, false, kLime});
  fitted.SetAutoSize(true);
  fitted.SetBounds(10, 70, 7, 16);
  fitted.SetCaption(u"8");
  form.Show();
  ASSERT_TRUE(WaitUntilShown(WindowOf(&form)));

  std::vector<int> chinese_rows, latin_rows;
  ASSERT_TRUE(PumpUntil([&] {
    chinese_rows = InkRows(300 + 10, 200 + 10, 200, 40);
    latin_rows = InkRows(300 + 220, 200 + 10, 100, 40);
    return !chinese_rows.empty() && !latin_rows.empty();
  })) << "no text drawn";
  EXPECT_LT(chinese_rows.back(), 16) << "Chinese ink reaches row " << chinese_rows.back();
  EXPECT_LT(latin_rows.back(), 16) << "Latin ink reaches row " << latin_rows.back();
  // Side by side, the two read as one line: their baselines agree.
  const int latin_digit_bottom = latin_rows.back();
  EXPECT_LE(std::abs(chinese_rows.back() - latin_digit_bottom), 3);
  EXPECT_EQ(fitted.Height(), 16);
}

}  // namespace
}  // namespace quorvel::tk::gtk
