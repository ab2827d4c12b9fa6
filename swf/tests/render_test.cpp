// Frames painted from fixture movies, checked at the pixels their geometry predicts.

#include "swf/tests/swf_fixtures.h"

#include <gtest/gtest.h>

namespace kc::swf::testing {
namespace {

using swfw::FillStyle;
using swfw::Shape;

TEST(SwfRender, SquareInsideAndOutside) {
  const QImage img = renderMovie(squareMovie().finish());
  ASSERT_EQ(img.size(), QSize(100, 100));
  EXPECT_TRUE(near(img.pixel(50, 50), qRgb(255, 0, 0))) << hex(img.pixel(50, 50));
  EXPECT_TRUE(near(img.pixel(21, 21), qRgb(255, 0, 0))) << hex(img.pixel(21, 21));
  EXPECT_EQ(qAlpha(img.pixel(10, 10)), 0);
  EXPECT_EQ(qAlpha(img.pixel(90, 50)), 0);
  EXPECT_EQ(qAlpha(img.pixel(18, 50)), 0);
}

}  // namespace
}  // namespace kc::swf::testing
