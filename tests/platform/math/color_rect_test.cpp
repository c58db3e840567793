/*
 * Compares colour arithmetic and rectangle hit tests with small results worked out by hand.
 */
#include <gtest/gtest.h>

#include "support/math_expect.h"

namespace vesk {
namespace {

TEST(Color, DefaultsOpaqueAndLerpClamps) {
  EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 4.0f), Color::white);
  EXPECT_EQ(Color::Lerp(Color::clear, Color::red, -1.0f), Color::clear);
  EXPECT_EQ(Color::white * Color(0.5f, 0.25f, 1.0f, 0.0f), Color(0.5f, 0.25f, 1.0f, 0.0f));
  // Sums are not clamped, so the two opaque alphas add up to 2. Scaling black by zero must clear
  // its alpha too; otherwise 1 would be subtracted here.
  EXPECT_EQ(Color::red + Color::green - Color::black * 0.0f, Color(1, 1, 0, 2));
  EXPECT_EQ(Color::gray, Color::grey);
  EXPECT_FALSE(Color::red == Color(1, 0, 0, 0.999f));
}

TEST(Rect, ContainsIncludesMinimumEdgesOnly) {
  const Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(r.size(), Vector2(30, 40));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
  EXPECT_FALSE(r.Contains({40, 30}));
  EXPECT_FALSE(r.Contains({20, 60}));
  EXPECT_FALSE(r.Contains({9.9f, 30}));

  // The negative size spans the same area as r, x 10 to 40 and y 20 to 60, but needs the extra
  // flag to contain a point.
  const Rect flipped(40, 60, -30, -40);
  EXPECT_FALSE(flipped.Contains({25, 40}));
  EXPECT_TRUE(flipped.Contains({25, 40}, true));
  EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));
}

}  // namespace
}  // namespace vesk
