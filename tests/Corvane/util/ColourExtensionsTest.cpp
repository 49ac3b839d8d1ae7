#include <gtest/gtest.h>

#include <cstdint>

#include "Corvane/util/ColorExtensions.hpp"
#include "Corvane/util/UIColorExtensions.hpp"

namespace corvane {
namespace {

using platform::UIColor;
using platform::swiftui::Color;

void expectRGBA(const UIColor& color, double red, double green, double blue, double alpha) {
  const auto rgba = color.getRed();
  ASSERT_TRUE(rgba.has_value()) << color;
  EXPECT_NEAR(rgba->red, red, 1e-12) << color;
  EXPECT_NEAR(rgba->green, green, 1e-12) << color;
  EXPECT_NEAR(rgba->blue, blue, 1e-12) << color;
  EXPECT_NEAR(rgba->alpha, alpha, 1e-12) << color;
}

TEST(UIColorExtensions, LighterAndDarkerStepByAFifthWithinRange) {
  expectRGBA(lighterColorForColor(UIColor::colorWithRed(0.9, 0.0, 1.0, 0.7)), 1.0, 0.2, 1.0, 0.7);
  expectRGBA(darkerColorForColor(UIColor::colorWithRed(0.1, 1.0, 0.0, 1.0)), 0.0, 0.8, 0.0, 1.0);
  // Each channel is capped on its own, darker ones floored on their own.
  expectRGBA(lighterColorForColor(UIColor::colorWithRed(0.0, 0.9, 0.5, 1.0)), 0.2, 1.0, 0.7, 1.0);
  expectRGBA(lighterColorForColor(UIColor::colorWithRed(0.3, 0.1, 0.95, 1.0)), 0.5, 0.3, 1.0, 1.0);
  expectRGBA(darkerColorForColor(UIColor::colorWithRed(0.5, 0.1, 0.7, 1.0)), 0.3, 0.0, 0.5, 1.0);
  expectRGBA(darkerColorForColor(UIColor::colorWithRed(0.6, 0.4, 0.05, 1.0)), 0.4, 0.2, 0.0, 1.0);
  // An uncapped bright green would carry into the red bits of the colour number.
  EXPECT_EQ(toHex(lighterColorForColor(UIColor::colorWithRed(0.0, 0.9, 0.0, 1.0))), 0x33FF33);
  // A grayscale colour is read through its RGB view and comes back as RGB.
  expectRGBA(lighterColorForColor(UIColor::grayColor()), 0.7, 0.7, 0.7, 1.0);
  // A colour without an RGB view is returned unchanged.
  const UIColor pattern = UIColor::colorWithPatternNamed("dots", 0.5);
  EXPECT_EQ(lighterColorForColor(pattern), pattern);
  EXPECT_EQ(darkerColorForColor(pattern), pattern);
}

TEST(UIColorExtensions, InverseFlipsComponentsAndKeepsAlpha) {
  expectRGBA(inverseColor(UIColor::whiteColor()), 0.0, 0.0, 0.0, 1.0);
  expectRGBA(inverseColor(UIColor::colorWithRed(0.2, 0.4, 1.0, 0.5)), 0.8, 0.6, 0.0, 0.5);
  const UIColor pattern = UIColor::colorWithPatternNamed("dots");
  EXPECT_EQ(inverseColor(pattern), pattern);
}

TEST(UIColorExtensions, RGBScalesBy255WithoutClamping) {
  expectRGBA(RGB(255, 128, 0), 1.0, 0.5019607843137255, 0.0, 1.0);
  expectRGBA(RGB(510, -255, 0), 2.0, -1.0, 0.0, 1.0);
}

TEST(UIColorExtensions, FromHexReadsSixDigits) {
  struct Case {
    const char* text;
    double red, green, blue;
  };
  const Case cases[] = {
      {"#ff8000", 1.0, 128 / 255.0, 0.0},
      {"FF8000", 1.0, 128 / 255.0, 0.0},
      {" ff8000\n", 1.0, 128 / 255.0, 0.0},
      {"\u00a0#ff8000\u2028", 1.0, 128 / 255.0, 0.0},  // Unicode white space trims too
      {"#2C2C2C", 44 / 255.0, 44 / 255.0, 44 / 255.0},
      {"GGGGGG", 0.0, 0.0, 0.0},           // nothing readable: black
      {"12ZZZZ", 0.0, 0.0, 0x12 / 255.0},  // reading stops at the first non-digit
      {"12 345", 0.0, 0.0, 0x12 / 255.0},
  };
  for (const auto& c : cases) expectRGBA(fromHex(c.text), c.red, c.green, c.blue, 1.0);
}

TEST(UIColorExtensions, FromHexOfAnyOtherLengthIsGray) {
  for (const char* text : {"#FFF", "#FF80000", "", "#", "##FF8000", "FF8000FF"}) {
    EXPECT_EQ(fromHex(text), UIColor::grayColor()) << text;
  }
  // Length counts characters, not bytes: six characters with a multi-byte one are scanned.
  expectRGBA(fromHex("12345\u00e9"), 0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1.0);
  // Upper-casing is the full mapping: "ß" becomes "SS", making five characters six.
  expectRGBA(fromHex("\u00dfABCD"), 0.0, 0.0, 0.0, 1.0);
}

TEST(UIColorExtensions, ToHexRoundsHalvesAwayFromZero) {
  EXPECT_EQ(toHex(UIColor::colorWithRed(1.0, 0.5, 0.0, 1.0)), 0xFF8000);
  EXPECT_EQ(toHex(UIColor::colorWithRed(0.2, 0.4, 0.6, 0.1)), 0x336699);
  EXPECT_EQ(toHex(fromHex("#2C2C2C")), 0x2C2C2C);
  // A colour made from a white value has one channel: 0.
  EXPECT_EQ(toHex(UIColor::colorWithWhite(1.0, 1.0)), 0);
  EXPECT_EQ(toHex(UIColor::colorWithPatternNamed("dots")), 0);
  // Not clamped: extended components reach past 24 bits or below zero.
  EXPECT_EQ(toHex(UIColor::colorWithRed(2.0, 0.0, 0.0, 1.0)), std::int64_t{510} << 16);
  EXPECT_EQ(toHex(UIColor::colorWithRed(0.0, 0.0, -1.0, 1.0)), -255);
  // Huge components must not be undefined behaviour (no crash, any value).
  (void)toHex(UIColor::colorWithRed(1e300, -1e300, 0.0, 1.0));
}

TEST(ColorExtensions, ColorFromHexSkipsHashesOnly) {
  const Color orange(Color::RGBColorSpace::sRGB, 1.0, 128 / 255.0, 0.0, 1.0);
  EXPECT_EQ(colorFromHex("#FF8000"), orange);
  EXPECT_EQ(colorFromHex("FF8000"), orange);
  EXPECT_EQ(colorFromHex("##FF8000"), orange);
  const Color black(Color::RGBColorSpace::sRGB, 0.0, 0.0, 0.0, 1.0);
  EXPECT_EQ(colorFromHex(" FF8000"), black);
  EXPECT_EQ(colorFromHex("xyz"), black);
  EXPECT_EQ(colorFromHex("F00"), Color(Color::RGBColorSpace::sRGB, 0.0, 0x0F / 255.0, 0.0, 1.0));
  EXPECT_EQ(colorFromHex("FF800080"),
            Color(Color::RGBColorSpace::sRGB, 0x80 / 255.0, 0.0, 0x80 / 255.0, 1.0));
}

}  // namespace
}  // namespace corvane
