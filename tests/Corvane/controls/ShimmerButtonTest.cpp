/*
 * Checks a button whose title is crossed by a moving band of light. The band is a gradient layer
 * masked by the title's layer, and an endless animation group moves its three colour stops from
 * left of the button to right of it. Tests set properties or force a layout, move the manual clock
 * and then read the stops from the presentation layer, since the model layer keeps its resting
 * values. Layouts and property changes restart the sweep, so elapsed time counts from the last of
 * these.
 */
#include <gtest/gtest.h>

#include "ControlsPictures.hpp"
#include "Corvane/controls/ShimmerButton.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/quartz/CAAnimationGroup.hpp"
#include "platform/quartz/CABasicAnimation.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using platform::CAAnimationGroup;
using platform::CABasicAnimation;
using Stops = std::vector<double>;

class ShimmerButtonTest : public ::testing::Test {
 protected:
  // Comes before the button so that the animation started during set-up already runs on the manual
  // clock.
  platform::ScopedManualClock clock_;
  std::shared_ptr<ShimmerButton> button_ = ShimmerButton::make({0, 0, 240, 60});

  // The layout pass gives the gradient layer its frame and starts the sweep. The clock has not
  // moved yet, so each test begins at time 0 of the first cycle.
  void SetUp() override {
    button_->setTitle("Shimmer", platform::UIControlStateNormal);
    button_->titleLabel()->setFont(platform::UIFont::boldSystemFontOfSize(36));
    button_->layoutIfNeeded();
  }
  void advance(double seconds) { clock_.clock().advance(seconds); }
  // The stops the renderer draws now.
  Stops shownStops() {
    auto value = button_->gradientLayer()->presentationLayer()->valueForKeyPath("locations");
    return std::get<Stops>(*value);
  }
  // Null when nothing runs under this key or when the animation found there is not a group.
  std::shared_ptr<CAAnimationGroup> group() {
    return std::dynamic_pointer_cast<CAAnimationGroup>(
        button_->gradientLayer()->animationForKey("locations"));
  }
};

void expectStops(const Stops& actual, const Stops& expected, const char* when) {
  // The size check guards the indexing below. A failed ASSERT only leaves this helper, and the
  // calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << when;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << when << ", stop " << i;
  }
}

TEST_F(ShimmerButtonTest, DefaultsDescribeAFiveSecondSweepOfAWhiteBandOverBlack) {
  EXPECT_EQ(button_->animationDuration(), 5.0);
  EXPECT_EQ(button_->animationDelay(), 0.0);
  EXPECT_EQ(button_->gradientHighlightRatio(), 0.3);
  const auto& layer = *button_->gradientLayer();
  EXPECT_EQ(layer.frame(), (platform::CGRect{0, 0, 240, 60}));
  // With a ratio of 0.3 the resting stops are -0.3, -0.15 and 0, so the whole band lies at or left
  // of position 0. The sweep adds 1.3 to each stop and ends at 1, 1.15 and 1.3.
  expectStops(*layer.locations(), {-0.3, -0.15, 0}, "model");
  EXPECT_NEAR(layer.startPoint().x, -0.3, 1e-12);
  EXPECT_EQ(layer.startPoint().y, 0.5);
  EXPECT_NEAR(layer.endPoint().x, 1.3, 1e-12);
  EXPECT_EQ(layer.endPoint().y, 0.5);
  auto black = platform::UIColor::blackColor().CGColor();
  auto white = platform::UIColor::whiteColor().CGColor();
  EXPECT_EQ(layer.colors(), (std::vector<platform::CGColor>{black, white, black}));

  auto running = group();
  ASSERT_TRUE(running);
  EXPECT_EQ(running->duration(), 5.0);
  EXPECT_EQ(running->repeatCount(), platform::kCAAnimationRepeatForever);
  ASSERT_EQ(running->animations().size(), 1u);
  auto sweep = std::dynamic_pointer_cast<CABasicAnimation>(running->animations()[0]);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->keyPath(), "locations");
  EXPECT_EQ(sweep->duration(), 5.0);
  expectStops(std::get<Stops>(*sweep->fromValue()), {-0.3, -0.15, 0}, "from");
  expectStops(std::get<Stops>(*sweep->toValue()), {1, 1.15, 1.3}, "to");
  ASSERT_TRUE(sweep->timingFunction());
  // These control points make a curve that is symmetric about its middle: half the time gives
  // exactly half the way. The mid-sweep values in the other tests rely on this.
  EXPECT_EQ(sweep->timingFunction()->getControlPointAtIndex(1), (std::array<double, 2>{0.42, 0}));
  EXPECT_EQ(sweep->timingFunction()->getControlPointAtIndex(2), (std::array<double, 2>{0.58, 1}));
}

TEST_F(ShimmerButtonTest, TheGradientIsMaskedByTheTitleAndSitsAboveIt) {
  const auto& title = button_->titleLabel()->layer();
  EXPECT_EQ(button_->gradientLayer()->mask(), title);
  const auto& sublayers = button_->layer()->sublayers();
  auto titleAt = std::find(sublayers.begin(), sublayers.end(), title);
  // Must hold before the iterator is advanced, and the next check must hold before it is read.
  // Sublayers are drawn in order, so the entry right after the title lies above it.
  ASSERT_NE(titleAt, sublayers.end());
  ASSERT_NE(titleAt + 1, sublayers.end());
  EXPECT_EQ(*(titleAt + 1), button_->gradientLayer());
  // Made from an archive, the button is set up the same way.
  auto archive = platform::NSKeyedArchiver::archivedDataWithRootPropertyList(
      platform::PlistValue(std::string("x")), false);
  auto coder = platform::NSKeyedUnarchiver::makeForReadingFromData(archive);
  ASSERT_TRUE(coder);
  auto archived = ShimmerButton::makeWithCoder(*coder);
  EXPECT_EQ(archived->gradientLayer()->mask(), archived->titleLabel()->layer());
}

TEST_F(ShimmerButtonTest, ADelayRestsTheBandAtTheLeftForTheRestOfEachCycle) {
  button_->setAnimationDelay(2);
  EXPECT_EQ(group()->duration(), 7.0);
  // Halfway through, each stop has moved by 1.3 / 2 = 0.65: -0.3 becomes 0.35, -0.15 becomes 0.5
  // and 0 becomes 0.65.
  Stops start{-0.3, -0.15, 0}, middle{0.35, 0.5, 0.65};
  // A cycle lasts 5 + 2 = 7 seconds and the pause comes after the sweep. At 5.5 and 6.9 the sweep
  // is over and the resting stops show; 9.5 and 72.5 are 2.5 seconds into the second and the
  // eleventh cycle.
  struct Moment {
    double at;
    Stops stops;
  } moments[] = {{0, start},   {2.5, middle},     {5.5, start},
                 {6.9, start}, {7 + 2.5, middle}, {70 + 2.5, middle}};
  double now = 0;
  for (const auto& m : moments) {
    // The moments are absolute times while the clock takes steps, so only the difference to the
    // previous moment is added.
    advance(m.at - now);
    now = m.at;
    expectStops(shownStops(), m.stops, ("at " + std::to_string(m.at)).c_str());
  }
  EXPECT_EQ(button_->gradientLayer()->animationKeys(), std::vector<std::string>{"locations"});
}

TEST_F(ShimmerButtonTest, LayoutsAndAssignmentsRestartTheSweepUnderOneKey) {
  advance(2.5);
  expectStops(shownStops(), {0.35, 0.5, 0.65}, "mid-sweep");
  button_->setNeedsLayout();
  button_->layoutIfNeeded();
  expectStops(shownStops(), {-0.3, -0.15, 0}, "after layout");
  advance(2.5);
  // The clock is mid-sweep again at this point, so stops back at the start can only come from the
  // assignment.
  button_->setGradientTint(platform::UIColor::redColor());  // the same happens on assignment
  expectStops(shownStops(), {-0.3, -0.15, 0}, "after assignment");
  EXPECT_EQ(button_->gradientLayer()->colors()[0], platform::UIColor::redColor().CGColor());
  // Through the protocol, and called directly twice: still exactly one animation.
  ShimmerEffect& effect = *button_;
  // The delay is still 0, so the group's duration ends up equal to the new sweep duration of 3.
  effect.setAnimationDuration(3);
  effect.addShimmerAnimation();
  effect.addShimmerAnimation();
  EXPECT_EQ(button_->gradientLayer()->animationKeys(), std::vector<std::string>{"locations"});
  EXPECT_EQ(group()->duration(), 3.0);
}

TEST_F(ShimmerButtonTest, ARatioOfZeroMakesAllStopsCoincide) {
  button_->setGradientHighlightRatio(0);
  advance(2.5);
  // With no width the band shrinks to one position that runs from 0 to 1, hence 0.5 for all three
  // stops halfway. The gradient's end points no longer reach beyond the button either.
  expectStops(shownStops(), {0.5, 0.5, 0.5}, "mid-sweep");
  EXPECT_EQ(button_->gradientLayer()->startPoint().x, 0.0);
  EXPECT_EQ(button_->gradientLayer()->endPoint().x, 1.0);
}

TEST_F(ShimmerButtonTest, TheBandShowsOnlyThroughTheGlyphsAsItSweeps) {
  button_->setBackgroundColor(platform::UIColor::colorWithWhite(0.85, 1));
  EXPECT_SNAPSHOT(render(*button_), "shimmer_button_0s");
  advance(1.25);
  // A quarter of the way in, the slow start of the curve still keeps the band beyond the left.
  EXPECT_SNAPSHOT(render(*button_), "shimmer_button_1.25s");
  advance(1.25);
  auto halfway = render(*button_);
  EXPECT_SNAPSHOT(halfway, "shimmer_button_2.5s");
  // Halfway the white band crosses the middle glyphs; the background around them stays grey.
  EXPECT_EQ(halfway->pixelAtPoint(1, 1), (platform::UIImage::Pixel{217, 217, 217, 255}));
}

}  // namespace
}  // namespace corvane
