/*
 * Checks how colours of the sRGB, gray and pattern spaces read as red, green, blue and alpha.
 * Components outside 0...1 pass through unchanged, and a pattern has an alpha but no such reading.
 */
#include "platform/quartz/CGColor.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CGColorTest, ReadsAsRedGreenBlueAlphaPerColourSpace) {
  EXPECT_EQ(CGColor::sRGB(1.5, -0.25, 0.5, 0.75).rgba(), (CGColor::RGBA{1.5, -0.25, 0.5, 0.75}));
  EXPECT_EQ(CGColor::gray(0.25, 0.5).rgba(), (CGColor::RGBA{0.25, 0.25, 0.25, 0.5}));
  EXPECT_EQ(CGColor().rgba(), (CGColor::RGBA{0, 0, 0, 0}));  // clear by default
  EXPECT_EQ(CGColor::pattern("dots", 0.5).rgba(), std::nullopt);
  EXPECT_EQ(CGColor::pattern("dots", 0.5).alpha(), 0.5);
  EXPECT_EQ(CGColor::sRGB(0, 0, 0, 0.25).alpha(), 0.25);
}

TEST(CGColorTest, MalformedComponentsReadAsNoColourInsteadOfPastTheirEnd) {
  // The component counts are wrong on purpose: 3 where sRGB needs 4, none where gray needs 2, and
  // 2 where a pattern needs 1.
  for (const CGColor& color : {CGColor{CGColorSpace::ExtendedSRGB, {1, 0, 0}, {}},
                               CGColor{CGColorSpace::ExtendedGray, {}, {}},
                               CGColor{CGColorSpace::Pattern, {1, 1}, "dots"}}) {
    EXPECT_FALSE(color.isWellFormed());
    EXPECT_EQ(color.rgba(), std::nullopt);
    EXPECT_EQ(color.alpha(), 0.0);
  }
}

}  // namespace
}  // namespace platform
