#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponents.hpp"
#include "platform/foundation/NSObject.hpp"

namespace platform {

// How a formatted duration is worded (platform raw values). `short` is a C++ keyword, hence
// `short_`.
enum class NSDateComponentsFormatterUnitsStyle : long {
  positional = 0,   // "3d", "1:05:09": designators above hours, a clock face for the time units
  abbreviated = 1,  // "3d", "1h 5m": ICU's narrow unit names, narrow list
  short_ = 2,       // "3 days", "1 hr, 5 min": ICU's short unit names, short list
  full = 3,         // "3 days", "1 hour, 5 minutes": ICU's long unit names, wide list
  spellOut = 4,     // "three days": long unit names with the numbers spelled out by ICU's rules
  brief = 5,        // "3 days", "1 hr 5 min": short unit names joined as narrowly as abbreviated
};

// Which zero-valued units are left out (platform raw values; `default` is a keyword, hence
// `default_`).
enum class NSDateComponentsFormatterZeroFormattingBehavior : std::uint64_t {
  none = 0,                // every allowed unit is shown
  default_ = 1,            // positional: dropLeading; other styles: dropAll
  dropLeading = 1u << 1,   // zeros before the first non-zero unit
  dropMiddle = 1u << 2,    // zeros between non-zero units
  dropTrailing = 1u << 3,  // zeros after the last non-zero unit
  dropAll = (1u << 1) | (1u << 2) | (1u << 3),
  pad = 1u << 16,  // positional: the first time unit is padded to two digits as well
};

constexpr NSDateComponentsFormatterZeroFormattingBehavior operator|(
    NSDateComponentsFormatterZeroFormattingBehavior a,
    NSDateComponentsFormatterZeroFormattingBehavior b) {
  return static_cast<NSDateComponentsFormatterZeroFormattingBehavior>(
      static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}

// Words a duration in the units a host allows, in the locale of its calendar (by default the
// current calendar, so the current locale), with ICU's unit names, lists and number rules.
//
// A duration given as components is first laid out from the reference date (by default the
// current date, Date::now(), at the call) and then measured again in the allowed units over the
// calendar: with only days allowed, 1 month from 10 February 2024 reads as 29 days and 2 weeks as
// 14 days. What is smaller than the smallest allowed unit is dropped; when every unit is dropped
// as zero the smallest allowed unit is shown as 0. Not synchronised: configure and use an instance
// from one thread at a time.
class NSDateComponentsFormatter : public NSObject {
 public:
  // The units the formatter can show: year, month, weekOfMonth, day, hour, minute, second.
  static constexpr NSCalendarUnit kFormattableUnits =
      NSCalendarUnit::year | NSCalendarUnit::month | NSCalendarUnit::weekOfMonth |
      NSCalendarUnit::day | NSCalendarUnit::hour | NSCalendarUnit::minute | NSCalendarUnit::second;

  // A formatter in the full style, all formattable units but weeks allowed, default zero behaviour.
  static std::shared_ptr<NSDateComponentsFormatter> make();

  NSDateComponentsFormatterUnitsStyle unitsStyle() const { return unitsStyle_; }
  // A style outside the six is ignored.
  void setUnitsStyle(NSDateComponentsFormatterUnitsStyle style);
  // The allowed units; none set means all formattable units but weeks.
  NSCalendarUnit allowedUnits() const { return allowedUnits_; }
  // Units outside kFormattableUnits leave the allowed units unchanged.
  void setAllowedUnits(NSCalendarUnit units);
  NSDateComponentsFormatterZeroFormattingBehavior zeroFormattingBehavior() const {
    return zeroBehavior_;
  }
  void setZeroFormattingBehavior(NSDateComponentsFormatterZeroFormattingBehavior behavior) {
    zeroBehavior_ = behavior;
  }
  // Where component durations start; absent means Date::now() at each call.
  const std::optional<Date>& referenceDate() const { return referenceDate_; }
  void setReferenceDate(std::optional<Date> date) { referenceDate_ = date; }
  // At most this many units are shown, the largest first; 0 means no limit.
  long maximumUnitCount() const { return maximumUnitCount_; }
  void setMaximumUnitCount(long count) { maximumUnitCount_ = count < 0 ? 0 : count; }

  // The text for a duration given as components; absent when the calendar cannot lay it out.
  std::optional<std::string> stringFromDateComponents(const NSDateComponents& components) const;
  // The text for the duration from `start` to `end` (negative when `end` is earlier).
  std::optional<std::string> stringFromDate(Date start, Date end) const;
  // The text for a duration of `seconds`, laid out from the reference date (default now). A
  // fraction below the smallest allowed unit is dropped (truncated towards zero), so 3723.9
  // seconds in hours, minutes and seconds read 1:02:03. Absent for a NaN or infinite duration.
  std::optional<std::string> stringFromTimeInterval(double seconds) const;

 protected:
  NSDateComponentsFormatter() = default;

 private:
  NSCalendar effectiveCalendar(const std::optional<NSCalendar>& fallback) const;
  std::optional<std::string> format(const NSCalendar& calendar, Date start, Date end) const;

  NSDateComponentsFormatterUnitsStyle unitsStyle_ = NSDateComponentsFormatterUnitsStyle::full;
  NSCalendarUnit allowedUnits_ = static_cast<NSCalendarUnit>(0);
  NSDateComponentsFormatterZeroFormattingBehavior zeroBehavior_ =
      NSDateComponentsFormatterZeroFormattingBehavior::default_;
  std::optional<Date> referenceDate_;
  long maximumUnitCount_ = 0;
};

}  // namespace platform
