#include "platform/foundation/Clock.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

std::shared_ptr<Clock> systemClock() {
  // Never destroyed, like the installed clock below.
  static const auto* const clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *clock;
}

// Read on every time query from every thread, written rarely. A plain mutex: GCC 12's
// std::atomic<std::shared_ptr> releases its internal lock too weakly for ThreadSanitizer (and
// the memory model) to see installation happen before a read on another thread.
struct InstalledClock {
  std::mutex mutex;
  std::shared_ptr<Clock> clock = systemClock();
};

InstalledClock& installedClock() {
  // Never destroyed: threads that outlive main() (the URL session's, for one) still read the time
  // while static objects are torn down at exit.
  static InstalledClock* const installed = new InstalledClock();
  return *installed;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
  auto& installed = installedClock();
  std::lock_guard lock(installed.mutex);
  return installed.clock;
}

std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock) {
  if (!clock) clock = systemClock();
  auto& installed = installedClock();
  std::lock_guard lock(installed.mutex);
  std::swap(installed.clock, clock);
  return clock;
}

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonicNow() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return date_;
}

double ManualClock::monotonicNow() const {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

void ManualClock::advanceLocked(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  if (!std::isfinite(date_ + seconds) || !std::isfinite(monotonic_ + seconds)) return;
  date_ += seconds;
  monotonic_ += seconds;
}

void ManualClock::advance(double seconds) {
  std::lock_guard lock(mutex_);
  advanceLocked(seconds);
}

void ManualClock::advanceTo(double time) {
  if (!std::isfinite(time)) return;
  std::lock_guard lock(mutex_);
  if (!(time > date_)) return;
  const double monotonic = monotonic_ + (time - date_);
  if (!std::isfinite(monotonic)) return;
  date_ = time;  // exactly the time asked for, whatever the rounding of the difference
  monotonic_ = std::max(monotonic, monotonic_);
}

void ManualClock::advanceMonotonicTo(double time) {
  if (!std::isfinite(time)) return;
  std::lock_guard lock(mutex_);
  if (!(time > monotonic_)) return;
  const double date = date_ + (time - monotonic_);
  if (!std::isfinite(date)) return;
  monotonic_ = time;
  date_ = std::max(date, date_);
}

void ManualClock::setDate(double time) {
  if (!std::isfinite(time)) return;
  std::lock_guard lock(mutex_);
  date_ = time;
}

ScopedManualClock::ScopedManualClock(double start)
    : clock_(std::make_shared<ManualClock>(start)), previous_(Clock::install(clock_)) {}

ScopedManualClock::~ScopedManualClock() { Clock::install(previous_); }

}  // namespace platform
