#include "platform/foundation/NSTimer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Clock.hpp"

namespace platform {

namespace {

// `base + interval`, but never `base` itself: at a large enough time a tiny interval is lost to
// rounding, and a timer that never moves forward would fire without end.
double laterBy(double base, double interval) {
  const double later = base + interval;
  return later > base ? later : std::nextafter(base, std::numeric_limits<double>::infinity());
}

}  // namespace

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(interval >= kMinimumInterval ? interval : kMinimumInterval),
      repeats_(repeats),
      block_(std::move(block)) {
  fireTime_ = laterBy(Clock::current()->monotonicNow(), interval_);
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats,
                                                        Block block) {
  return std::shared_ptr<NSTimer>(new NSTimer(interval, repeats, std::move(block)));
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval,
                                                        const std::shared_ptr<NSObject>& target,
                                                        const Selector& selector,
                                                        const std::shared_ptr<NSObject>& userInfo,
                                                        bool repeats) {
  auto timer = timerWithTimeInterval(interval, repeats, [target, selector](NSTimer& fired) {
    if (target) selector.perform(*target, fired.shared_from_this());
  });
  timer->userInfo_ = userInfo;
  return timer;
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Block block) {
  auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
  RunLoop::current().addTimer(timer);
  return timer;
}

Date NSTimer::fireDate() const {
  const auto clock = Clock::current();
  double fireTime;
  {
    std::lock_guard lock(mutex_);
    fireTime = fireTime_;
  }
  // The schedule is kept on the monotonic scale; the date is where the wall clock will stand then.
  const double ahead = fireTime - clock->monotonicNow();
  const double date = clock->now();
  return Date::dateWithTimeIntervalSince1970(ahead > 0 ? laterBy(date, ahead) : date + ahead);
}

void NSTimer::scheduleOn(RunLoop& loop) {
  if (!isValid()) return;
  std::lock_guard lock(mutex_);
  if (auto previous = loop_.lock(); previous && pending_ != 0) previous->cancel(pending_);
  pending_ = 0;  // task ids belong to one loop: never cancel this one on another
  loop_ = loop.weakSelf();
  queueNextFiring();
}

void NSTimer::queueNextFiring() {
  auto loop = loop_.lock();
  // One firing queued at a time, even when the block added the timer to its loop again.
  if (loop && pending_ != 0) loop->cancel(pending_);
  pending_ = 0;
  if (!loop) return;
  // The loop's task holds the timer strongly: that is what keeps a scheduled timer alive.
  auto self = sharedAs<NSTimer>();
  pending_ = loop->performAtUptime(fireTime_, [self] { self->fireFromLoop(); });
}

void NSTimer::fireFromLoop() {
  {
    std::lock_guard lock(mutex_);
    pending_ = 0;
  }
  if (!isValid()) return;
  runBlock();
  if (!repeats_) {
    invalidate();
    return;
  }
  std::lock_guard lock(mutex_);
  // Checked under the lock: an invalidate() from another thread either sees the next firing
  // queued (and cancels it) or has already cleared the flag here.
  if (!isValid()) return;
  const double now = Clock::current()->monotonicNow();
  // Keep the original cadence; skip firings that the loop missed while it was busy.
  const double behind = now - fireTime_;
  const double steps = behind >= 0 ? std::floor(behind / interval_) + 1 : 1;
  fireTime_ = std::max(laterBy(fireTime_, steps * interval_), laterBy(now, 0));
  queueNextFiring();
}

void NSTimer::fire() {
  if (!isValid()) return;
  runBlock();
  if (!repeats_) invalidate();
}

void NSTimer::runBlock() {
  // A copy, because the block may invalidate the timer (which drops block_) while it runs.
  Block block;
  {
    std::lock_guard lock(mutex_);
    block = block_;
  }
  if (block) block(*this);
}

void NSTimer::invalidate() {
  if (!valid_.exchange(false)) return;
  std::shared_ptr<RunLoop> loop;
  RunLoop::TaskId pending = 0;
  {
    std::lock_guard lock(mutex_);
    loop = loop_.lock();
    pending = pending_;
    pending_ = 0;
  }
  if (loop && pending != 0) loop->cancel(pending);
  // The block (which holds a target timer's target) and the user info may hold the timer's owner:
  // drop them, outside the lock, so that no cycle outlives the timer.
  Block block;
  std::shared_ptr<NSObject> userInfo;
  std::lock_guard lock(mutex_);
  std::swap(block, block_);
  std::swap(userInfo, userInfo_);
}

std::shared_ptr<NSObject> NSTimer::userInfo() const {
  std::lock_guard lock(mutex_);
  return userInfo_;
}

}  // namespace platform
