#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/NSLocale.hpp"
#include "platform/foundation/NSTimeZone.hpp"

namespace platform {

// Calendar units, an option set with the platform's raw values.
enum class NSCalendarUnit : std::uint64_t {
  era = 1u << 1,
  year = 1u << 2,
  month = 1u << 3,
  day = 1u << 4,
  hour = 1u << 5,
  minute = 1u << 6,
  second = 1u << 7,
  weekday = 1u << 9,
  weekdayOrdinal = 1u << 10,
  quarter = 1u << 11,
  weekOfMonth = 1u << 12,
  weekOfYear = 1u << 13,
  yearForWeekOfYear = 1u << 14,
  nanosecond = 1u << 15,
  calendar = 1u << 20,
  timeZone = 1u << 21,
};

constexpr NSCalendarUnit operator|(NSCalendarUnit a, NSCalendarUnit b) {
  return static_cast<NSCalendarUnit>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr NSCalendarUnit operator&(NSCalendarUnit a, NSCalendarUnit b) {
  return static_cast<NSCalendarUnit>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}
// Whether `set` holds every bit of `unit`.
constexpr bool contains(NSCalendarUnit set, NSCalendarUnit unit) { return (set & unit) == unit; }

// Options of calendar arithmetic (platform raw values).
enum class NSCalendarOptions : std::uint64_t {
  none = 0,
  // Adding rolls a unit within the next larger one instead of carrying into it.
  wrapComponents = 1u << 0,
};

// Declared in NSDateComponents.hpp, which includes this header; include it to use the results.
struct NSDateComponents;

// A calendar (a system of years, months and days, in a time zone and a locale) over ICU's
// calendars. A small value: every operation builds its own ICU calendar, so a value can be used
// from any thread, and the current calendar reflects the current locale and time zone at the
// moment it is asked for. Days begin at the first instant of their date: on a day whose midnight
// is skipped by a daylight-saving change, that is the instant of the change; on a day whose
// midnight happens twice (clocks going back from 01:00 to 00:00), the first of the two. Any wall
// time that happens twice names its first occurrence (dateFromComponents, adding days).
//
// The calendar holds the dates ICU's calendars hold: strictly between ICU's limits, about 5.8
// million years before and after 1970 (-184303902528000 and 183882168921600 seconds from 1970).
// A date outside gives absent results (startOfDayForDate gives it back unchanged, components by
// date give only calendar and timeZone) rather than a date clamped to the nearest end.
class NSCalendar {
 public:
  // A run of unit values: `location` is the first, `length` the count.
  struct Range {
    long location = 0;
    long length = 0;
    friend bool operator==(const Range&, const Range&) = default;
  };

  // The calendar of the current locale (ICU's default for it, "gregorian" for most locales, or
  // the locale's "@calendar=" keyword) in the current time zone, read afresh on each call.
  static NSCalendar currentCalendar();
  // The calendar with an ICU/platform identifier ("gregorian", "iso8601", "buddhist", "japanese",
  // "hebrew", ...), in the current locale and time zone; absent when ICU has no such calendar.
  static std::optional<NSCalendar> calendarWithIdentifier(const std::string& identifier);

  const std::string& calendarIdentifier() const { return identifier_; }
  const NSTimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(NSTimeZone zone) { timeZone_ = std::move(zone); }
  const NSLocale& locale() const { return locale_; }

  // The first instant of the day holding `date`; `date` itself if ICU cannot compute it.
  Date startOfDayForDate(Date date) const;
  // The value of one unit at `date` (month 1-12, weekday 1 = Sunday); absent for a unit that is not
  // a single date component.
  std::optional<long> component(NSCalendarUnit unit, Date date) const;
  // The components named in `units` at `date`; the others stay absent. The calendar and timeZone
  // bits fill in this calendar and its zone.
  NSDateComponents components(NSCalendarUnit units, Date date) const;
  // The difference from `from` to `to` in the given units, the largest taken first (era, year,
  // quarter, month, week of year or of month, day, hour, minute, second, nanosecond); what no
  // allowed unit can hold is dropped. Other units stay absent. Hours, minutes and seconds are
  // counted exactly from the two times, days and weeks from the times settled by the calendar's
  // arithmetic (up to 32 bits), larger units by ICU, which may fail on years or months across
  // more than about 4 million years. A unit that cannot be counted stays absent, and so do all
  // smaller ones, rather than taking a wrong or saturated value. Everything but calendar and
  // timeZone is absent when either date is outside the calendar's range.
  NSDateComponents components(NSCalendarUnit units, Date from, Date to) const;
  // The date the components name, in their own time zone or else this calendar's. Missing
  // components take their lowest values (year 1, January, day 1, 00:00:00); out-of-range values
  // carry over (month 13 is January of the next year). Absent when a value does not fit ICU, when
  // the values together span more than 5.85 million years (12 months, 52 weeks, 365 days to the
  // year), past which ICU's day numbers overflow, or when the date is outside the calendar's range.
  std::optional<Date> dateFromComponents(const NSDateComponents& components) const;
  // `date` with each present component added, largest first, each in one calendar step (adding a
  // day keeps the wall time across a daylight-saving change; seconds are exact). With
  // wrapComponents a unit rolls within the next larger one. Absent when ICU cannot do it or when
  // the date, or the result of any step, is outside the calendar's range; ICU's arithmetic on
  // counts that far out overflows, and a step landing further from the date than its count of
  // units can reach is taken as such an overflow.
  std::optional<Date> dateByAddingComponents(
      const NSDateComponents& components, Date date,
      NSCalendarOptions options = NSCalendarOptions::none) const;
  // `date` with `value` of one unit added; absent for a unit that cannot be added, or as for
  // dateByAddingComponents.
  std::optional<Date> dateByAddingUnit(NSCalendarUnit unit, long value, Date date,
                                       NSCalendarOptions options = NSCalendarOptions::none) const;
  // The values `smaller` can take within the `larger` unit holding `date` (day in month: {1, 29}
  // in February 2024; month in year: {1, 12}; hour in day: {0, 24}); absent for pairs that do
  // not nest (year in day) or are not supported.
  std::optional<Range> rangeOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, Date date) const;

  friend bool operator==(const NSCalendar&, const NSCalendar&) = default;

 private:
  NSCalendar(std::string identifier, NSTimeZone zone, NSLocale locale)
      : identifier_(std::move(identifier)),
        timeZone_(std::move(zone)),
        locale_(std::move(locale)) {}

  std::string identifier_;
  NSTimeZone timeZone_;
  NSLocale locale_;
};

}  // namespace platform
