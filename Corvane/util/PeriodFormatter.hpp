#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponentsFormatter.hpp"

namespace corvane {

// Words a count of one calendar unit as days in the current locale.
class PeriodFormatter {
 public:
  // The text for `numberOfUnits` of `unit` (year, month, day or weekOfMonth alone), always counted
  // in days: the count is laid out over the current calendar from the current date and measured
  // in days, so 2 weeks read "14 days" and 1 month from 10 February 2024 "29 days" (full style,
  // en_US). Zero units are dropped as a whole ("0 days" for a count of 0). Absent for any other
  // unit or set of units, or when the calendar cannot lay the count out (a count reaching past
  // the calendar's range, about 5.8 million years from 1970). A new formatter is
  // made for every call; nothing is cached.
  static std::optional<std::string> format(
      platform::NSCalendarUnit unit, long numberOfUnits,
      platform::NSDateComponentsFormatterUnitsStyle unitsStyle);
};

}  // namespace corvane
