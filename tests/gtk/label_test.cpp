// Labels keep their texts inside the cells the layouts were made for, also
// where the faces standing in for the designed ones (the CJK fallback above
// all) run taller.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>

#include "tests/gtk/gtk_test_env.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {
namespace {

using namespace test;

constexpr Color kLime{0, 255, 0};

// The rows of the screen rectangle that hold text pixels (lime ink).
std::vector<int> InkRows(int x, int y, int w, int h) {
  std::vector<int> rows;
  g_autoptr(GdkPixbuf) pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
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

// The rightmost screen column of the rectangle that holds text pixels (lime
// ink), relative to its left edge; -1 when there is none.
int LastInkColumn(int x, int y, int w, int h) {
  int last = -1;
  g_autoptr(GdkPixbuf) pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
  if (pb == nullptr) return last;
  const int stride = gdk_pixbuf_get_rowstride(pb), channels = gdk_pixbuf_get_n_channels(pb);
  const guchar* pixels = gdk_pixbuf_get_pixels(pb);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      if (p[1] > 96 && p[0] < 64 && p[2] < 64) last = std::max(last, col);
    }
  return last;
}

// The version text was laid out in Tahoma for a 66-pixel box: Wine's
// stand-in for Tahoma, in a folder fontconfig does not look in by itself,
// is the face it is drawn with, and the whole text fits the box.
TEST(Label, TheVersionTextIsDrawnInTheTahomaStandInAndFitsItsBox) {
  g_autoptr(PangoFontDescription) asked = pango_font_description_from_string("Tahoma 11px");
  const GObjectRef<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  g_autoptr(PangoFont) font = pango_font_map_load_font(pango_cairo_font_map_get_default(), context.get(), asked);
  ASSERT_NE(font, nullptr);
  g_autoptr(PangoFontDescription) got = pango_font_describe(font);
  EXPECT_STREQ(pango_font_description_get_family(got), "Tahoma");

  Form form;
  form.SetBounds(300, 200, 300, 60);
  form.SetColor(clBlack);
  Label version(&form);
  version.SetFont({u"Tahoma", -11, false, kLime});
  version.SetBackground(clBlack);
  version.SetBounds(10, 10, 200, 13);  // room to show how wide the text runs
  version.SetCaption(u"v17.03.20.01");
  form.Show();
  ASSERT_TRUE(WaitUntilShown(WindowOf(&form)));
  int last = -1;
  ASSERT_TRUE(PumpUntil([&] { return (last = LastInkColumn(300 + 10, 200 + 10, 200, 13)) > 40; })) << last;
  EXPECT_LT(last, 66) << "the text runs to column " << last;
}

}  // namespace
}  // namespace quorvel::tk::gtk
