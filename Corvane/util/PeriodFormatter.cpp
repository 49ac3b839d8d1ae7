/*
 * Expresses a count of one calendar unit as localised text by storing it in date components and
 * letting a formatter restate it in days.
 */
#include "Corvane/util/PeriodFormatter.hpp"

#include "platform/foundation/NSDateComponents.hpp"

namespace corvane {

using platform::NSCalendarUnit;

namespace {

// Compares for equality rather than testing bits, so a combination such as year with month is
// refused.
bool isPeriodUnit(NSCalendarUnit unit) {
  return unit == NSCalendarUnit::year || unit == NSCalendarUnit::month ||
         unit == NSCalendarUnit::day || unit == NSCalendarUnit::weekOfMonth;
}

}  // namespace

std::optional<std::string> PeriodFormatter::format(
    NSCalendarUnit unit, long numberOfUnits,
    platform::NSDateComponentsFormatterUnitsStyle unitsStyle) {
  if (!isPeriodUnit(unit)) return std::nullopt;
  platform::NSDateComponents components;
  components.calendar = platform::NSCalendar::currentCalendar();
  components.setValue(numberOfUnits, unit);

  const auto formatter = platform::NSDateComponentsFormatter::make();
  formatter->setZeroFormattingBehavior(
      platform::NSDateComponentsFormatterZeroFormattingBehavior::dropAll);
  // With day as the sole allowed unit, weeks, months and years are converted instead of being
  // named.
  formatter->setAllowedUnits(NSCalendarUnit::day);
  formatter->setUnitsStyle(unitsStyle);
  return formatter->stringFromDateComponents(components);
}

}  // namespace corvane
