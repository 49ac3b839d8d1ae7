/*
 * Converts a store subscription period in two independent ways: to localised text through the
 * calendar, and to seconds through fixed unit lengths. The two can therefore disagree for months
 * and years.
 */
#include "Corvane/util/SKProductSubscriptionPeriodExtensions.hpp"

#include <limits>

#include "Corvane/util/PeriodFormatter.hpp"
#include "platform/foundation/DebugPrint.hpp"

namespace corvane {

using platform::NSCalendarUnit;
using platform::SKProductPeriodUnit;

namespace {

std::optional<NSCalendarUnit> calendarUnit(SKProductPeriodUnit unit) {
  switch (unit) {
    case SKProductPeriodUnit::day:
      return NSCalendarUnit::day;
    case SKProductPeriodUnit::week:
      return NSCalendarUnit::weekOfMonth;
    case SKProductPeriodUnit::month:
      return NSCalendarUnit::month;
    case SKProductPeriodUnit::year:
      return NSCalendarUnit::year;
  }
  // Reached when the raw value matches no enumerator, so callers must handle an empty result.
  return std::nullopt;
}

std::optional<double> secondsPerUnit(SKProductPeriodUnit unit) {
  switch (unit) {
    case SKProductPeriodUnit::day:
      return 86400.0;
    case SKProductPeriodUnit::week:
      return 604800.0;
    case SKProductPeriodUnit::month:
      return 2592000.0;
    case SKProductPeriodUnit::year:
      return 31536000.0;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> localizedPeriod(
    const platform::SKProductSubscriptionPeriod& period,
    platform::NSDateComponentsFormatterUnitsStyle unitsStyle) {
  auto unit = calendarUnit(period.unit());
  if (!unit) {
    platform::debugPrint("Unknown period unit");
    // An unknown unit with a count of 3 is worded as three days here, yet toTimeInterval gives 0.0
    // for it.
    unit = NSCalendarUnit::day;
  }
  // Checked before the cast, which would otherwise turn such a count negative.
  if (period.numberOfUnits() > static_cast<unsigned long>(std::numeric_limits<long>::max())) {
    return std::nullopt;
  }
  return PeriodFormatter::format(*unit, static_cast<long>(period.numberOfUnits()), unitsStyle);
}

double toTimeInterval(const platform::SKProductSubscriptionPeriod& period) {
  const auto seconds = secondsPerUnit(period.unit());
  if (!seconds) return 0.0;
  // Two months give 2 * 2592000 = 5184000 seconds, whatever the current date.
  return *seconds * static_cast<double>(period.numberOfUnits());
}

}  // namespace corvane
