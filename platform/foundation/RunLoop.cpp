#include "platform/foundation/RunLoop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSTimer.hpp"

namespace platform {

namespace {

// Static initialisation runs on the thread that loads the program: that thread is the main one.
const std::thread::id kMainThreadId = std::this_thread::get_id();

double clockNow() { return Clock::current()->monotonicNow(); }

// A date (seconds since 1970) as a point on the monotonic scale, by the time left until it.
double uptimeOf(double date) {
  const auto clock = Clock::current();
  return clock->monotonicNow() + (date - clock->now());
}

}  // namespace

struct RunLoopAccess {
  static std::shared_ptr<RunLoop> make() {
    std::shared_ptr<RunLoop> loop(new RunLoop());
    loop->self_ = loop;
    return loop;
  }
};

RunLoop& RunLoop::main() {
  // Never destroyed: tasks may still be queued from other threads while the process exits.
  static const std::shared_ptr<RunLoop>* const loop =
      new std::shared_ptr<RunLoop>(RunLoopAccess::make());
  return **loop;
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  // Ends with the thread; timers reach it only through weakSelf().
  thread_local const std::shared_ptr<RunLoop> loop = RunLoopAccess::make();
  return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == kMainThreadId; }

void RunLoop::perform(Task task) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  wake();
}

RunLoop::TaskId RunLoop::performAt(double deadline, Task task) {
  return performAtUptime(uptimeOf(deadline), std::move(task));
}

RunLoop::TaskId RunLoop::performAtUptime(double deadline, Task task) {
  // NaN would break the ordering of timed_ (it compares neither before nor after anything).
  if (std::isnan(deadline)) deadline = std::numeric_limits<double>::infinity();
  TaskId id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    timed_.emplace(std::make_pair(deadline, id), std::move(task));
    deadlines_.emplace(id, deadline);
  }
  wake();
  return id;
}

bool RunLoop::cancel(TaskId id) {
  Task removed;  // destroyed after the lock is released: its captures may call back into the loop
  std::lock_guard lock(mutex_);
  const auto it = deadlines_.find(id);
  if (it == deadlines_.end()) return false;
  auto node = timed_.extract(std::make_pair(it->second, id));
  if (!node.empty()) removed = std::move(node.mapped());
  deadlines_.erase(it);
  return true;
}

void RunLoop::addTimer(const std::shared_ptr<NSTimer>& timer, const std::string& /*mode*/) {
  timer->scheduleOn(*this);
}

std::optional<RunLoop::Task> RunLoop::takeRunnable(double now) {
  std::lock_guard lock(mutex_);
  // Timed tasks that are due go first, so that a busy stream of queued tasks cannot starve them,
  // and they keep their deadline order.
  if (!timed_.empty() && timed_.begin()->first.first <= now) {
    auto node = timed_.extract(timed_.begin());
    deadlines_.erase(node.key().second);
    return std::move(node.mapped());
  }
  if (!ready_.empty()) {
    Task task = std::move(ready_.front());
    ready_.pop_front();
    return task;
  }
  return std::nullopt;
}

std::size_t RunLoop::runUntilIdle() {
  std::size_t count = 0;
  while (auto task = takeRunnable(clockNow())) {
    if (*task) (*task)();  // an empty task is a no-op, not an exception out of the loop
    ++count;
  }
  return count;
}

std::size_t RunLoop::advanceBy(double seconds) {
  const double amount = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
  auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::current());
  if (!manual) {
    const std::size_t before = runUntilIdle();
    return before + runCountingUntil(clockNow() + amount);
  }
  const double target = manual->monotonicNow() + amount;
  std::size_t count = runUntilIdle();
  for (;;) {
    const auto next = nextUptimeDeadline();
    if (!next || *next > target) break;
    manual->advanceMonotonicTo(*next);
    count += runUntilIdle();
  }
  manual->advanceMonotonicTo(target);
  return count + runUntilIdle();
}

void RunLoop::runUntil(double deadline) { runCountingUntil(uptimeOf(deadline)); }

std::size_t RunLoop::runCountingUntil(double deadline) {
  if (std::isnan(deadline)) deadline = std::numeric_limits<double>::infinity();
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
  }
  for (;;) {
    // Like runUntilIdle(), but stop() takes effect after the current task, even while a stream of
    // tasks (or a timer that is always due) keeps the loop from ever being idle.
    while (!stopping()) {
      auto task = takeRunnable(clockNow());
      if (!task) break;
      if (*task) (*task)();
      ++count;
    }
    std::unique_lock lock(mutex_);
    if (stopRequested_) return count;
    const double now = clockNow();
    if (now >= deadline) return count;
    double wakeAt = deadline;
    if (!timed_.empty() && timed_.begin()->first.first < wakeAt)
      wakeAt = timed_.begin()->first.first;
    if (!ready_.empty() || wakeAt <= now) continue;
    // The installed clock may be a manual one that another thread moves: never wait long.
    const double wait = std::min(wakeAt - now, 0.05);
    wakeUp_.wait_for(lock, std::chrono::duration<double>(wait));
  }
}

void RunLoop::run() { runCountingUntil(std::numeric_limits<double>::infinity()); }

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake();
}

void RunLoop::wake() { wakeUp_.notify_all(); }

bool RunLoop::stopping() const {
  std::lock_guard lock(mutex_);
  return stopRequested_;
}

std::optional<double> RunLoop::nextUptimeDeadline() const {
  std::lock_guard lock(mutex_);
  if (timed_.empty()) return std::nullopt;
  return timed_.begin()->first.first;
}

std::optional<double> RunLoop::nextDeadline() const {
  const auto uptime = nextUptimeDeadline();
  if (!uptime) return std::nullopt;
  const auto clock = Clock::current();
  return clock->now() + (*uptime - clock->monotonicNow());
}

bool RunLoop::hasPendingWork() const {
  std::lock_guard lock(mutex_);
  return !ready_.empty() || !timed_.empty();
}

}  // namespace platform
