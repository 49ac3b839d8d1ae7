#include "Corvane/util/DateExtensions.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponents.hpp"

namespace corvane {

using platform::Date;
using platform::NSCalendar;

namespace {

// NaN and the infinities name no instant; the calendar would turn them into arbitrary dates.
bool isInstant(Date date) { return std::isfinite(date.timeIntervalSince1970()); }

// One second before the start of the day that lies one `unit` after `start`, the start of the
// day or month holding `date`. Adding the unit keeps the wall time of `start`; taking that day's
// start again matters where `start` is not midnight because midnight was skipped by a clock change
// (the next day then starts earlier in its wall time than `start` did).
//
// Where the local date steps back (clocks going back across midnight, as St. John's did at 00:01
// until 2011), the next day's midnight happens once before `date` and again after it: `date` lies
// in the stretch that the change gave back to its own day, and that day ends before the second
// occurrence, so the end is never before the instant it was asked for.
Date oneSecondBeforeNext(Date start, Date date, platform::NSCalendarUnit unit) {
  const NSCalendar calendar = NSCalendar::currentCalendar();
  const auto next = calendar.dateByAddingUnit(unit, 1, start);
  if (!next) return start;
  const Date nextStart = calendar.startOfDayForDate(*next);
  const Date end = nextStart.dateByAddingTimeInterval(-1);
  if (end >= date) return end;
  const auto& zone = calendar.timeZone();
  const double givenBack = zone.secondsFromGMTForDate(nextStart) - zone.secondsFromGMTForDate(date);
  return std::max(end.dateByAddingTimeInterval(givenBack), date);
}

}  // namespace

Date startOfDay(Date date) {
  if (!isInstant(date)) return date;
  return NSCalendar::currentCalendar().startOfDayForDate(date);
}

Date endOfDay(Date date) {
  if (!isInstant(date)) return date;
  return oneSecondBeforeNext(startOfDay(date), date, platform::NSCalendarUnit::day);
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
  return oneSecondBeforeNext(startOfMonth(date), date, platform::NSCalendarUnit::month);
}

}  // namespace corvane
