#include "platform/foundation/NSTimer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.hpp"

namespace platform {

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(std::max(interval, kMinimumInterval)), repeats_(repeats), block_(std::move(block)) {
  fireDate_ = Clock::current()->now() + interval_;
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats,
                                                        Block block) {
  return std::shared_ptr<NSTimer>(new NSTimer(interval, repeats, std::move(block)));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Block block) {
  auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
  RunLoop::current().addTimer(timer);
  return timer;
}

Date NSTimer::fireDate() const {
  std::lock_guard lock(mutex_);
  return Date::dateWithTimeIntervalSince1970(fireDate_);
}

void NSTimer::scheduleOn(RunLoop& loop) {
  if (!isValid()) return;
  std::lock_guard lock(mutex_);
  if (loop_ != nullptr && pending_ != 0) loop_->cancel(pending_);
  loop_ = &loop;
  // The loop's task holds the timer strongly: that is what keeps a scheduled timer alive.
  auto self = sharedAs<NSTimer>();
  pending_ = loop.performAt(fireDate_, [self] { self->fireFromLoop(); });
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
  if (!isValid()) return;  // the block invalidated it
  std::lock_guard lock(mutex_);
  const double now = Clock::current()->now();
  // Keep the original cadence; skip firings that the loop missed while it was busy.
  const double behind = now - fireDate_;
  const double steps = behind >= 0 ? std::floor(behind / interval_) + 1 : 1;
  fireDate_ += steps * interval_;
  auto self = sharedAs<NSTimer>();
  if (loop_ != nullptr) pending_ = loop_->performAt(fireDate_, [self] { self->fireFromLoop(); });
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
  RunLoop* loop = nullptr;
  RunLoop::TaskId pending = 0;
  {
    std::lock_guard lock(mutex_);
    loop = loop_;
    pending = pending_;
    pending_ = 0;
  }
  if (loop != nullptr && pending != 0) loop->cancel(pending);
  // The block may hold the timer's owner; drop it so that no cycle outlives the timer.
  std::lock_guard lock(mutex_);
  block_ = nullptr;
}

}  // namespace platform
