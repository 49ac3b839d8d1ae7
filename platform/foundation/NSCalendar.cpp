#include "platform/foundation/NSCalendar.hpp"

#include "platform/foundation/NSDateComponents.hpp"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace platform {

namespace {

using IcuCalendar = std::unique_ptr<icu::Calendar>;

constexpr double kMillisecondsPerSecond = 1000.0;

constexpr double kMillisecondsPerDay = 86400000.0;

// ICU's own limits, about 5.8 million years either side of 1970. ICU clamps a time set outside
// them to the nearest end, and its field arithmetic overflows into wrong dates a little beyond
// them, so only times strictly inside are handed to ICU or accepted back from it.
constexpr UDate kEarliestMillis = -184303902528000000.0;
constexpr UDate kLatestMillis = 183882168921600000.0;

bool inCalendarRange(UDate millis) { return millis > kEarliestMillis && millis < kLatestMillis; }

UDate toUDate(Date date) { return date.timeIntervalSince1970() * kMillisecondsPerSecond; }
Date fromUDate(UDate millis) {
  return Date::dateWithTimeIntervalSince1970(millis / kMillisecondsPerSecond);
}

bool fitsInt32(long value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

icu::Locale icuLocale(const NSLocale& locale, const std::string& calendarType) {
  icu::Locale result(locale.localeIdentifier().c_str());
  if (!calendarType.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", calendarType.c_str(), status);
  }
  return result;
}

IcuCalendar makeIcuCalendar(const std::string& type, const NSTimeZone& zone,
                            const NSLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto* icuZone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.name()));
  IcuCalendar calendar(icu::Calendar::createInstance(icuZone, icuLocale(locale, type), status));
  if (U_FAILURE(status)) return nullptr;
  // A wall time skipped by a daylight-saving change resolves to the instant of the change, so a
  // day whose midnight is skipped starts when the day actually begins; a wall time that happens
  // twice (clocks going back from 01:00 to 00:00) resolves to its first occurrence, so such a day
  // starts at its first midnight.
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  return calendar;
}

IcuCalendar makeIcuCalendarAt(const NSCalendar& calendar, Date date) {
  if (!inCalendarRange(toUDate(date))) return nullptr;
  auto icu = makeIcuCalendar(calendar.calendarIdentifier(), calendar.timeZone(), calendar.locale());
  if (!icu) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  icu->setTime(toUDate(date), status);
  return U_SUCCESS(status) ? std::move(icu) : nullptr;
}

std::optional<UDate> millisOf(icu::Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  const UDate millis = calendar.getTime(status);
  if (U_FAILURE(status) || !inCalendarRange(millis)) return std::nullopt;
  return millis;
}

// The calendar's time; absent when ICU fails or the time has left the calendar's range.
std::optional<Date> timeOf(icu::Calendar& calendar) {
  const auto millis = millisOf(calendar);
  if (!millis) return std::nullopt;
  return fromUDate(*millis);
}

// The shortest and longest a unit of an ICU field lasts in any of ICU's calendars, in days
// (months of 5 to 31 days average at least 28 over a year; lunisolar years last 353 to 385 days).
struct FieldSpan {
  double shortestDays;
  double longestDays;
};

std::optional<FieldSpan> spanOf(UCalendarDateFields field) {
  switch (field) {
    case UCAL_YEAR:
    case UCAL_YEAR_WOY:
      return FieldSpan{353, 385};
    case UCAL_MONTH:
      return FieldSpan{28, 31};
    case UCAL_WEEK_OF_YEAR:
    case UCAL_WEEK_OF_MONTH:
    case UCAL_DAY_OF_WEEK_IN_MONTH:
      return FieldSpan{7, 7};
    case UCAL_DATE:
    case UCAL_DAY_OF_WEEK:
      return FieldSpan{1, 1};
    case UCAL_HOUR_OF_DAY:
      return FieldSpan{1.0 / 24, 1.0 / 24};
    case UCAL_MINUTE:
      return FieldSpan{1.0 / 1440, 1.0 / 1440};
    case UCAL_SECOND:
      return FieldSpan{1.0 / 86400, 1.0 / 86400};
    default:
      return std::nullopt;  // eras are pinned by ICU, never carried into other fields
  }
}

// Whether moving from `fromMillis` to `toMillis` is as far as `count` units of `field` can reach,
// give or take the clamping at month ends and daylight-saving shifts. ICU's arithmetic on fields
// that overflow 32 bits lands thousands of years away, which this rejects.
bool isPlausibleShift(UCalendarDateFields field, long count, UDate fromMillis, UDate toMillis) {
  constexpr double kSlackDays = 400;
  const auto span = spanOf(field);
  if (!span) return true;
  const double days = (toMillis - fromMillis) / kMillisecondsPerDay;
  const double a = static_cast<double>(count) * span->shortestDays;
  const double b = static_cast<double>(count) * span->longestDays;
  return days >= std::min(a, b) - kSlackDays && days <= std::max(a, b) + kSlackDays;
}

// The length of a unit that ICU adds as a fixed number of milliseconds.
std::optional<double> fixedMillisOf(UCalendarDateFields field) {
  switch (field) {
    case UCAL_HOUR_OF_DAY:
      return 3600000.0;
    case UCAL_MINUTE:
      return 60000.0;
    case UCAL_SECOND:
      return 1000.0;
    default:
      return std::nullopt;
  }
}

// The ICU field that holds one unit directly.
std::optional<UCalendarDateFields> fieldOf(NSCalendarUnit unit) {
  switch (unit) {
    case NSCalendarUnit::era:
      return UCAL_ERA;
    case NSCalendarUnit::year:
      return UCAL_YEAR;
    case NSCalendarUnit::month:
      return UCAL_MONTH;
    case NSCalendarUnit::day:
      return UCAL_DATE;
    case NSCalendarUnit::hour:
      return UCAL_HOUR_OF_DAY;
    case NSCalendarUnit::minute:
      return UCAL_MINUTE;
    case NSCalendarUnit::second:
      return UCAL_SECOND;
    case NSCalendarUnit::weekday:
      return UCAL_DAY_OF_WEEK;
    case NSCalendarUnit::weekdayOrdinal:
      return UCAL_DAY_OF_WEEK_IN_MONTH;
    case NSCalendarUnit::weekOfMonth:
      return UCAL_WEEK_OF_MONTH;
    case NSCalendarUnit::weekOfYear:
      return UCAL_WEEK_OF_YEAR;
    case NSCalendarUnit::yearForWeekOfYear:
      return UCAL_YEAR_WOY;
    default:
      return std::nullopt;
  }
}

// ICU counts months from 0; the platform from 1.
long platformValue(NSCalendarUnit unit, std::int32_t icuValue) {
  return unit == NSCalendarUnit::month ? icuValue + 1L : icuValue;
}

constexpr std::array kComponentUnits = {
    NSCalendarUnit::era,
    NSCalendarUnit::year,
    NSCalendarUnit::month,
    NSCalendarUnit::day,
    NSCalendarUnit::hour,
    NSCalendarUnit::minute,
    NSCalendarUnit::second,
    NSCalendarUnit::weekday,
    NSCalendarUnit::weekdayOrdinal,
    NSCalendarUnit::quarter,
    NSCalendarUnit::weekOfMonth,
    NSCalendarUnit::weekOfYear,
    NSCalendarUnit::yearForWeekOfYear,
    NSCalendarUnit::nanosecond,
};

std::optional<long> valueAt(icu::Calendar& calendar, NSCalendarUnit unit, Date date) {
  UErrorCode status = U_ZERO_ERROR;
  if (unit == NSCalendarUnit::nanosecond) {
    const double seconds = date.timeIntervalSince1970();
    const double fraction = seconds - std::floor(seconds);
    return std::min(999999999L, std::lround(fraction * 1e9));
  }
  if (unit == NSCalendarUnit::quarter) {
    const std::int32_t month = calendar.get(UCAL_MONTH, status);
    return U_SUCCESS(status) ? std::optional<long>(month / 3 + 1) : std::nullopt;
  }
  const auto field = fieldOf(unit);
  if (!field) return std::nullopt;
  const std::int32_t value = calendar.get(*field, status);
  return U_SUCCESS(status) ? std::optional<long>(platformValue(unit, value)) : std::nullopt;
}

// One step of calendar arithmetic: an ICU field and how many of it a component stands for.
struct Step {
  std::optional<long> NSDateComponents::*component;
  UCalendarDateFields field;
  long factor;
};

// Largest first, as the platform applies them.
constexpr std::array kAdditionSteps = {
    Step{&NSDateComponents::era, UCAL_ERA, 1},
    Step{&NSDateComponents::year, UCAL_YEAR, 1},
    Step{&NSDateComponents::yearForWeekOfYear, UCAL_YEAR_WOY, 1},
    Step{&NSDateComponents::quarter, UCAL_MONTH, 3},
    Step{&NSDateComponents::month, UCAL_MONTH, 1},
    Step{&NSDateComponents::weekOfYear, UCAL_WEEK_OF_YEAR, 1},
    Step{&NSDateComponents::weekOfMonth, UCAL_WEEK_OF_MONTH, 1},
    Step{&NSDateComponents::weekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, 1},
    Step{&NSDateComponents::weekday, UCAL_DAY_OF_WEEK, 1},
    Step{&NSDateComponents::day, UCAL_DATE, 1},
    Step{&NSDateComponents::hour, UCAL_HOUR_OF_DAY, 1},
    Step{&NSDateComponents::minute, UCAL_MINUTE, 1},
    Step{&NSDateComponents::second, UCAL_SECOND, 1},
};

// Applies one step; false when ICU fails or the result is not a date of the calendar's range.
bool applyStep(icu::Calendar& calendar, const Step& step, long amount, bool wrap) {
  const long scaled = amount * step.factor;
  if (!fitsInt32(amount) || !fitsInt32(scaled)) return false;
  const auto before = millisOf(calendar);
  if (!before) return false;
  UErrorCode status = U_ZERO_ERROR;
  if (wrap) {
    calendar.roll(step.field, static_cast<std::int32_t>(scaled), status);
  } else {
    calendar.add(step.field, static_cast<std::int32_t>(scaled), status);
  }
  if (U_FAILURE(status)) return false;
  const auto after = millisOf(calendar);
  if (!after) return false;
  return wrap || isPlausibleShift(step.field, scaled, *before, *after);
}

// A difference step: the unit to fill, and the ICU field that counts it.
struct DifferenceStep {
  NSCalendarUnit unit;
  UCalendarDateFields field;
};

constexpr std::array kDifferenceSteps = {
    DifferenceStep{NSCalendarUnit::era, UCAL_ERA},
    DifferenceStep{NSCalendarUnit::year, UCAL_YEAR},
    DifferenceStep{NSCalendarUnit::quarter, UCAL_MONTH},
    DifferenceStep{NSCalendarUnit::month, UCAL_MONTH},
    DifferenceStep{NSCalendarUnit::weekOfYear, UCAL_WEEK_OF_YEAR},
    DifferenceStep{NSCalendarUnit::weekOfMonth, UCAL_WEEK_OF_YEAR},
    DifferenceStep{NSCalendarUnit::day, UCAL_DATE},
    DifferenceStep{NSCalendarUnit::hour, UCAL_HOUR_OF_DAY},
    DifferenceStep{NSCalendarUnit::minute, UCAL_MINUTE},
    DifferenceStep{NSCalendarUnit::second, UCAL_SECOND},
};

// Whole units of fixed length from `start` towards `target`, computed exactly from the times
// (ICU's own count stops at 32 bits); the calendar moves on by them.
std::optional<long> takeFixedDifference(icu::Calendar& calendar, double unitMillis, UDate start,
                                        UDate target) {
  const long amount = static_cast<long>(std::trunc((target - start) / unitMillis));
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(start + static_cast<double>(amount) * unitMillis, status);
  return U_SUCCESS(status) ? std::optional<long>(amount) : std::nullopt;
}

// The length of a day or a week, units that ICU adds keeping the wall time.
std::optional<double> nominalMillisOf(UCalendarDateFields field) {
  if (field == UCAL_DATE) return kMillisecondsPerDay;
  if (field == UCAL_WEEK_OF_YEAR) return 7 * kMillisecondsPerDay;
  return std::nullopt;
}

// The time `count` units of `field` after `start`; absent when ICU fails or it is out of range.
std::optional<UDate> timeAfter(icu::Calendar& calendar, UCalendarDateFields field, UDate start,
                               long count) {
  if (!fitsInt32(count)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(start, status);
  calendar.add(field, static_cast<std::int32_t>(count), status);
  return U_SUCCESS(status) ? millisOf(calendar) : std::nullopt;
}

// Whole days or weeks from `start` towards `target`: estimated from the times, then settled with
// ICU's addition (a day lasts 23 to 25 hours across a clock change). ICU's own search fails on
// counts past 2^30 in some zones. Absent past 32 bits; the calendar moves on by the count.
std::optional<long> takeDayBasedDifference(icu::Calendar& calendar, UCalendarDateFields field,
                                           double unitMillis, UDate start, UDate target) {
  constexpr int kMaxCorrections = 4;  // clock changes shift the estimate by a unit at most
  const long direction = target < start ? -1 : 1;
  const auto isBeyond = [&](UDate time) { return (time - target) * direction > 0; };
  long count = static_cast<long>(std::trunc((target - start) / unitMillis));
  for (int attempt = 0; attempt < kMaxCorrections; ++attempt) {
    const auto next = timeAfter(calendar, field, start, count + direction);
    if (next && !isBeyond(*next)) {
      count += direction;
      continue;
    }
    // A step that leaves the calendar's range lies beyond `target`, which is inside it.
    const auto reached = timeAfter(calendar, field, start, count);
    if (!reached) return std::nullopt;
    if (!isBeyond(*reached)) return count;
    count -= direction;
  }
  return std::nullopt;
}

// Whole `step` units from the calendar's time towards `target`; the calendar moves on by them.
// Absent when ICU cannot count them: more than 32 bits hold, or its search ran into overflowed
// arithmetic (the calendar is then left where the search stopped).
std::optional<long> takeDifference(icu::Calendar& calendar, const DifferenceStep& step,
                                   UDate target) {
  const auto start = millisOf(calendar);
  if (!start) return std::nullopt;
  if (const auto unitMillis = fixedMillisOf(step.field)) {
    return takeFixedDifference(calendar, *unitMillis, *start, target);
  }
  if (const auto unitMillis = nominalMillisOf(step.field)) {
    return takeDayBasedDifference(calendar, step.field, *unitMillis, *start, target);
  }
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t amount = calendar.fieldDifference(target, step.field, status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto reached = millisOf(calendar);
  if (!reached || !isPlausibleShift(step.field, amount, *start, *reached)) return std::nullopt;
  if (step.unit == NSCalendarUnit::quarter) {
    // Counted in months; give back the months that do not make a whole quarter.
    calendar.add(UCAL_MONTH, -(amount % 3), status);
    amount /= 3;
  }
  return U_SUCCESS(status) ? std::optional<long>(amount) : std::nullopt;
}

void setField(icu::Calendar& calendar, UCalendarDateFields field, long value) {
  calendar.set(field, static_cast<std::int32_t>(value));
}

bool allFit(const NSDateComponents& c) {
  for (const auto& value : {c.era, c.year, c.month, c.day, c.hour, c.minute, c.second, c.weekday,
                            c.weekdayOrdinal, c.weekOfMonth, c.weekOfYear, c.yearForWeekOfYear}) {
    if (value && !fitsInt32(*value)) return false;
  }
  return true;
}

// Whether the years the components span together (carries included) stay short of where ICU's
// day numbers overflow 32 bits, about 5.87 million years out; past it ICU gives wrong dates that
// can land back inside the calendar's range. Counted generously: 12 months or 52 weeks a year.
bool staysWithinIcuDayNumbers(const NSDateComponents& c) {
  constexpr double kYearLimit = 5'850'000;
  const auto years = [](const std::optional<long>& value, double perYear) {
    return value ? std::abs(static_cast<double>(*value)) / perYear : 0.0;
  };
  const double span = years(c.year, 1) + years(c.yearForWeekOfYear, 1) + years(c.month, 12) +
                      years(c.weekOfYear, 52) + years(c.weekOfMonth, 52) +
                      years(c.weekdayOrdinal, 52) + years(c.day, 365) + years(c.hour, 8760) +
                      years(c.minute, 525600) + years(c.second, 31536000);
  return span < kYearLimit;
}

// Sets the fields of a date from components: the day-based ones first, so that week-based fields
// set later win ICU's resolution when both are given.
void setDateFields(icu::Calendar& calendar, const NSDateComponents& c) {
  if (c.era) setField(calendar, UCAL_ERA, *c.era);
  if (c.year || !c.yearForWeekOfYear) setField(calendar, UCAL_YEAR, c.year.value_or(1));
  setField(calendar, UCAL_MONTH, c.month.value_or(1) - 1);
  setField(calendar, UCAL_DATE, c.day.value_or(1));
  if (c.yearForWeekOfYear) setField(calendar, UCAL_YEAR_WOY, *c.yearForWeekOfYear);
  if (c.weekOfYear) setField(calendar, UCAL_WEEK_OF_YEAR, *c.weekOfYear);
  if (c.weekOfMonth) setField(calendar, UCAL_WEEK_OF_MONTH, *c.weekOfMonth);
  if (c.weekdayOrdinal) setField(calendar, UCAL_DAY_OF_WEEK_IN_MONTH, *c.weekdayOrdinal);
  if (c.weekday) setField(calendar, UCAL_DAY_OF_WEEK, *c.weekday);
  setField(calendar, UCAL_HOUR_OF_DAY, c.hour.value_or(0));
  setField(calendar, UCAL_MINUTE, c.minute.value_or(0));
  setField(calendar, UCAL_SECOND, c.second.value_or(0));
}

std::optional<NSCalendar::Range> rangeOfField(icu::Calendar& calendar, UCalendarDateFields field,
                                              long offset) {
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t low = calendar.getActualMinimum(field, status);
  const std::int32_t high = calendar.getActualMaximum(field, status);
  if (U_FAILURE(status)) return std::nullopt;
  return NSCalendar::Range{low + offset, static_cast<long>(high) - low + 1};
}

// Whether ICU offers a calendar of this type ("gregorian", "iso8601", "buddhist", ...).
bool isIcuCalendarType(const std::string& type) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> types(
      icu::Calendar::getKeywordValuesForLocale("calendar", icu::Locale::getRoot(), false, status));
  if (U_FAILURE(status) || !types) return false;
  while (const char* candidate = types->next(nullptr, status)) {
    if (U_FAILURE(status)) return false;
    if (type == candidate) return true;
  }
  return false;
}

}  // namespace

NSCalendar NSCalendar::currentCalendar() {
  const NSLocale locale = NSLocale::currentLocale();
  const NSTimeZone zone = NSTimeZone::currentTimeZone();
  const auto icu = makeIcuCalendar("", zone, locale);
  return NSCalendar(icu ? icu->getType() : "gregorian", zone, locale);
}

std::optional<NSCalendar> NSCalendar::calendarWithIdentifier(const std::string& identifier) {
  if (!isIcuCalendarType(identifier)) return std::nullopt;
  return NSCalendar(identifier, NSTimeZone::currentTimeZone(), NSLocale::currentLocale());
}

Date NSCalendar::startOfDayForDate(Date date) const {
  const auto icu = makeIcuCalendarAt(*this, date);
  if (!icu) return date;
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t era = icu->get(UCAL_ERA, status);
  const std::int32_t year = icu->get(UCAL_YEAR, status);
  const std::int32_t month = icu->get(UCAL_MONTH, status);
  const std::int32_t day = icu->get(UCAL_DATE, status);
  const std::int32_t leapMonth = icu->get(UCAL_IS_LEAP_MONTH, status);
  if (U_FAILURE(status)) return date;
  icu->clear();
  icu->set(UCAL_ERA, era);
  icu->set(UCAL_YEAR, year);
  icu->set(UCAL_MONTH, month);
  icu->set(UCAL_IS_LEAP_MONTH, leapMonth);
  icu->set(UCAL_DATE, day);
  return timeOf(*icu).value_or(date);
}

std::optional<long> NSCalendar::component(NSCalendarUnit unit, Date date) const {
  const auto icu = makeIcuCalendarAt(*this, date);
  if (!icu) return std::nullopt;
  return valueAt(*icu, unit, date);
}

NSDateComponents NSCalendar::components(NSCalendarUnit units, Date date) const {
  NSDateComponents result;
  if (contains(units, NSCalendarUnit::calendar)) result.calendar = *this;
  if (contains(units, NSCalendarUnit::timeZone)) result.timeZone = timeZone_;
  const auto icu = makeIcuCalendarAt(*this, date);
  if (!icu) return result;
  for (const auto unit : kComponentUnits) {
    if (!contains(units, unit)) continue;
    if (const auto value = valueAt(*icu, unit, date)) result.setValue(*value, unit);
  }
  return result;
}

NSDateComponents NSCalendar::components(NSCalendarUnit units, Date from, Date to) const {
  NSDateComponents result;
  if (contains(units, NSCalendarUnit::calendar)) result.calendar = *this;
  if (contains(units, NSCalendarUnit::timeZone)) result.timeZone = timeZone_;
  const UDate target = toUDate(to);
  const auto icu = makeIcuCalendarAt(*this, from);
  if (!icu || !inCalendarRange(target)) return result;
  bool weeksTaken = false;
  for (const auto& step : kDifferenceSteps) {
    if (!contains(units, step.unit)) continue;
    const bool isWeek = step.field == UCAL_WEEK_OF_YEAR;
    if (isWeek && weeksTaken) continue;  // weeks of year and of month count the same weeks
    weeksTaken = weeksTaken || isWeek;
    const auto value = takeDifference(*icu, step, target);
    // Where the count failed, the smaller units would be measured from the wrong point.
    if (!value) return result;
    result.setValue(*value, step.unit);
  }
  if (contains(units, NSCalendarUnit::nanosecond)) {
    if (const auto reached = timeOf(*icu)) {
      result.nanosecond = std::lround(to.timeIntervalSinceDate(*reached) * 1e9);
    }
  }
  return result;
}

std::optional<Date> NSCalendar::dateFromComponents(const NSDateComponents& components) const {
  if (!allFit(components) || !staysWithinIcuDayNumbers(components)) return std::nullopt;
  const auto icu = makeIcuCalendar(identifier_, components.timeZone.value_or(timeZone_), locale_);
  if (!icu) return std::nullopt;
  icu->clear();
  setDateFields(*icu, components);
  const auto date = timeOf(*icu);
  if (!date) return std::nullopt;
  return date->dateByAddingTimeInterval(components.nanosecond.value_or(0) / 1e9);
}

std::optional<Date> NSCalendar::dateByAddingComponents(const NSDateComponents& components,
                                                       Date date, NSCalendarOptions options) const {
  const auto icu = makeIcuCalendarAt(*this, date);
  if (!icu) return std::nullopt;
  const bool wrap = options == NSCalendarOptions::wrapComponents;
  for (const auto& step : kAdditionSteps) {
    const auto& amount = components.*step.component;
    if (amount && !applyStep(*icu, step, *amount, wrap)) return std::nullopt;
  }
  const auto result = timeOf(*icu);
  if (!result) return std::nullopt;
  return result->dateByAddingTimeInterval(components.nanosecond.value_or(0) / 1e9);
}

std::optional<Date> NSCalendar::dateByAddingUnit(NSCalendarUnit unit, long value, Date date,
                                                 NSCalendarOptions options) const {
  NSDateComponents components;
  components.setValue(value, unit);
  if (!components.valueForComponent(unit)) return std::nullopt;
  return dateByAddingComponents(components, date, options);
}

std::optional<NSCalendar::Range> NSCalendar::rangeOfUnit(NSCalendarUnit smaller,
                                                         NSCalendarUnit larger, Date date) const {
  using U = NSCalendarUnit;
  const auto icu = makeIcuCalendarAt(*this, date);
  if (!icu) return std::nullopt;
  const bool inWeek = larger == U::weekOfMonth || larger == U::weekOfYear;
  if (smaller == U::day && larger == U::month) return rangeOfField(*icu, UCAL_DATE, 0);
  if (smaller == U::day && larger == U::year) return rangeOfField(*icu, UCAL_DAY_OF_YEAR, 0);
  if (smaller == U::month && larger == U::year) return rangeOfField(*icu, UCAL_MONTH, 1);
  if (smaller == U::weekOfMonth && larger == U::month) {
    return rangeOfField(*icu, UCAL_WEEK_OF_MONTH, 0);
  }
  if (smaller == U::weekOfYear && larger == U::year) {
    return rangeOfField(*icu, UCAL_WEEK_OF_YEAR, 0);
  }
  if (smaller == U::weekday && inWeek) return Range{1, 7};
  if (smaller == U::hour && larger == U::day) return Range{0, 24};
  if (smaller == U::minute && larger == U::hour) return Range{0, 60};
  if (smaller == U::second && larger == U::minute) return Range{0, 60};
  return std::nullopt;
}

}  // namespace platform
