/*
 * Checks how colours store components, convert between RGB, HSB and white, compare, and pass
 * through their Core Graphics form. Components given directly are compared exactly, because a
 * colour keeps them as they were made, while values computed by the HSB conversion are compared
 * within a small tolerance. The colour space is part of a colour's identity and decides which
 * conversions are available.
 */
#include "platform/uikit/UIColor.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// Conversions from hue divide and multiply, so their last bits may differ from the decimal values
// in the tables.
void expectNear(const UIColor::RGBA& actual, const UIColor::RGBA& expected) {
  EXPECT_NEAR(actual.red, expected.red, 1e-12);
  EXPECT_NEAR(actual.green, expected.green, 1e-12);
  EXPECT_NEAR(actual.blue, expected.blue, 1e-12);
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12);
}

TEST(UIColor, KeepsExactComponentsIncludingExtendedRange) {
  // In doubles 0.1 + 0.2 is not equal to 0.3, so any rounding on the way in or out would show up
  // here.
  const UIColor color = UIColor::colorWithRed(1.25, -0.1, 0.1 + 0.2, 0.7);
  EXPECT_EQ(color.CGColor().components(), (std::vector<double>{1.25, -0.1, 0.1 + 0.2, 0.7}));
  EXPECT_EQ(color.alpha(), 0.7);
  EXPECT_EQ(UIColor::colorWithWhite(1.5, 0.25).CGColor().components(),
            (std::vector<double>{1.5, 0.25}));
}

TEST(UIColor, ViewsAvailablePerColourSpace) {
  const UIColor rgb = UIColor::colorWithRed(0.2, 0.4, 0.6, 0.5);
  EXPECT_EQ(rgb.getRed(), (UIColor::RGBA{0.2, 0.4, 0.6, 0.5}));
  EXPECT_TRUE(rgb.getHue().has_value());
  // Conversion goes one way only: gray can be read as RGB, but RGB is never read as white, not
  // even when that might be possible.
  EXPECT_FALSE(rgb.getWhite().has_value());
  EXPECT_EQ(rgb.CGColor().numberOfComponents(), 4u);

  const UIColor gray = UIColor::colorWithWhite(0.3, 0.8);
  EXPECT_EQ(gray.getRed(), (UIColor::RGBA{0.3, 0.3, 0.3, 0.8}));
  // Gray has no hue or saturation, so both read as 0 and the white value becomes the brightness.
  EXPECT_EQ(gray.getHue(), (UIColor::HSBA{0.0, 0.0, 0.3, 0.8}));
  EXPECT_EQ(gray.getWhite(), (UIColor::WhiteAlpha{0.3, 0.8}));
  EXPECT_EQ(gray.CGColor().numberOfComponents(), 2u);

  const UIColor pattern = UIColor::colorWithPatternNamed("stripes", 0.5);
  EXPECT_FALSE(pattern.getRed().has_value());
  EXPECT_FALSE(pattern.getHue().has_value());
  EXPECT_FALSE(pattern.getWhite().has_value());
  EXPECT_FALSE(pattern.CGColor().components().has_value());
  EXPECT_EQ(pattern.alpha(), 0.5);
}

TEST(UIColor, HueSaturationBrightnessConvertBothWays) {
  struct Case {
    UIColor::HSBA hsb;
    UIColor::RGBA rgb;
  };
  // For the row with hue 5/6, saturation 0.5 and brightness 0.8, the largest component is 0.8 and
  // the smallest is 0.8 * (1 - 0.5) = 0.4. That hue is magenta, so red and blue take 0.8 and green
  // takes 0.4.
  const Case cases[] = {
      {{0.0, 1.0, 1.0, 1.0}, {1.0, 0.0, 0.0, 1.0}},
      {{1.0 / 3.0, 1.0, 1.0, 1.0}, {0.0, 1.0, 0.0, 1.0}},
      {{2.0 / 3.0, 1.0, 0.5, 0.4}, {0.0, 0.0, 0.5, 0.4}},
      {{1.0 / 12.0, 1.0, 1.0, 1.0}, {1.0, 0.5, 0.0, 1.0}},
      {{5.0 / 6.0, 0.5, 0.8, 1.0}, {0.8, 0.4, 0.8, 1.0}},
      {{0.0, 0.0, 0.25, 1.0}, {0.25, 0.25, 0.25, 1.0}},
  };
  for (const auto& c : cases) {
    const UIColor color =
        UIColor::colorWithHue(c.hsb.hue, c.hsb.saturation, c.hsb.brightness, c.hsb.alpha);
    EXPECT_EQ(color.colorSpace(), CGColorSpace::ExtendedSRGB);
    expectNear(*color.getRed(), c.rgb);
    // Starts from the table's RGB values and not from the colour made above, so an error in one
    // direction cannot cancel an error in the other.
    const auto back =
        UIColor::colorWithRed(c.rgb.red, c.rgb.green, c.rgb.blue, c.rgb.alpha).getHue();
    EXPECT_NEAR(back->hue, c.hsb.hue, 1e-12);
    EXPECT_NEAR(back->saturation, c.hsb.saturation, 1e-12);
    EXPECT_NEAR(back->brightness, c.hsb.brightness, 1e-12);
  }
  // Hue wraps: 1 is the same as 0; out-of-range inputs are clamped rather than extrapolated.
  EXPECT_EQ(UIColor::colorWithHue(1.0, 1.0, 1.0, 1.0), UIColor::colorWithHue(0.0, 1.0, 1.0, 1.0));
  // Saturation 2 is clamped to 1 and brightness -1 to 0, which gives black with its alpha
  // untouched.
  EXPECT_EQ(UIColor::colorWithHue(0.5, 2.0, -1.0, 1.0).getRed(), (UIColor::RGBA{0, 0, 0, 1}));
  // A hue that is not a number is treated as 0, so it cannot spread into the components.
  EXPECT_EQ(UIColor::colorWithHue(NAN, 0.5, 0.8, 1.0), UIColor::colorWithHue(0.0, 0.5, 0.8, 1.0));
}

TEST(UIColor, EqualityNeedsSameSpaceAndComponents) {
  EXPECT_EQ(UIColor::colorWithRed(1, 0, 0, 1), UIColor::redColor());
  // Both are opaque white, but in different colour spaces, so they are not equal.
  EXPECT_NE(UIColor::colorWithWhite(1, 1), UIColor::colorWithRed(1, 1, 1, 1));
  EXPECT_NE(UIColor::redColor(), UIColor::redColor().colorWithAlphaComponent(0.5));
  // Changing the alpha keeps the gray space and the white value of 0.5.
  const UIColor faded = UIColor::grayColor().colorWithAlphaComponent(0.25);
  EXPECT_EQ(faded, UIColor::colorWithWhite(0.5, 0.25));
}

TEST(UIColor, RoundTripsThroughItsCoreGraphicsForm) {
  for (const UIColor& color :
       {UIColor::secondaryLabelColor(), UIColor::lightGrayColor(),
        UIColor::colorWithPatternNamed("dots"), UIColor::colorWithPatternNamed("dots", 0.5)}) {
    EXPECT_EQ(UIColor::colorWithCGColor(color.CGColor()), color);
  }
  // The alpha component is missing: RGB needs four values and gray needs two, so both are refused.
  EXPECT_FALSE(UIColor::colorWithCGColor(CGColor{CGColorSpace::ExtendedSRGB, {1, 0, 0}, {}}));
  EXPECT_FALSE(UIColor::colorWithCGColor(CGColor{CGColorSpace::ExtendedGray, {1}, {}}));
}

TEST(UIColor, NamedColoursHaveThePlatformsComponents) {
  struct Case {
    const char* name;
    UIColor color;
    std::vector<double> components;
  };
  // The number of components also pins the colour space: two values mean gray plus alpha, four
  // mean RGB plus alpha.
  const Case cases[] = {
      {"darkGray", UIColor::darkGrayColor(), {1.0 / 3.0, 1}},
      {"lightGray", UIColor::lightGrayColor(), {2.0 / 3.0, 1}},
      {"green", UIColor::greenColor(), {0, 1, 0, 1}},
      {"yellow", UIColor::yellowColor(), {1, 1, 0, 1}},
      {"orange", UIColor::orangeColor(), {1, 0.5, 0, 1}},
      {"systemBackground", UIColor::systemBackgroundColor(), {1, 1}},
      {"secondarySystemBackground",
       UIColor::secondarySystemBackgroundColor(),
       {242.0 / 255, 242.0 / 255, 247.0 / 255, 1}},
      {"tertiaryLabel", UIColor::tertiaryLabelColor(), {60.0 / 255, 60.0 / 255, 67.0 / 255, 0.3}},
      {"separator", UIColor::separatorColor(), {60.0 / 255, 60.0 / 255, 67.0 / 255, 0.29}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.color.CGColor().components(), c.components) << c.name;
  }
}

TEST(UIColor, NamedColoursAndDescription) {
  EXPECT_EQ(UIColor::grayColor().getWhite(), (UIColor::WhiteAlpha{0.5, 1.0}));
  EXPECT_EQ(UIColor::clearColor().getWhite(), (UIColor::WhiteAlpha{0.0, 0.0}));
  EXPECT_EQ(UIColor::labelColor(), UIColor::blackColor());
  EXPECT_EQ(UIColor::secondaryLabelColor().alpha(), 0.6);
  EXPECT_EQ(UIColor::redColor().description(), "UIExtendedSRGBColorSpace 1 0 0 1");
  EXPECT_EQ(UIColor::colorWithWhite(0.5, 0.25).description(), "UIExtendedGrayColorSpace 0.5 0.25");
  // 0.1 is written in its short form, without the extra digits of its binary value.
  EXPECT_EQ(UIColor::colorWithRed(0.1, 0, 0, 1).description(),
            "UIExtendedSRGBColorSpace 0.1 0 0 1");
}

}  // namespace
}  // namespace platform
