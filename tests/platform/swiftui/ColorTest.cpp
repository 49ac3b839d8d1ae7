/*
 * Checks how Color values resolve to sRGB components, describe themselves and compare. Resolving
 * reduces every kind of source to four numbers, while equality and names still depend on how the
 * colour was made.
 */
#include "platform/swiftui/Color.hpp"

#include <gtest/gtest.h>

namespace platform::swiftui {
namespace {

TEST(SwiftUIColor, ResolvesEachKindOfSource) {
  EXPECT_EQ(Color(0.2, 0.4, 0.6, 0.5).resolve(), (Color::Resolved{0.2, 0.4, 0.6, 0.5}));
  EXPECT_EQ(Color(UIColor::colorWithWhite(0.25, 1.0)).resolve(),
            (Color::Resolved{0.25, 0.25, 0.25, 1.0}));
  // A pattern has no single colour, so it resolves to fully transparent black.
  EXPECT_EQ(Color(UIColor::colorWithPatternNamed("dots")).resolve(), (Color::Resolved{0, 0, 0, 0}));
  EXPECT_EQ(Color::white().resolve(), (Color::Resolved{1, 1, 1, 1}));
  EXPECT_EQ(Color::accentColor().resolve(), Color::blue().resolve());
  EXPECT_EQ(Color::yellow().resolve(), (Color::Resolved{1.0, 204.0 / 255.0, 0.0, 1.0}));

  const Color::Resolved linear =
      Color(Color::RGBColorSpace::sRGBLinear, 0.0, 0.2140, 1.0).resolve();
  // The sRGB curve turns linear 0.2140 into 1.055 x 0.2140^(1/2.4) - 0.055, about 0.5; 0 and 1 map
  // to themselves.
  EXPECT_NEAR(linear.green, 0.5, 1e-3);
  EXPECT_NEAR(linear.blue, 1.0, 1e-12);
}

TEST(SwiftUIColor, OpacityMultipliesAndShowsInDescription) {
  const Color faded = Color::white().opacity(0.5).opacity(0.5);
  EXPECT_EQ(faded.resolve().opacity, 0.25);
  EXPECT_EQ(faded.description(), "25% white");
  // 128/255 becomes the byte 80, and the omitted opacity counts as 1, hence the final FF.
  EXPECT_EQ(Color(1.0, 128.0 / 255.0, 0.0).description(), "#FF8000FF");
  EXPECT_EQ(Color(UIColor::redColor()).description(), "UIExtendedSRGBColorSpace 1 0 0 1");
}

TEST(SwiftUIColor, EqualityFollowsHowTheColourWasMade) {
  EXPECT_EQ(Color::blue(), Color::blue());
  EXPECT_NE(Color::blue(), Color::accentColor());  // alike when resolved, still different colours
  EXPECT_EQ(Color(UIColor::redColor()).uiColor(), UIColor::redColor());
  EXPECT_NE(Color(UIColor::redColor()), Color(1.0, 0.0, 0.0));
  EXPECT_EQ(Color::white().name(), "white");
  EXPECT_FALSE(Color(1.0, 1.0, 1.0).name());
}

}  // namespace
}  // namespace platform::swiftui
