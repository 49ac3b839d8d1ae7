#pragma once

#include <optional>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSTimeZone.hpp"

namespace platform {

// A date or a duration given by calendar components, any of which may be absent. A plain value
// record: the fields are the components (month 1-12, weekday 1 = Sunday, nanosecond 0-999999999).
struct NSDateComponents {
  std::optional<NSCalendar> calendar;
  std::optional<NSTimeZone> timeZone;
  std::optional<long> era;
  std::optional<long> year;
  std::optional<long> month;
  std::optional<long> day;
  std::optional<long> hour;
  std::optional<long> minute;
  std::optional<long> second;
  std::optional<long> nanosecond;
  std::optional<long> weekday;
  std::optional<long> weekdayOrdinal;
  std::optional<long> quarter;
  std::optional<long> weekOfMonth;
  std::optional<long> weekOfYear;
  std::optional<long> yearForWeekOfYear;

  // Sets the component of one unit; a unit that is not a single component (several bits, calendar,
  // time zone) leaves the components unchanged.
  void setValue(long value, NSCalendarUnit unit);
  // The component of one unit; absent when unset or not a single component.
  std::optional<long> valueForComponent(NSCalendarUnit unit) const;

  friend bool operator==(const NSDateComponents&, const NSDateComponents&) = default;

 private:
  std::optional<long>* slot(NSCalendarUnit unit);
};

}  // namespace platform
