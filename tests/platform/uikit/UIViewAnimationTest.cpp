/*
 * Drives view animations with a manual clock and checks the values on show at chosen moments. An
 * animation block sets the model values at once, while the presentation values move towards them
 * as RunLoop::main().advanceBy passes time and finally runs the completion. ScopedManualClock has
 * to exist before the animation starts, so that no real time enters the results.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {
namespace {

TEST(UIViewAnimationTest, ModelValuesChangeAtOncePresentationFollowsTheClock) {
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
  EXPECT_EQ(view->presentationFrame(), (CGRect{0, 0, 100, 100}));

  RunLoop::main().advanceBy(0.25);
  // A quarter of the way along a linear curve, x has gone from 0 to 25 and alpha from 1 to 0.75.
  EXPECT_DOUBLE_EQ(view->presentationFrame().origin.x, 25);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.75);
  EXPECT_EQ(completions, 0);
  RunLoop::main().advanceBy(0.75);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(view->presentationFrame(), view->frame());
  EXPECT_FALSE(UIViewAnimation::isAnimating(*view));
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
  // Moves the date back an hour. Animation progress must depend on elapsed time, not on the date.
  clock.clock().setDate(clock.clock().now() - 3600);
  RunLoop::main().advanceBy(0.5);
  EXPECT_DOUBLE_EQ(view->presentationFrame().origin.x, 50);
  RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(completions, 1);
}

TEST(UIViewAnimationTest, TheDefaultCurveEasesAndARestartBeginsFromWhatIsShown) {
  ScopedManualClock clock;
  auto view = UIView::make({0, 0, 10, 10});
  // The view is 10 wide, so a centre of 105 puts the left edge at 100.
  UIView::animateWithDuration(0.3, [&] { view->setCenter({105, 5}); });
  RunLoop::main().advanceBy(0.1);
  auto ease = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  double shown = view->presentationFrame().origin.x;
  // 0.1 of 0.3 seconds is a third of the duration, which the easing curve maps to the fraction of
  // 100 points covered.
  EXPECT_NEAR(shown, 100 * ease->valueAtFraction(1.0 / 3), 1e-3);

  UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionCurveLinear, [&] {
    view->setFrame({0, 0, 10, 10});
  });
  // The second animation starts from the position on screen, not from the first one's target of
  // 100, so nothing jumps.
  EXPECT_NEAR(view->presentationFrame().origin.x, shown, 1e-9);
  RunLoop::main().advanceBy(0.15);
  // Half of the new 0.3 seconds has passed, so half the way from the shown position back to 0
  // remains.
  EXPECT_NEAR(view->presentationFrame().origin.x, shown / 2, 1e-3);
}

TEST(UIViewAnimationTest, UnchangedOrInstantBlocksStillComplete) {
  ScopedManualClock clock;
  auto view = UIView::make();
  std::vector<int> done;
  UIView::animateWithDuration(
      0.3, [] {}, [&](bool) { done.push_back(1); });
  UIView::animateWithDuration(
      0, [&] { view->setAlpha(0.5); }, [&](bool) { done.push_back(2); });
  EXPECT_FALSE(UIViewAnimation::isAnimating(*view));
  RunLoop::main().runUntilIdle();
  // The zero-duration block completes on the next run of the loop without time passing. The empty
  // block still waits out its 0.3 seconds, so it finishes second although it was started first.
  EXPECT_EQ(done, (std::vector<int>{2}));
  RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(done, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace platform
