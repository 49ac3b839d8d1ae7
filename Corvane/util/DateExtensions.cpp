#include "Corvane/util/DateExtensions.hpp"

#include <cmath>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponents.hpp"

namespace corvane {

using platform::Date;
using platform::NSCalendar;

namespace {

// NaN and the infinities name no instant; the calendar would turn them into arbitrary dates.
bool isInstant(Date date) { return std::isfinite(date.timeIntervalSince1970()); }

// One second before the start of the day that lies one `unit` after `start`. Adding the unit
// keeps the wall time of `start`; taking that day's start again matters where `start` is not
// midnight because midnight was skipped by a clock change (the next day then starts earlier in
// its wall time than `start` did).
Date oneSecondBeforeNext(Date start, platform::NSCalendarUnit unit) {
  const NSCalendar calendar = NSCalendar::currentCalendar();
  const auto next = calendar.dateByAddingUnit(unit, 1, start);
  if (!next) return start;
  return calendar.startOfDayForDate(*next).dateByAddingTimeInterval(-1);
}

}  // namespace

Date startOfDay(Date date) {
  if (!isInstant(date)) return date;
  return NSCalendar::currentCalendar().startOfDayForDate(date);
}

Date endOfDay(Date date) {
  if (!isInstant(date)) return date;
  return oneSecondBeforeNext(startOfDay(date), platform::NSCalendarUnit::day);
}

Date startOfMonth(Date date) {
  if (!isInstant(date)) return date;
  const Date dayStart = startOfDay(date);
  const NSCalendar calendar = NSCalendar::currentCalendar();
  // The era too, so that calendars with eras (Japanese) stay in the same one.
  const auto yearAndMonth =
      calendar.components(platform::NSCalendarUnit::era | platform::NSCalendarUnit::year |
                              platform::NSCalendarUnit::month,
                          dayStart);
  return calendar.dateFromComponents(yearAndMonth).value_or(date);
}

Date endOfMonth(Date date) {
  if (!isInstant(date)) return date;
  return oneSecondBeforeNext(startOfMonth(date), platform::NSCalendarUnit::month);
}

}  // namespace corvane
