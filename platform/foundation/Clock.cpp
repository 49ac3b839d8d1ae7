#include "platform/foundation/Clock.hpp"

#include <atomic>
#include <chrono>

namespace platform {

namespace {

std::shared_ptr<Clock> systemClock() {
  static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

// Read on every time query from every thread, written rarely: an atomic shared_ptr keeps
// installation safe without making readers take a lock of ours.
std::atomic<std::shared_ptr<Clock>>& installedClock() {
  static std::atomic<std::shared_ptr<Clock>> clock{systemClock()};
  return clock;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() { return installedClock().load(); }

std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock) {
  if (!clock) clock = systemClock();
  return installedClock().exchange(std::move(clock));
}

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::advance(double seconds) {
  if (!(seconds > 0)) return;
  std::lock_guard lock(mutex_);
  now_ += seconds;
}

void ManualClock::advanceTo(double time) {
  std::lock_guard lock(mutex_);
  if (time > now_) now_ = time;
}

ScopedManualClock::ScopedManualClock(double start)
    : clock_(std::make_shared<ManualClock>(start)), previous_(Clock::install(clock_)) {}

ScopedManualClock::~ScopedManualClock() { Clock::install(previous_); }

}  // namespace platform
