/*
 * Checks the progress and the end of SwiftUI-style animations as functions of elapsed time, with
 * no clock or view involved. Modifiers are chained on an animation, and the result is asked for
 * its progress at one moment.
 */
#include "platform/swiftui/Animation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::swiftui {
namespace {

// Values of one timeline at chosen moments: each repetition is its delay, then its run.
TEST(AnimationTest, EveryRepetitionKeepsItsDelayAndSpeedScalesTheWholeTimeline) {
  struct Case {
    const char* name;
    Animation animation;
    double at, expected;
  };
  const Animation sweep = Animation::linear(2).delay(1);
  // One repetition of sweep takes 1 + 2 = 3 seconds. At 5 the second is 2 seconds in, so its run
  // is half done; reversed, at 5.5 it is 0.75 done and shows 0.25. Speed 2 doubles the time first,
  // so 1.75 is read as 3.5, inside the second delay. A finished animation rests at 1, even after a
  // reversed run.
  for (const auto& c : std::vector<Case>{
           {"before the first run", sweep.repeatForever(false), 0.5, 0},
           {"first run", sweep.repeatForever(false), 2, 0.5},
           {"second delay", sweep.repeatForever(false), 3.5, 0},
           {"second run", sweep.repeatForever(false), 5, 0.5},
           {"reversed run", sweep.repeatForever(true), 5, 0.5},
           {"reversed run, later", sweep.repeatForever(true), 5.5, 0.25},
           {"delay before a reversed run waits at the end", sweep.repeatForever(true), 3.5, 1},
           {"three runs, the last", sweep.repeatCount(3, false), 8, 0.5},
           {"three runs, over", sweep.repeatCount(3, false), 9.5, 1},
           {"twice autoreversing, over", sweep.repeatCount(2, true), 7, 1},
           {"double speed halves delays too", sweep.repeatForever(false).speed(2), 1.75, 0},
           {"double speed, second run", sweep.repeatForever(false).speed(2), 2.5, 0.5},
           {"once, no delay", Animation::linear(4), 1, 0.25},
           {"once, finished", Animation::linear(4), 5, 1},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.animation.progress(c.at), c.expected, 1e-9);
  }
  EXPECT_FALSE(sweep.repeatForever(false).isFinished(1e6));
  // Three repetitions last 3 * 3 = 9 seconds with their delays, and the end moment itself already
  // counts as finished.
  EXPECT_FALSE(sweep.repeatCount(3, false).isFinished(8.9));
  EXPECT_TRUE(sweep.repeatCount(3, false).isFinished(9));
}

}  // namespace
}  // namespace platform::swiftui
