#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Selector.hpp"

namespace platform {

// A one-shot or repeating timer on a run loop. A scheduled timer fires on the thread of the loop
// it was added to, once its interval has passed on the installed clock's monotonic reading (so
// setting the wall clock neither delays nor hastens it). A repeating timer keeps its original
// schedule (fire date + k * interval); when the loop was late, the missed firings are skipped and
// it fires once. Each fire date is strictly later than the one before, even where the clock's
// reading is so large that adding the interval would not change it. The loop keeps a valid timer
// alive until it is invalidated (or, one-shot, fired); a timer that outlives its loop (the loop of
// a thread that has ended) stays safe to invalidate.
class NSTimer : public NSObject {
 public:
  using Block = std::function<void(NSTimer&)>;

  // Intervals below this (or not a number) are raised to it, as the platform does.
  static constexpr double kMinimumInterval = 0.0001;

  // A timer not yet on any loop; add it with RunLoop::addTimer.
  static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);
  // A timer not yet on any loop that sends `selector` to `target` at each firing, with the timer as
  // the sender. The timer holds `target` and `userInfo` strongly until it is invalidated, as the
  // platform does; a target that does not respond to the selector is simply not called.
  static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval,
                                                        const std::shared_ptr<NSObject>& target,
                                                        const Selector& selector,
                                                        const std::shared_ptr<NSObject>& userInfo,
                                                        bool repeats);
  // A timer added to the current thread's run loop in the default mode.
  static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Block block);

  // Stops the timer for good, lets its loop release it and drops the block, target and user info
  // (with whatever they hold, so that one holding the timer's owner makes no lasting cycle). Safe
  // to call more than once. A one-shot timer invalidates itself once it has fired.
  void invalidate();
  bool isValid() const { return valid_.load(); }
  // Runs the block now; a one-shot timer is invalidated afterwards, a repeating one keeps its
  // schedule.
  void fire();

  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // When the timer fires next, as a date by the wall clock as it reads now.
  Date fireDate() const;
  // What the timer was made with for its target (null for block timers, and once invalidated).
  std::shared_ptr<NSObject> userInfo() const;

 private:
  NSTimer(double interval, bool repeats, Block block);
  friend class RunLoop;

  // Puts the next firing on `loop`.
  void scheduleOn(RunLoop& loop);
  // Queues the firing at fireTime_ on loop_, if that loop still exists. Under mutex_.
  void queueNextFiring();
  void fireFromLoop();
  void runBlock();

  const double interval_;
  const bool repeats_;
  Block block_;
  std::shared_ptr<NSObject> userInfo_;
  std::atomic<bool> valid_{true};

  mutable std::mutex mutex_;
  std::weak_ptr<RunLoop> loop_;
  RunLoop::TaskId pending_ = 0;
  double fireTime_ = 0;  // monotonic scale
};

}  // namespace platform
