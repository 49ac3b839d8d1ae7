#pragma once

#include <compare>

namespace platform {

// A point in time, as seconds since 1 January 1970 UTC. A small immutable value.
class Date {
 public:
  // Seconds between 1 January 1970 and the platform's reference date, 1 January 2001.
  static constexpr double kReferenceDateOffset = 978307200.0;

  constexpr Date() = default;

  // The current time of the installed clock.
  static Date now();
  static constexpr Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }
  static constexpr Date dateWithTimeIntervalSinceReferenceDate(double seconds) {
    return Date(seconds + kReferenceDateOffset);
  }

  constexpr double timeIntervalSince1970() const { return seconds_; }
  constexpr double timeIntervalSinceReferenceDate() const {
    return seconds_ - kReferenceDateOffset;
  }
  constexpr double timeIntervalSinceDate(const Date& other) const {
    return seconds_ - other.seconds_;
  }
  constexpr Date dateByAddingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

  friend constexpr auto operator<=>(const Date&, const Date&) = default;

 private:
  constexpr explicit Date(double seconds) : seconds_(seconds) {}
  double seconds_ = 0;
};

}  // namespace platform
