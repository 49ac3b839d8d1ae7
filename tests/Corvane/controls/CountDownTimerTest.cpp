/*
 * Checks a label that counts down to a deadline, using a manual clock so that each text can be
 * worked out exactly. A test sets a deadline relative to now(), moves time through the main run
 * loop, which fires the label's timer, and reads the text or the timer's state. The label shows
 * the whole seconds left as hours, minutes and seconds, never less than zero for a past deadline.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Corvane/controls/CountDownTimer.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSLocale.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

class CountDownTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { NSLocale::setCurrentLocale("en_US"); }
  // A deadline of 0 leaves a timer that ends at its first tick, so the run loop has to advance
  // past 0.1 seconds for it to stop before the next test. The label is null when a test has
  // already let go of it.
  void TearDown() override {
    if (label) label->setDeadline(0);
    RunLoop::main().advanceBy(0.2);
    NSLocale::setCurrentLocale("");
  }
  double now() { return clock.clock().now(); }
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }

  // Declared before the label, so the manual clock is in place when the label is made and is
  // destroyed after it.
  ScopedManualClock clock{1700000000.0};
  std::shared_ptr<CountDownTimer> label = CountDownTimer::make({0, 0, 200, 30});
};

TEST_F(CountDownTimerTest, ShowsTheTimeLeftAtOnceAndRefreshesTenTimesASecond) {
  label->setText("idle");
  EXPECT_EQ(label->updateTimer(), nullptr);  // nothing runs before a deadline
  // 3723 whole seconds are 3600 + 2 * 60 + 3, shown as 1:02:03. The advances below leave 3722.9,
  // 3722.6 and 3721.9 seconds, so the text changes only at the first and the last.
  label->setDeadline(now() + 3723.4);
  EXPECT_EQ(label->text(), "1:02:03");
  ASSERT_TRUE(label->updateTimer());
  EXPECT_EQ(label->updateTimer()->timeInterval(), 0.1);
  EXPECT_TRUE(label->updateTimer()->repeats());
  advance(0.5);  // 3722.9 left: the fraction is dropped
  EXPECT_EQ(label->text(), "1:02:02");
  advance(0.3);
  EXPECT_EQ(label->text(), "1:02:02");
  advance(0.7);
  EXPECT_EQ(label->text(), "1:02:01");
}

TEST_F(CountDownTimerTest, APastDeadlineShowsZeroAndKeepsRefreshing) {
  label->setPrefix("Ends in ");
  label->setDeadline(now() - 10);
  EXPECT_EQ(label->text(), "Ends in 0:00:00");
  label->setPrefix("Over ");
  advance(0.1);
  EXPECT_EQ(label->text(), "Over 0:00:00");  // the prefix is read at each refresh
  EXPECT_TRUE(label->updateTimer()->isValid());
}

TEST_F(CountDownTimerTest, FormatsHoursBeyondADay) {
  for (auto [seconds, text] : std::vector<std::pair<double, std::string>>{
           {90000, "25:00:00"}, {59, "0:00:59"}, {0.5, "0:00:00"}}) {
    // The same label is used in each round, so a new deadline must replace the running one at
    // once. 90000 / 3600 gives 25 hours, which do not roll over into days.
    label->setDeadline(now() + seconds);
    EXPECT_EQ(label->text(), text) << seconds;
  }
}

TEST_F(CountDownTimerTest, ANewDeadlineLeavesExactlyOneTimer) {
  label->setDeadline(now() + 100);
  auto first = label->updateTimer();
  label->setDeadline(now() + 200);
  auto second = label->updateTimer();
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->isValid());
  EXPECT_TRUE(second->isValid());
  advance(0.1);
  // 199.9 seconds are left of the second deadline, cut to 199 = 3 * 60 + 19. The first deadline
  // would have given 0:01:39.
  EXPECT_EQ(label->text(), "0:03:19");
}

TEST_F(CountDownTimerTest, ADeadlineOfZeroStopsWithinATickAndKeepsTheText) {
  label->setDeadline(now() + 65);
  advance(1);
  EXPECT_EQ(label->text(), "0:01:04");
  auto running = label->updateTimer();
  label->setDeadline(0);
  EXPECT_FALSE(running->isValid());
  EXPECT_EQ(label->text(), "0:01:04");
  EXPECT_TRUE(label->updateTimer()->isValid());  // the new timer stops at its first tick
  advance(0.1);
  EXPECT_FALSE(label->updateTimer()->isValid());
  advance(10);
  EXPECT_EQ(label->text(), "0:01:04");
}

TEST_F(CountDownTimerTest, ALabelLetGoOfStopsItsTimer) {
  label->setDeadline(now() + 60);
  auto timer = label->updateTimer();
  // The local timer pointer outlives the label. The label can only expire here if the timer holds
  // no strong reference to it.
  std::weak_ptr<CountDownTimer> weak = label;
  label.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(timer->isValid());
  advance(0.5);
}

TEST_F(CountDownTimerTest, SnapshotsAtThreeMoments) {
  label->setFrame({0, 0, 220, 30});
  label->setTextAlignment(NSTextAlignment::Center);
  label->setPrefix("Sale ends in ");
  label->setFont(UIFont::boldSystemFontOfSize(15));
  label->setDeadline(now() + 125);
  EXPECT_SNAPSHOT(render(*label), "countdown_start");
  // 125 - 62.15 leaves 62.85 seconds, shown as 0:01:02. The next 70 seconds carry the label past
  // its deadline, where it stays at zero.
  advance(62.15);
  EXPECT_EQ(label->text(), "Sale ends in 0:01:02");
  EXPECT_SNAPSHOT(render(*label), "countdown_minute_later");
  advance(70);
  EXPECT_SNAPSHOT(render(*label), "countdown_expired");
  EXPECT_EQ(label->text(), "Sale ends in 0:00:00");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(CountDownTimerTest, DeadlinesBeyondWhatCalendarsHoldShowThePrefixAlone) {
  label->setPrefix("Ends in ");
  for (double deadline : {1e300, std::numeric_limits<double>::infinity()}) {
    // Reset in each round, so finding the prefix alone proves that the label was written again and
    // does not show a leftover.
    label->setText("before");
    label->setDeadline(deadline);
    advance(0.1);
    EXPECT_EQ(label->text(), "Ends in ") << deadline;  // the formatter gives no string
  }
  label->setText("before");
  label->setDeadline(std::numeric_limits<double>::quiet_NaN());  // no countdown at all
  EXPECT_EQ(label->text(), "before");
}

}  // namespace
}  // namespace corvane
