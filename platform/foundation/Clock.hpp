#pragma once

#include <memory>
#include <mutex>

namespace platform {

// The one source of the current time for the whole platform: Date::now(), queue deadlines, timers
// and animations all read it. By default it is the system clock; tests and the demo install a
// ManualClock and advance it, so "two seconds later" is exact and instant.
class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since 1 January 1970 UTC.
  virtual double now() const = 0;

  // The clock in use now.
  static std::shared_ptr<Clock> current();
  // Installs `clock` (null restores the system clock) and returns the previous one.
  static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);
};

// Wall-clock time from the operating system.
class SystemClock final : public Clock {
 public:
  double now() const override;
};

// A clock that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1700000000.0) : now_(start) {}

  double now() const override;
  // Moves the clock forward by `seconds` (a negative amount is ignored: time never goes back;
  // so is an infinite or NaN one, after which no deadline could be told from another).
  void advance(double seconds);
  // Sets the clock to `time` if that is later than now and finite.
  void advanceTo(double time);

 private:
  mutable std::mutex mutex_;
  double now_;
};

// Installs a ManualClock for the lifetime of the guard and restores the previous clock after.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(double start = 1700000000.0);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  ManualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

}  // namespace platform
