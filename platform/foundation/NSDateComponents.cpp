/*
 * Keeps the link between a calendar unit and its field in one switch, which the setter and the
 * getter share, so the two cannot disagree. A unit without a field of its own gives a null
 * pointer, which the setter treats as nothing to do and the getter as an absent value.
 */
#include "platform/foundation/NSDateComponents.hpp"

namespace platform {

std::optional<long>* NSDateComponents::slot(NSCalendarUnit unit) {
  switch (unit) {
    case NSCalendarUnit::era:
      return &era;
    case NSCalendarUnit::year:
      return &year;
    case NSCalendarUnit::month:
      return &month;
    case NSCalendarUnit::day:
      return &day;
    case NSCalendarUnit::hour:
      return &hour;
    case NSCalendarUnit::minute:
      return &minute;
    case NSCalendarUnit::second:
      return &second;
    case NSCalendarUnit::nanosecond:
      return &nanosecond;
    case NSCalendarUnit::weekday:
      return &weekday;
    case NSCalendarUnit::weekdayOrdinal:
      return &weekdayOrdinal;
    case NSCalendarUnit::quarter:
      return &quarter;
    case NSCalendarUnit::weekOfMonth:
      return &weekOfMonth;
    case NSCalendarUnit::weekOfYear:
      return &weekOfYear;
    case NSCalendarUnit::yearForWeekOfYear:
      return &yearForWeekOfYear;
    default:
      return nullptr;
  }
}

void NSDateComponents::setValue(long value, NSCalendarUnit unit) {
  if (auto* field = slot(unit)) *field = value;
}

std::optional<long> NSDateComponents::valueForComponent(NSCalendarUnit unit) const {
  // The cast lets the const getter reuse the non-const lookup; the field is only read and copied.
  const auto* field = const_cast<NSDateComponents*>(this)->slot(unit);
  return field ? *field : std::nullopt;
}

}  // namespace platform
