#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSDateComponentsFormatter.hpp"
#include "platform/storekit/SKProductSubscriptionPeriod.hpp"

namespace corvane {

// The period as localised text counted in days (PeriodFormatter::format with the period's unit:
// day, week of month, month or year). A unit the table does not know (raw value 4 or more) prints
// the debug line "\"Unknown period unit\"" to standard output and is formatted as days. Absent
// when the formatter gives no text (a period reaching past the calendar's range), or when the
// count does not fit a signed integer.
std::optional<std::string> localizedPeriod(
    const platform::SKProductSubscriptionPeriod& period,
    platform::NSDateComponentsFormatterUnitsStyle unitsStyle);

// The period's length in seconds with fixed unit lengths: day 86400, week 604800, month 2592000
// (30 days), year 31536000 (365 days), times the count; 0.0 for an unknown unit. No calendar is
// involved, so a period past the calendar's range still gets its product.
double toTimeInterval(const platform::SKProductSubscriptionPeriod& period);

}  // namespace corvane
