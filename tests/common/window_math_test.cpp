#include "common/cache_buster.h"
#include "common/window_math.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(WindowMath, HitTestPointIsSignedSixteenBitHalves) {
  EXPECT_EQ(HitTestPoint(MakeHitTestParam(100, 200)), (ScreenPoint{100, 200}));
  EXPECT_EQ(HitTestPoint(MakeHitTestParam(-1280, -5)), (ScreenPoint{-1280, -5}));
  EXPECT_EQ(HitTestPoint(0xFFFF0001), (ScreenPoint{1, -1}));
}

TEST(WindowMath, NormalScaleIsJustBelowNineTenths) {
  EXPECT_EQ(TruncScale(1920, kNormalScale), 1727);
  EXPECT_EQ(TruncScale(1040, kNormalScale), 935);
  EXPECT_EQ(TruncScale(1366, kNormalScale), 1229);
  EXPECT_EQ(TruncScale(728, kNormalScale), 655);
  EXPECT_EQ(TruncHalf(-3), -1);  // toward zero
}

TEST(CacheBuster, MatchesTheRuntimeGenerator) {
  // Seeding with 1 sets the state to 1 and throws away the draw from 22695478.
  CacheBuster g;
  g.Seed(1);
  EXPECT_EQ(g.Next(), 130);
  EXPECT_EQ(g.Next(), 10982);
  EXPECT_EQ(g.Next(), 1090);
  // The largest seed: the product wraps modulo 2^32.
  g.Seed(0xFFFFFFFFu);
  EXPECT_EQ(g.Next(), 561);
  for (int i = 0; i < 1000; ++i) {
    const int v = g.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

}  // namespace
}  // namespace quorvel
