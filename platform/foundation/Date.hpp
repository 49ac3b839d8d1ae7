#pragma once

#include <compare>

namespace platform {

// A point in time. A small immutable value.
//
// It keeps seconds since the platform's reference date, 1 January 2001 UTC, the unit in which
// property lists, keyed archives and JSON store dates: a date read from any of them is written
// back bit for bit. Readings since 1970 are converted on the way in and out.
class Date {
 public:
  // Seconds between 1 January 1970 and the platform's reference date, 1 January 2001.
  static constexpr double kReferenceDateOffset = 978307200.0;

  // 1 January 1970 UTC.
  constexpr Date() = default;

  // The current time of the installed clock.
  static Date now();
  static constexpr Date dateWithTimeIntervalSince1970(double seconds) {
    return Date(seconds - kReferenceDateOffset);
  }
  static constexpr Date dateWithTimeIntervalSinceReferenceDate(double seconds) {
    return Date(seconds);
  }

  constexpr double timeIntervalSince1970() const { return sinceReference_ + kReferenceDateOffset; }
  constexpr double timeIntervalSinceReferenceDate() const { return sinceReference_; }
  constexpr double timeIntervalSinceDate(const Date& other) const {
    return sinceReference_ - other.sinceReference_;
  }
  constexpr Date dateByAddingTimeInterval(double seconds) const {
    return Date(sinceReference_ + seconds);
  }

  friend constexpr auto operator<=>(const Date&, const Date&) = default;

 private:
  constexpr explicit Date(double sinceReference) : sinceReference_(sinceReference) {}
  double sinceReference_ = -kReferenceDateOffset;
};

}  // namespace platform
