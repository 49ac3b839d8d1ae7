/*
 * Animation blocks are run on a manual clock and sampled at chosen moments, so the expected
 * positions are exact arithmetic and not timing guesses. A block changes the view's model values
 * at once, while its layer carries the animation that the presentation values and the drawn
 * picture follow. Advancing the main run loop moves the clock and delivers the completions that
 * have come due. Each test creates the clock before its first animation, since start times are
 * read from it.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CABasicAnimation.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {
namespace {

// The leftmost column of `image`'s top row that is mostly red; -1 when none is.
int firstRedColumn(const UIImage& image) {
  // Uses the width in points as a pixel count, which holds for images from `draw`, whose scale is
  // 1.
  for (int x = 0; x < static_cast<int>(image.size().width); ++x) {
    auto pixel = image.pixelAt(x, 0);
    if (pixel && pixel->red > 200 && pixel->green < 60) return x;
  }
  return -1;
}

// Renders the view's layer as it looks at the clock's present moment, one pixel to a point, so
// that columns can be read as x coordinates.
std::shared_ptr<UIImage> draw(UIView& view) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  return UIGraphicsImageRenderer::make(view.bounds().size, format)
      ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
        view.layer()->renderInContext(context.CGContext());
      });
}

// The presentation x of a 10-point square animated from x = 0 to 100 over 1 s (linear) with
// `options`, at each moment of `moments` (seconds since the block).
std::vector<double> shownXs(UIViewAnimationOptions options, const std::vector<double>& moments,
                            std::vector<bool>* completions = nullptr) {
  auto view = UIView::make({0, 0, 10, 10});
  UIView::animateWithDuration(
      1.0, 0, UIViewAnimationOptionCurveLinear | options,
      [&] {
        view->setFrame({100, 0, 10, 10});
      },
      [completions](bool finished) {
        if (completions) completions->push_back(finished);
      });
  std::vector<double> xs;
  double now = 0;
  for (double moment : moments) {
    // `advanceBy` takes a step, not a time, so the moments must be in ascending order: {0.5, 1.25}
    // advances by 0.5 and then by 0.75.
    RunLoop::main().advanceBy(moment - now);
    now = moment;
    xs.push_back(view->presentationFrame().origin.x);
  }
  return xs;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  // Stops this helper before the loop can index past the end of the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << "moment " << i;
  }
}

TEST(UIViewAnimationTest, ModelValuesChangeAtOnceTheLayerAnimatesThePresentation) {
  ScopedManualClock clock;
  auto view = UIView::make({0, 0, 100, 100});
  int completions = 0;
  UIView::animateWithDuration(
      1.0, 0, UIViewAnimationOptionCurveLinear,
      [&] {
        view->setFrame({100, 0, 100, 100});
        view->setAlpha(0);
      },
      [&](bool finished) { completions += finished ? 1 : 100; });
  EXPECT_EQ(view->frame(), (CGRect{100, 0, 100, 100}));
  EXPECT_EQ(view->alpha(), 0);
  // No time has passed, so the old frame is still shown although the model has moved.
  EXPECT_EQ(view->presentationFrame(), (CGRect{0, 0, 100, 100}));
  // Core Animation animations under the properties' keys, on the view's layer.
  auto fade =
      std::dynamic_pointer_cast<CABasicAnimation>(view->layer()->animationForKey("opacity"));
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->duration(), 1.0);
  // The size stays the same, so moving the frame is a change of position alone.
  EXPECT_TRUE(view->layer()->animationForKey("position"));

  RunLoop::main().advanceBy(0.25);
  // A quarter of the way, linearly: x is 100 * 0.25 = 25 and alpha 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(view->presentationFrame().origin.x, 25);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.75);
  EXPECT_EQ(completions, 0);
  RunLoop::main().advanceBy(0.75);
  EXPECT_EQ(completions, 1);
  // With the animation over, the presentation falls back to the model values.
  EXPECT_EQ(view->presentationFrame(), view->frame());
  EXPECT_FALSE(UIViewAnimation::isAnimating(*view));
}

// What the renderer draws is the animated frame at the moment of the clock.
TEST(UIViewAnimationTest, TheDrawnPictureFollowsTheAnimation) {
  ScopedManualClock clock;
  // One point high, so the top row that `firstRedColumn` reads is the whole picture.
  auto container = UIView::make({0, 0, 100, 1});
  auto square = UIView::make({0, 0, 10, 1});
  square->setBackgroundColor(UIColor::redColor());
  container->addSubview(square);
  UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionCurveLinear, [&] {
    square->setFrame({90, 0, 10, 1});
  });
  EXPECT_EQ(firstRedColumn(*draw(*container)), 0);
  RunLoop::main().advanceBy(0.15);
  // Half of 0.3 s has passed, so the square is halfway to 90.
  EXPECT_EQ(firstRedColumn(*draw(*container)), 45);
  RunLoop::main().advanceBy(0.15);
  EXPECT_EQ(firstRedColumn(*draw(*container)), 90);
}

TEST(UIViewAnimationTest, RepeatAutoreverseAndDelay) {
  ScopedManualClock clock;
  // A moment past one pass is folded back into it. Repeating, 5.75 s is 0.75 into the sixth pass,
  // so 75. With autoreverse a cycle lasts 2 s: 1.25 is a quarter of the way back, so 75, and 2.5
  // is past the end. With both, 9.5 is 1.5 into the fifth cycle, halfway back, so 50.
  struct Case {
    const char* name;
    UIViewAnimationOptions options;
    std::vector<double> moments;
    std::vector<double> xs;
  } cases[] = {
      {"once", 0, {0.5, 1.5}, {50, 100}},
      {"repeat", UIViewAnimationOptionRepeat, {0.25, 1.25, 5.75}, {25, 25, 75}},
      // Back and forth once, then the model value (the new one) at once.
      {"autoreverse", UIViewAnimationOptionAutoreverse, {0.5, 1.25, 1.75, 2.5}, {50, 75, 25, 100}},
      {"both",
       UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse,
       {1.75, 2.25, 9.5},
       {25, 25, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(shownXs(c.options, c.moments), c.xs);
    // The view of this case is gone by now, yet the loop may still hold work for it; running it
    // here keeps it out of the next case.
    RunLoop::main().runUntilIdle();
  }

  // A delay shows the old value until the animation begins; the completion waits for both.
  auto view = UIView::make({0, 0, 10, 10});
  std::vector<bool> done;
  UIView::animateWithDuration(
      1.0, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); },
      [&](bool finished) { done.push_back(finished); });
  // The steps add up to 0.4, 1.0, 1.4 and 1.5 s. At 1.0 the animation is 0.5 s old, so alpha is
  // 0.5; at 1.4 it has 0.1 s left, and 1.5 is the delay plus the duration.
  RunLoop::main().advanceBy(0.4);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 1);
  RunLoop::main().advanceBy(0.6);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.5);
  RunLoop::main().advanceBy(0.4);
  EXPECT_TRUE(done.empty());
  RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(done, std::vector<bool>{true});
}

TEST(UIViewAnimationTest, ARepeatingAnimationCompletesOnlyWhenRemoved) {
  ScopedManualClock clock;
  auto view = UIView::make({0, 0, 10, 10});
  std::vector<bool> done;
  UIView::animateWithDuration(
      0.3, 0, UIViewAnimationOptionRepeat, [&] { view->setAlpha(0); },
      [&](bool finished) { done.push_back(finished); });
  // A hundred passes of 0.3 s, and the end of a pass does not count as completion.
  RunLoop::main().advanceBy(30);
  EXPECT_TRUE(done.empty());
  view->layer()->removeAllAnimations();
  EXPECT_TRUE(done.empty());  // on the loop's next turn, not inside the call
  RunLoop::main().runUntilIdle();
  // Removal reports false, since a repeating animation has no natural end to reach.
  EXPECT_EQ(done, std::vector<bool>{false});
}

// A second animation of a moving frame takes over without a jump: frames add up, and with
// begin-from-current-state the new one starts from what is shown and replaces the old one.
TEST(UIViewAnimationTest, AnimatingAgainGoesOnFromWhatIsShown) {
  ScopedManualClock clock;
  auto ease = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  for (bool fromCurrentState : {false, true}) {
    SCOPED_TRACE(fromCurrentState ? "from the current state" : "additive");
    auto view = UIView::make({0, 0, 10, 10});
    std::vector<bool> firstDone;
    UIView::animateWithDuration(
        0.3,
        [&] {
          // For a square 10 wide, a centre at x = 105 means an origin at x = 100.
          view->setCenter({105, 5});
        },
        [&](bool finished) { firstDone.push_back(finished); });
    RunLoop::main().advanceBy(0.1);
    double shown = view->presentationFrame().origin.x;
    // This overload takes no curve and eases in and out by default, so 0.1 s of 0.3 is the curve's
    // value at one third.
    EXPECT_NEAR(shown, 100 * ease->valueAtFraction(1.0 / 3), 1e-3);

    UIViewAnimationOptions options = UIViewAnimationOptionCurveLinear;
    if (fromCurrentState) options |= UIViewAnimationOptionBeginFromCurrentState;
    UIView::animateWithDuration(0.3, 0, options, [&] { view->setFrame({0, 0, 10, 10}); });
    // Checked before time moves on: starting the second block must not shift the picture.
    EXPECT_NEAR(view->presentationFrame().origin.x, shown, 1e-9);
    RunLoop::main().advanceBy(0.15);
    // The model is now 0 and both animations add an offset to it. The first runs from -100 to 0
    // along the ease curve and is 0.25 s old; the second runs from 100 to 0 linearly and is half
    // done, so it adds 50.
    double sum = 100 * (ease->valueAtFraction(0.25 / 0.3) - 1) + 100 * 0.5;
    // Starting from the current state leaves one animation, from `shown` to 0, which is at half of
    // `shown` after 0.15 s.
    EXPECT_NEAR(view->presentationFrame().origin.x, fromCurrentState ? shown / 2 : sum, 1e-3);
    RunLoop::main().advanceBy(0.15);
    EXPECT_EQ(view->presentationFrame(), (CGRect{0, 0, 10, 10}));
    // The first block finished its course, or was cut short by the one that replaced it.
    EXPECT_EQ(firstDone, std::vector<bool>{!fromCurrentState});
  }
}

// Setting the wall clock during an animation neither jumps what is shown nor moves the completion.
TEST(UIViewAnimationTest, SettingTheWallClockMovesNoAnimation) {
  ScopedManualClock clock;
  auto view = UIView::make({0, 0, 100, 100});
  int completions = 0;
  UIView::animateWithDuration(
      1.0, 0, UIViewAnimationOptionCurveLinear,
      [&] {
        view->setFrame({100, 0, 100, 100});
      },
      [&](bool) { ++completions; });
  // Puts the date back an hour while the animation runs. Were progress measured by the date, the
  // square would not have reached 50 half a second later.
  clock.clock().setDate(clock.clock().now() - 3600);
  RunLoop::main().advanceBy(0.5);
  EXPECT_DOUBLE_EQ(view->presentationFrame().origin.x, 50);
  RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(completions, 1);
}

TEST(UIViewAnimationTest, ColoursFadeFromAndToNone) {
  ScopedManualClock clock;
  auto view = UIView::make({0, 0, 10, 10});
  UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                              [&] { view->setBackgroundColor(UIColor::redColor()); });
  RunLoop::main().advanceBy(0.5);
  auto shown = view->layer()->presentationLayer()->backgroundColor()->rgba();
  // Red stays at 1 while alpha rises: fading from no colour starts at a transparent red, not a
  // transparent black, which would darken the colour on the way.
  EXPECT_NEAR(shown->red, 1, 1e-9);
  EXPECT_NEAR(shown->alpha, 0.5, 1e-9);
  RunLoop::main().advanceBy(0.5);
  UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                              [&] { view->setBackgroundColor(std::nullopt); });
  RunLoop::main().advanceBy(0.75);
  EXPECT_NEAR(view->layer()->presentationLayer()->backgroundColor()->rgba()->alpha, 0.25, 1e-9);
  RunLoop::main().advanceBy(0.25);
  // At the end the colour is absent again, rather than left as a fully transparent one.
  EXPECT_EQ(view->layer()->presentationLayer()->backgroundColor(), std::nullopt);
}

// A completion is owed even when a block leaves nothing to animate. The empty block still waits
// out its 0.3 s, while the one of zero duration completes on the loop's next turn, so the later
// block reports first.
TEST(UIViewAnimationTest, UnchangedOrInstantBlocksStillComplete) {
  ScopedManualClock clock;
  auto view = UIView::make();
  std::vector<int> done;
  UIView::animateWithDuration(
      0.3, [] {}, [&](bool) { done.push_back(1); });
  UIView::animateWithDuration(
      0, [&] { view->setAlpha(0.5); }, [&](bool) { done.push_back(2); });
  EXPECT_FALSE(UIViewAnimation::isAnimating(*view));
  // Runs what is ready without moving the clock, so the completion due at 0.3 s stays pending.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(done, (std::vector<int>{2}));
  RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(done, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace platform
