#pragma once

#include "platform/foundation/Date.hpp"

// Day and month boundaries of a date in the current calendar and time zone, read afresh at each
// call. A date that is no instant (NaN or infinite seconds) is returned unchanged; a date beyond
// the calendar's range is taken at the nearest date the calendar can hold.
namespace corvane {

// The first instant of the day holding `date` (the instant of the change on a day whose midnight
// is skipped by daylight-saving time, the first of the two on a day whose midnight repeats).
platform::Date startOfDay(platform::Date date);
// One second before the first instant of the next day, however long the day is (also on a day
// that starts late because its midnight was skipped). Never before `date`: where clocks going
// back across midnight give an hour back to the day before, that day ends after the hour.
platform::Date endOfDay(platform::Date date);
// Day 1 of the month holding `date`, at the start of that day.
platform::Date startOfMonth(platform::Date date);
// One second before the first instant of the next month: the month's last second (never before
// `date`, as for endOfDay).
platform::Date endOfMonth(platform::Date date);

}  // namespace corvane
