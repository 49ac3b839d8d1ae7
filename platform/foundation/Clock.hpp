#pragma once

#include <memory>
#include <mutex>

namespace platform {

// The one source of time for the whole platform. It gives two readings:
// - now(): the date, seconds since 1 January 1970 UTC, for Date::now() and whatever is shown or
//   stored as a moment. The system's wall clock may be set back or forward at any time.
// - monotonicNow(): seconds on a scale that only moves forward at a steady pace, for durations:
//   run-loop deadlines, timers, queue deadlines and network time-outs, so that setting the wall
//   clock changes none of them. Its origin is arbitrary; only differences mean something.
// By default it is the system clock; tests and the demo install a ManualClock and advance it, so
// "two seconds later" is exact and instant for both readings.
class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since 1 January 1970 UTC.
  virtual double now() const = 0;
  // Seconds on the monotonic scale.
  virtual double monotonicNow() const = 0;

  // The clock in use now.
  static std::shared_ptr<Clock> current();
  // Installs `clock` (null restores the system clock) and returns the previous one.
  static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);
};

// The operating system's wall clock for the date and its steady clock for durations.
class SystemClock final : public Clock {
 public:
  double now() const override;
  double monotonicNow() const override;
};

// A clock that moves only when told to. Both readings start at `start` and move forward together;
// setDate() moves the date alone, as when someone sets the system's wall clock. Safe to read from
// any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1700000000.0) : date_(start), monotonic_(start) {}

  double now() const override;
  double monotonicNow() const override;
  // Moves both readings forward by `seconds` (a negative amount is ignored: time never goes
  // back; so is an infinite or NaN one, after which no deadline could be told from another).
  void advance(double seconds);
  // Moves both readings forward until the date reads `time`, if that is later and finite.
  void advanceTo(double time);
  // Moves both readings forward until the monotonic one reads `time`, if that is later and
  // finite.
  void advanceMonotonicTo(double time);
  // Sets the date to `time` (earlier or later, when finite); the monotonic reading stays.
  void setDate(double time);

 private:
  void advanceLocked(double seconds);

  mutable std::mutex mutex_;
  double date_;
  double monotonic_;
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
