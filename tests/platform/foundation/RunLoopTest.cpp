/*
 * Drives the main run loop, mostly under a hand-moved clock, and checks which work runs, in what
 * order and at what reading. Tests queue work through the main dispatch queue, timers or
 * performAt, then move time: advanceBy moves the clock and runs what falls due on the way, while
 * moving the clock alone runs nothing until the loop is run. The main loop is shared by the whole
 * process, so work left queued by one test could reach the next. The last two tests use the system
 * clock and wait in real time.
 */
#include "platform/foundation/RunLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NSTimer.hpp"

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  // Runs ready work left on the shared loop. The fixture's members still exist at this point, so
  // this happens under the manual clock.
  void TearDown() override { RunLoop::main().runUntilIdle(); }
  ScopedManualClock time{1000.0};
  RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, AsyncRunsLaterInOrder) {
  std::vector<int> order;
  DispatchQueue::main().async([&] { order.push_back(1); });
  DispatchQueue::main().async([&] {
    order.push_back(2);
    DispatchQueue::main().async([&] { order.push_back(4); });
  });
  order.push_back(0);
  DispatchQueue::main().async([&] { order.push_back(3); });
  // Task 4 is queued by task 2 while the loop already runs, yet it comes last because 3 was queued
  // before the loop started. The count of 4 includes it: the loop keeps going until nothing is
  // ready.
  EXPECT_EQ(loop.runUntilIdle(), 4u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RunLoopTest, DelayedWorkFiresAtItsDeadlineInDeadlineOrder) {
  std::vector<std::pair<int, double>> fired;
  auto record = [&](int tag) {
    return [&, tag] { fired.emplace_back(tag, Date::now().timeIntervalSince1970()); };
  };
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 2.0, record(2));
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1.0, record(1));
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 2.0, record(3));  // same deadline: FIFO
  // From 1000 to 1001.5: the first closure must see 1001.0, its own deadline, and not 1001.5, the
  // end of the move. The next two steps then stop just short of 1002 and right on it.
  loop.advanceBy(1.5);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0], std::make_pair(1, 1001.0));
  loop.advanceBy(0.4999);
  EXPECT_EQ(fired.size(), 1u);
  loop.advanceBy(0.0001);
  EXPECT_EQ(fired, (std::vector<std::pair<int, double>>{{1, 1001.0}, {2, 1002.0}, {3, 1002.0}}));
  EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), 1002.0);
}

TEST_F(RunLoopTest, CancelledWorkItemNeverRuns) {
  int runs = 0;
  auto first = DispatchWorkItem::make([&] { ++runs; });
  auto second = DispatchWorkItem::make([&] { runs += 10; });
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 2.0, first);
  loop.advanceBy(1.0);
  first->cancel();
  // The first item was due at 1002 and is cancelled at 1001; the second is due at 1003, and the
  // move to 1006 passes both. A total of 10 means only the second ran, 11 that both did.
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 2.0, second);
  loop.advanceBy(5.0);
  EXPECT_EQ(runs, 10);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsCadenceAndStopsWhenInvalidated) {
  std::vector<double> ticks;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer& t) {
    ticks.push_back(Date::now().timeIntervalSince1970());
    // Invalidates from inside its own block. One second has room for about ten ticks, so five
    // means the loop did not queue the timer again afterwards.
    if (ticks.size() == 5) t.invalidate();
  });
  loop.advanceBy(1.0);
  ASSERT_EQ(ticks.size(), 5u);
  // A date keeps seconds since 2001: read since 1970 near 1970, it is exact to about 1e-7.
  EXPECT_NEAR(ticks[0], 1000.1, 1e-6);
  EXPECT_NEAR(ticks[4], 1000.5, 1e-6);
  EXPECT_FALSE(timer->isValid());
  EXPECT_FALSE(loop.hasPendingWork());
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndLoopReleasesIt) {
  int fired = 0;
  std::weak_ptr<NSTimer> weak;
  {
    auto timer = NSTimer::scheduledTimerWithTimeInterval(3.0, false, [&](NSTimer&) { ++fired; });
    weak = timer;
  }
  EXPECT_FALSE(weak.expired()) << "a scheduled timer is kept alive by its loop";
  loop.advanceBy(10.0);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, OneShotTimerIsInvalidOnceFired) {
  auto scheduled = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [](NSTimer&) {});
  auto firedByHand = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [](NSTimer&) {});
  firedByHand->fire();
  EXPECT_FALSE(firedByHand->isValid());
  EXPECT_TRUE(scheduled->isValid());
  loop.advanceBy(1.0);
  EXPECT_FALSE(scheduled->isValid());
  EXPECT_FALSE(loop.hasPendingWork()) << "the fired-by-hand timer left its firing queued";
}

// An owner that keeps its timer while the timer's block, or its target and user info, keep the
// owner: the cycle must end when the timer is invalidated or, one-shot, has fired.
TEST_F(RunLoopTest, InvalidatedOrFiredTimerReleasesWhatItHeld) {
  struct Owner : NSObject {
    std::shared_ptr<NSTimer> timer;
    void tick() {}
  };
  enum class Kind { repeatingBlock, oneShotBlock, targetAndUserInfo };
  for (const Kind kind : {Kind::repeatingBlock, Kind::oneShotBlock, Kind::targetAndUserInfo}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    if (kind == Kind::targetAndUserInfo) {
      owner->timer = NSTimer::timerWithTimeInterval(
          1.0, owner, Selector::make<Owner>("tick", &Owner::tick), owner, true);
      loop.addTimer(owner->timer);
    } else {
      owner->timer = NSTimer::scheduledTimerWithTimeInterval(1.0, kind == Kind::repeatingBlock,
                                                             [owner](NSTimer&) {});
    }
    // Held apart from the owner so that invalidate() can still be called after owner is reset. It
    // also means the timer object outlives the check: what it held must be released by firing or
    // invalidation, not by its destructor.
    auto timer = owner->timer;
    owner.reset();
    EXPECT_FALSE(watch.expired());
    if (kind == Kind::oneShotBlock) {
      loop.advanceBy(1.0);
    } else {
      loop.advanceBy(2.0);
      timer->invalidate();
    }
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(RunLoopTest, TimerKeepsItsUserInfoUntilInvalidated) {
  struct Target : NSObject {
    int ticks = 0;
    void tick() { ++ticks; }
  };
  const auto target = std::make_shared<Target>();
  struct Info : NSObject {};
  const std::shared_ptr<NSObject> info = std::make_shared<Info>();
  const auto timer = NSTimer::timerWithTimeInterval(
      1.0, target, Selector::make<Target>("tick", &Target::tick), info, true);
  loop.addTimer(timer);
  loop.advanceBy(2.0);
  EXPECT_EQ(target->ticks, 2);
  EXPECT_EQ(timer->userInfo(), info) << "firing must not drop the user info";
  timer->invalidate();
  EXPECT_EQ(timer->userInfo(), nullptr);
  EXPECT_EQ(NSTimer::timerWithTimeInterval(1.0, false, [](NSTimer&) {})->userInfo(), nullptr);
}

TEST_F(RunLoopTest, DueTimerFiresAmidTasksThatQueueThemselvesAgain) {
  int tasksBeforeTimer = -1;
  int tasks = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, false,
                                                       [&](NSTimer&) { tasksBeforeTimer = tasks; });
  std::function<void()> again = [&] {
    // Bounded so that a loop that starves its timers ends the test instead of hanging it.
    if (tasksBeforeTimer < 0 && ++tasks < 10000) DispatchQueue::main().async(again);
  };
  // Moves time without running the loop, so the timer is overdue and the first task ready at the
  // same moment. Expecting 0 tasks before the timer means the timer goes first.
  time.clock().advance(1.0);
  DispatchQueue::main().async(again);
  loop.runUntilIdle();
  EXPECT_EQ(tasksBeforeTimer, 0);
}

// Setting the wall clock (a user, the network time) moves dates but no deadline: what was due in
// two seconds is still due in two seconds.
TEST_F(RunLoopTest, SettingTheWallClockMovesNoDeadline) {
  for (const double step : {-3600.0, 3600.0}) {
    SCOPED_TRACE(step);
    std::vector<int> fired;
    auto timer =
        NSTimer::scheduledTimerWithTimeInterval(2.0, false, [&](NSTimer&) { fired.push_back(1); });
    DispatchQueue::main().asyncAfter(DispatchTime::now() + 3.0, [&] { fired.push_back(2); });
    // Read anew in each pass, because the clock carries on from the previous one. In the first,
    // 1000 is set back to -2600, so the timer's date becomes -2598 while it is still two seconds
    // away; the pass ends at -2596.
    const double date = Date::now().timeIntervalSince1970();
    loop.performAt(date + 4.0, [&] { fired.push_back(3); });  // a date: four seconds from now
    time.clock().setDate(date + step);
    EXPECT_DOUBLE_EQ(timer->fireDate().timeIntervalSince1970(), date + step + 2.0);
    EXPECT_DOUBLE_EQ(*loop.nextDeadline(), date + step + 2.0);
    loop.advanceBy(1.9);
    EXPECT_TRUE(fired.empty());
    loop.advanceBy(0.1);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    loop.advanceBy(1.0);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    loop.advanceBy(1.0);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), date + step + 4.0);
  }
}

TEST_F(RunLoopTest, LateLoopSkipsMissedRepeats) {
  int fired = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) { ++fired; });
  time.clock().advance(5.5);  // the loop did not run meanwhile
  loop.runUntilIdle();
  // At 1005.5 the firings for 1001 to 1005 are overdue. They collapse into one, and the next stays
  // on the original beat at 1006, not at 1006.5.
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(timer->fireDate().timeIntervalSince1970(), 1006.0, 1e-9);
  timer->invalidate();
}

TEST_F(RunLoopTest, WorkQueuedFromOtherThreadsRunsOnTheMainThread) {
  std::atomic<int> onMain{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 100; ++j)
        DispatchQueue::main().async([&] { onMain += RunLoop::isMainThread() ? 1 : 0; });
    });
  for (auto& t : threads) t.join();
  loop.runUntilIdle();
  EXPECT_EQ(onMain.load(), 800);
}

TEST_F(RunLoopTest, DeadlineThatIsNotANumberNeverRunsAndBlocksNothing) {
  std::vector<int> fired;
  // NaN compares false with any number, so sorting by it could upset the order of the real
  // deadlines. The entry stays queued all the same: with the others done, nextDeadline() reports
  // infinity and cancel() still finds it.
  const auto never = loop.performAt(NAN, [&] { fired.push_back(0); });
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1.0, [&] { fired.push_back(1); });
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 2.0, [&] { fired.push_back(2); });
  loop.advanceBy(1.5);
  EXPECT_EQ(fired, (std::vector<int>{1}));
  loop.advanceBy(NAN);
  loop.advanceBy(1.0);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_EQ(loop.nextDeadline(), INFINITY);
  EXPECT_TRUE(loop.cancel(never));
}

TEST_F(RunLoopTest, EmptyOrNullWorkIsANoOp) {
  int after = 0;
  // Calling an empty std::function throws std::bad_function_call, so empty work must be dropped or
  // skipped before it is called. The counting task at the end shows that the loop goes on past it.
  DispatchQueue::main().async(std::function<void()>{});
  DispatchQueue::main().async(std::shared_ptr<DispatchWorkItem>{});
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1.0, std::function<void()>{});
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1.0, std::shared_ptr<DispatchWorkItem>{});
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1.0, [&] { ++after; });
  EXPECT_NO_THROW(loop.advanceBy(2.0));
  EXPECT_EQ(after, 1);
}

TEST_F(RunLoopTest, TimerAddedAgainFromItsOwnBlockFiresOncePerInterval) {
  std::vector<double> ticks;
  std::weak_ptr<NSTimer> weak;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) {
    ticks.push_back(Date::now().timeIntervalSince1970());
    if (ticks.size() > 10) return;  // a duplicated firing would run away here
    // The loop queues a repeating timer again anyway, so this addition must not create a second
    // firing. The weak pointer is filled after the timer is made, since the block cannot capture a
    // timer that does not exist yet.
    if (auto self = weak.lock()) RunLoop::main().addTimer(self, NSRunLoopCommonModes);
  });
  weak = timer;
  loop.advanceBy(3.0);
  EXPECT_EQ(ticks, (std::vector<double>{1001.0, 1002.0, 1003.0}));
  timer->invalidate();
}

TEST(RunLoopTimerLimits, TinyOrNaNIntervalsAlwaysMoveForward) {
  // At 1e13 seconds the clock's resolution is coarser than the minimum interval.
  for (const double start : {1000.0, 1e13}) {
    for (const double interval : {0.0, -1.0, 1e-9, double(NAN)}) {
      ScopedManualClock time{start};
      int fired = 0;
      auto timer = NSTimer::scheduledTimerWithTimeInterval(interval, true, [&](NSTimer& t) {
        if (++fired > 1000) t.invalidate();  // a timer stuck at one instant would get here
      });
      EXPECT_EQ(timer->timeInterval(), NSTimer::kMinimumInterval);
      // At 1e13 neighbouring doubles lie about 0.002 seconds apart, so start plus a smaller
      // interval could round back to start. The fire date must still come out later, or the timer
      // would stay due at one instant.
      EXPECT_GT(timer->fireDate().timeIntervalSince1970(), start);
      RunLoop::main().runUntilIdle();
      EXPECT_EQ(fired, 0) << start << " " << interval;
      RunLoop::main().advanceBy(0.01);
      EXPECT_GE(fired, 1);
      EXPECT_LE(fired, 100) << start << " " << interval;
      timer->invalidate();
      RunLoop::main().runUntilIdle();
    }
  }
}

TEST(RunLoopTimerLimits, ManualClockIgnoresInfiniteAndNaNMoves) {
  ScopedManualClock time{1000.0};
  int fired = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) { ++fired; });
  for (const double amount : {double(INFINITY), double(NAN), -1.0}) {
    time.clock().advance(amount);
    time.clock().advanceTo(amount);
  }
  EXPECT_EQ(time.clock().now(), 1000.0);
  RunLoop::main().runUntilIdle();  // at an infinite time the timer would be due for ever
  EXPECT_EQ(fired, 0);
  timer->invalidate();
}

TEST(RunLoopTimerLimits, TimerOutlivingItsThreadsLoopCanBeInvalidated) {
  ScopedManualClock time{1000.0};
  std::shared_ptr<NSTimer> timer;
  std::thread([&] {
    // Made on the new thread, the timer belongs to that thread's loop, which ends with the thread
    // at join().
    timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [](NSTimer&) {});
  }).join();
  ASSERT_TRUE(timer);
  timer->invalidate();  // the thread's loop is gone: nothing left to cancel
  EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, StopTakesEffectAfterTheCurrentTask) {
  std::vector<int> ran;
  DispatchQueue::main().async([&] {
    ran.push_back(1);
    loop.stop();
  });
  DispatchQueue::main().async([&] { ran.push_back(2); });
  loop.run();  // returns at once after the first task, though the second is ready
  EXPECT_EQ(ran, (std::vector<int>{1}));
  // The stop ended that one run() only: the second task stayed queued and a later run picks it up.
  loop.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// A one-shot flag one thread raises and another waits for, a bounded real time.
class Flag {
 public:
  void raise() {
    std::lock_guard lock(mutex_);
    raised_ = true;
    changed_.notify_all();
  }
  // Returns false after ten seconds without a raise. The predicate covers a raise that came before
  // the wait, as well as spurious wake-ups.
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

// A manual clock moved by another thread while the loop waits: what falls due runs, and
// runUntil returns once its deadline is passed, without waiting out the gap in real time.
TEST_F(RunLoopTest, RunUntilFollowsAManualClockMovedByAnotherThread) {
  Flag waiting, fired, returned;
  std::atomic<bool> rescued{false};
  DispatchQueue::main().async([&] { waiting.raise(); });
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 1800, [&] { fired.raise(); });
  // From 1000 the first move reaches 2800, where the delayed task is due, and the second 4600, the
  // deadline of runUntil. If the loop misses a move, this thread stops it after a bounded wait, so
  // the test fails and does not hang.
  std::thread mover([&] {
    waiting.wait();
    time.clock().advance(1800);
    if (fired.wait()) time.clock().advance(1800);
    if (!returned.wait()) {
      rescued = true;
      loop.stop();
    }
  });
  loop.runUntil(time.clock().now() + 3600);
  // Raised before the join; otherwise the mover would wait out its ten seconds and report a
  // rescue.
  returned.raise();
  mover.join();
  EXPECT_FALSE(rescued) << "runUntil missed the moves of the clock";
  EXPECT_GE(time.clock().now(), 1000.0 + 3600) << "it returned before its deadline";
}

TEST(RunLoopRealTime, RunUntilWaitsOnTheSystemClock) {
  bool fired = false;
  const double start = Date::now().timeIntervalSince1970();
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 0.05, [&] {
    fired = true;
    RunLoop::main().stop();
  });
  // With no manual clock installed the wait is real. The task stops the loop after about 0.05
  // seconds; 5 seconds is the bound if it never does, and the check against 4 tells the two apart.
  RunLoop::main().runUntil(start + 5.0);
  EXPECT_TRUE(fired);
  EXPECT_LT(Date::now().timeIntervalSince1970() - start, 4.0);
}

TEST(RunLoopRealTime, AdvanceByCountsTheTasksThatRanWhileItWaited) {
  int fired = 0;
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 0.01, [&] { ++fired; });
  // On the system clock advanceBy cannot move time, so it waits 0.2 seconds; the task due at 0.01
  // runs during that wait and must be in the returned count.
  EXPECT_EQ(RunLoop::main().advanceBy(0.2), 1u);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace platform
