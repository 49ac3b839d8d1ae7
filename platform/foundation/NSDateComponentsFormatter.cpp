/*
 * Turns a start and an end date into localized text. Each public string method reduces its input
 * to such a pair, and format() measures it in the allowed units, drops zeros, applies the count
 * limit and passes the rest to a clock face or a worded list. The quantities travel as a vector
 * from the largest unit to the smallest, and zero dropping, the limit and the clock layout rely on
 * that order. A missing calendar value or a failed number or list format makes the whole result
 * absent, so no partial text comes out.
 */
#include "platform/foundation/NSDateComponentsFormatter.hpp"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/rbnf.h>
#include <unicode/ures.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

using Style = NSDateComponentsFormatterUnitsStyle;
using Zero = NSDateComponentsFormatterZeroFormattingBehavior;

// One unit of the text and its value.
struct Quantity {
  NSCalendarUnit unit;
  // Negative when the end precedes the start; the formatter singles out only zero.
  long value;
};

// This order decides both how units are shown and which ones survive the count limit, so a new
// unit has to be inserted by size. weekOfMonth acts as a count of weeks.
constexpr std::array kUnitsLargestFirst = {
    NSCalendarUnit::year, NSCalendarUnit::month,  NSCalendarUnit::weekOfMonth, NSCalendarUnit::day,
    NSCalendarUnit::hour, NSCalendarUnit::minute, NSCalendarUnit::second,
};

// Weeks are left out, so a span of 10 days reads as 10 days and not as 1 week and 3 days.
constexpr NSCalendarUnit kDefaultUnits = NSCalendarUnit::year | NSCalendarUnit::month |
                                         NSCalendarUnit::day | NSCalendarUnit::hour |
                                         NSCalendarUnit::minute | NSCalendarUnit::second;

// True when the sets share at least one bit. A combined flag such as dropAll would match on a
// partial overlap, so callers pass one single-bit flag.
bool has(Zero set, Zero flag) {
  return (static_cast<std::uint64_t>(set) & static_cast<std::uint64_t>(flag)) != 0;
}

// Decides which side of the positional text a unit falls on: the clock face or the designators
// before it.
bool isTimeUnit(NSCalendarUnit unit) {
  return unit == NSCalendarUnit::hour || unit == NSCalendarUnit::minute ||
         unit == NSCalendarUnit::second;
}

icu::MeasureUnit measureUnit(NSCalendarUnit unit) {
  switch (unit) {
    case NSCalendarUnit::year:
      return icu::MeasureUnit::getYear();
    case NSCalendarUnit::month:
      return icu::MeasureUnit::getMonth();
    case NSCalendarUnit::weekOfMonth:
      return icu::MeasureUnit::getWeek();
    case NSCalendarUnit::day:
      return icu::MeasureUnit::getDay();
    case NSCalendarUnit::hour:
      return icu::MeasureUnit::getHour();
    case NSCalendarUnit::minute:
      return icu::MeasureUnit::getMinute();
    // Seconds share the default branch, so a unit added to kUnitsLargestFirst without a case here,
    // and in unitKey, would be labelled as seconds.
    default:
      return icu::MeasureUnit::getSecond();
  }
}

// toUTF8String appends to its argument, hence the fresh string.
std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Removes the zero quantities the behaviour asks to drop (the default depends on the style).
std::vector<Quantity> dropZeros(std::vector<Quantity> quantities, Zero behavior, Style style) {
  // The default bit wins over any flags combined with it, since the whole set is replaced. For 0 h
  // 5 min 0 s, positional then drops only the hour and reads "5:00", while full keeps only the
  // minutes.
  if (has(behavior, Zero::default_)) {
    behavior = style == Style::positional ? Zero::dropLeading : Zero::dropAll;
  }
  const auto nonZero = [](const Quantity& q) { return q.value != 0; };
  const auto first = std::find_if(quantities.begin(), quantities.end(), nonZero);
  if (first == quantities.end()) {
    // Nothing but zeros: the smallest unit stands for the whole, unless no zero is dropped (none,
    // or pad alone: a clock face of zeros, "0:00:00").
    const bool dropsSome = has(behavior, Zero::dropLeading) || has(behavior, Zero::dropMiddle) ||
                           has(behavior, Zero::dropTrailing);
    // The vector runs from large to small, so back() is the smallest unit; calling it on an empty
    // vector would be undefined.
    if (dropsSome && !quantities.empty()) return {quantities.back()};
    return quantities;
  }
  // base() points one past the element the reverse iterator refers to, so one step back gives the
  // last non-zero quantity. The search cannot come up empty, because first has already been found.
  const auto last = std::find_if(quantities.rbegin(), quantities.rend(), nonZero).base() - 1;
  std::vector<Quantity> kept;
  for (auto it = quantities.begin(); it != quantities.end(); ++it) {
    const bool zero = it->value == 0;
    const bool leading = it < first;
    const bool trailing = it > last;
    // A zero lies in exactly one zone, as first and last are themselves non-zero. In 0 months, 2
    // days, 0 h, 5 min, 0 s the month is leading, the hour is middle and the second is trailing.
    // Non-zero quantities are kept, so the result is not empty.
    const bool drop = zero && ((leading && has(behavior, Zero::dropLeading)) ||
                               (trailing && has(behavior, Zero::dropTrailing)) ||
                               (!leading && !trailing && has(behavior, Zero::dropMiddle)));
    if (!drop) kept.push_back(*it);
  }
  return kept;
}

std::optional<icu::UnicodeString> formatMeasure(const icu::Locale& locale, const Quantity& q,
                                                UNumberUnitWidth width) {
  UErrorCode status = U_ZERO_ERROR;
  auto text = icu::number::NumberFormatter::withLocale(locale)
                  .unit(measureUnit(q.unit))
                  .unitWidth(width)
                  .formatInt(q.value, status)
                  .toString(status);
  // ICU carries a failure along in the status, so one check after the whole chain is enough.
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

// Uses the same locale and default grouping as formatMeasure, because spellOutMeasure searches for
// this exact text inside the measure. Changing the number options of only one of them would make
// that search miss.
std::optional<icu::UnicodeString> plainNumber(const icu::Locale& locale, long value) {
  UErrorCode status = U_ZERO_ERROR;
  auto text =
      icu::number::NumberFormatter::withLocale(locale).formatInt(value, status).toString(status);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

// These are lookup keys in ICU's unit data, not display text, so they stay the same for every
// locale.
const char* unitKey(NSCalendarUnit unit) {
  switch (unit) {
    case NSCalendarUnit::year:
      return "year";
    case NSCalendarUnit::month:
      return "month";
    case NSCalendarUnit::weekOfMonth:
      return "week";
    case NSCalendarUnit::day:
      return "day";
    case NSCalendarUnit::hour:
      return "hour";
    case NSCalendarUnit::minute:
      return "minute";
    default:
      return "second";
  }
}

// The grammatical gender of the unit's name in the locale's language ("masculine", "feminine",
// ...) from ICU's unit data, or "" where the language has none.
std::string unitGender(const icu::Locale& locale, NSCalendarUnit unit) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(U_ICUDATA_NAME "-unit", locale.getLanguage(), &status);
  UResourceBundle* item = ures_getByKey(bundle, "units", nullptr, &status);
  // Walks down from "units" to the gender entry, passing item as its own fill-in so that one
  // handle is reused and closed once. A missing key leaves a failure in status, which the later
  // calls respect, so the check at the end covers every step.
  for (const char* key : {"duration", unitKey(unit), "gender"}) {
    item = ures_getByKey(item, key, item, &status);
  }
  std::string gender;
  std::int32_t length = 0;
  const UChar* text = ures_getString(item, &length, &status);
  // The characters belong to the resource data, so they are copied before the bundle is closed.
  if (U_SUCCESS(status)) icu::UnicodeString(text, length).toUTF8String(gender);
  ures_close(item);
  ures_close(bundle);
  return gender;
}

// The number in words, agreeing with the unit's gender where the locale's rules know it
// ("une minute", "ein Tag"), else in the locale's plain cardinal or default rule set.
std::optional<icu::UnicodeString> spelledNumber(const icu::Locale& locale, const Quantity& q) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RuleBasedNumberFormat spellOut(icu::URBNF_SPELLOUT, locale, status);
  if (U_FAILURE(status)) return std::nullopt;
  const std::string gender = unitGender(locale, q.unit);
  // An empty gender gives a first name ending in a bare hyphen, which matches no rule set, so the
  // plain cardinal is tried next. Each attempt has its own status, since a failure left over from
  // the first would make the second look failed too.
  for (const std::string& ruleSet :
       {"%spellout-cardinal-" + gender, std::string("%spellout-cardinal")}) {
    UErrorCode ruleStatus = U_ZERO_ERROR;  // a rule set the locale lacks is simply skipped
    spellOut.setDefaultRuleSet(icu::UnicodeString::fromUTF8(ruleSet), ruleStatus);
    if (U_SUCCESS(ruleStatus)) break;
  }
  icu::UnicodeString words;
  spellOut.format(static_cast<int64_t>(q.value), words);
  return words;
}

// The long form of a quantity with its number in words: ICU picks the plural form for the value,
// then the digits it wrote are replaced by the spelled-out number. Where the long form has no
// digits (Arabic words "one day" without a numeral) it is kept as it is.
std::optional<icu::UnicodeString> spellOutMeasure(const icu::Locale& locale, const Quantity& q) {
  // For 3 days in English the parts are "3 days", "3" and "three", and replacing the first match
  // gives "three days".
  auto text = formatMeasure(locale, q, UNUM_UNIT_WIDTH_FULL_NAME);
  const auto digits = plainNumber(locale, q.value);
  const auto words = spelledNumber(locale, q);
  if (!text || !digits || !words) return std::nullopt;
  const std::int32_t at = text->indexOf(*digits);
  if (at >= 0) text->replace(at, digits->length(), *words);
  return text;
}

std::optional<std::string> joinList(const icu::Locale& locale,
                                    const std::vector<icu::UnicodeString>& items,
                                    UListFormatterWidth width) {
  UErrorCode status = U_ZERO_ERROR;
  // The units list type joins measures with separators and no "and", as in "1 hour, 5 minutes" in
  // English. The pointer takes ownership of the new formatter, and the status is checked before it
  // is used.
  std::unique_ptr<icu::ListFormatter> list(
      icu::ListFormatter::createInstance(locale, ULISTFMT_TYPE_UNITS, width, status));
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString joined;
  list->format(items.data(), static_cast<std::int32_t>(items.size()), joined, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(joined);
}

std::optional<std::string> formatWords(const icu::Locale& locale,
                                       const std::vector<Quantity>& quantities, Style style) {
  // These initial widths serve full and spellOut, the styles that arrive here without a branch of
  // their own. spellOut ignores unitWidth, because spellOutMeasure asks for full names itself.
  UNumberUnitWidth unitWidth = UNUM_UNIT_WIDTH_FULL_NAME;
  UListFormatterWidth listWidth = ULISTFMT_WIDTH_WIDE;
  if (style == Style::short_) {
    unitWidth = UNUM_UNIT_WIDTH_SHORT;
    listWidth = ULISTFMT_WIDTH_SHORT;
  } else if (style == Style::abbreviated) {
    unitWidth = UNUM_UNIT_WIDTH_NARROW;
    listWidth = ULISTFMT_WIDTH_NARROW;
  } else if (style == Style::brief) {
    unitWidth = UNUM_UNIT_WIDTH_SHORT;
    listWidth = ULISTFMT_WIDTH_NARROW;
  }
  std::vector<icu::UnicodeString> items;
  for (const auto& q : quantities) {
    auto item =
        style == Style::spellOut ? spellOutMeasure(locale, q) : formatMeasure(locale, q, unitWidth);
    if (!item) return std::nullopt;
    items.push_back(*item);
  }
  return joinList(locale, items, listWidth);
}

// Grouping is off so that 1234 hours stay "1234" on the clock. Padding sets a minimum of two
// digits: 5 becomes "05", while 75 or 123 keep all their digits.
std::optional<std::string> clockNumber(const icu::Locale& locale, long value, bool padded) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = icu::number::NumberFormatter::withLocale(locale)
                       .grouping(UNUM_GROUPING_OFF)
                       .integerWidth(icu::number::IntegerWidth::zeroFillTo(padded ? 2 : 1));
  auto text = formatter.formatInt(value, status).toString(status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(text);
}

// Units above hours as abbreviated designators ("3d"), then the time units as a clock face
// ("1:05:09"). The first time unit is never padded: padding keeps zero units that would be
// dropped ("0:00:59"), as the platform's clock face shows them.
std::optional<std::string> formatPositional(const icu::Locale& locale,
                                            const std::vector<Quantity>& quantities) {
  std::vector<Quantity> dateUnits;
  std::string clock;
  bool firstTimeUnit = true;
  // In English, 2 days 1 h 5 min 9 s collects the days for "2d" and builds the clock as "1",
  // ":05", ":09", giving "2d 1:05:09".
  for (const auto& q : quantities) {
    if (!isTimeUnit(q.unit)) {
      dateUnits.push_back(q);
      continue;
    }
    // "First" means the first time unit left after zero dropping: with the hour dropped, 0 h 5 min
    // 9 s reads "5:09".
    const bool padded = !firstTimeUnit;
    const auto number = clockNumber(locale, q.value, padded);
    if (!number) return std::nullopt;
    clock += (firstTimeUnit ? "" : ":") + *number;
    firstTimeUnit = false;
  }
  std::string text;
  if (!dateUnits.empty()) {
    const auto words = formatWords(locale, dateUnits, Style::abbreviated);
    if (!words) return std::nullopt;
    text = *words;
  }
  if (!clock.empty()) text += (text.empty() ? "" : " ") + clock;
  return text;
}

// An enum variable can hold a raw value that names no style. The range test relies on the styles
// being contiguous from positional to brief, so a style added after brief needs a new upper bound.
bool isKnownStyle(Style style) {
  const auto raw = static_cast<long>(style);
  return raw >= static_cast<long>(Style::positional) && raw <= static_cast<long>(Style::brief);
}

}  // namespace

std::shared_ptr<NSDateComponentsFormatter> NSDateComponentsFormatter::make() {
  // std::make_shared cannot reach the protected constructor, so the object is created with new
  // inside the class.
  return std::shared_ptr<NSDateComponentsFormatter>(new NSDateComponentsFormatter());
}

void NSDateComponentsFormatter::setUnitsStyle(NSDateComponentsFormatterUnitsStyle style) {
  if (isKnownStyle(style)) unitsStyle_ = style;
}

void NSDateComponentsFormatter::setAllowedUnits(NSCalendarUnit units) {
  if (contains(kFormattableUnits, units)) allowedUnits_ = units;
}

// The chosen calendar also supplies the locale in format(), so a calendar set on the components
// changes the language of the text as well as the arithmetic.
NSCalendar NSDateComponentsFormatter::effectiveCalendar(
    const std::optional<NSCalendar>& fallback) const {
  if (fallback) return *fallback;
  return NSCalendar::currentCalendar();
}

std::optional<std::string> NSDateComponentsFormatter::stringFromDateComponents(
    const NSDateComponents& components) const {
  const NSCalendar calendar = effectiveCalendar(components.calendar);
  // The start is fixed once and used both to lay out the components and to measure them; a second
  // reading of the clock would shift the result.
  const Date start = referenceDate_.value_or(Date::now());
  const auto end = calendar.dateByAddingComponents(components, start);
  if (!end) return std::nullopt;
  return format(calendar, start, *end);
}

std::optional<std::string> NSDateComponentsFormatter::stringFromDate(Date start, Date end) const {
  // Both ends are given, so the reference date plays no part here.
  return format(effectiveCalendar(std::nullopt), start, end);
}

std::optional<std::string> NSDateComponentsFormatter::stringFromTimeInterval(double seconds) const {
  if (!std::isfinite(seconds)) return std::nullopt;
  const Date start = referenceDate_.value_or(Date::now());
  // The seconds are added to absolute time but measured over the calendar, so the start matters.
  // In the Gregorian calendar 2,592,000 seconds (30 days) from 1 January fall short of a month,
  // while from 1 February they exceed one.
  const Date end = Date::dateWithTimeIntervalSince1970(start.timeIntervalSince1970() + seconds);
  return format(effectiveCalendar(std::nullopt), start, end);
}

std::optional<std::string> NSDateComponentsFormatter::format(const NSCalendar& calendar, Date start,
                                                             Date end) const {
  // The empty set is resolved at each call and not stored, so allowedUnits() still reports it as
  // empty.
  const NSCalendarUnit units =
      static_cast<std::uint64_t>(allowedUnits_) == 0 ? kDefaultUnits : allowedUnits_;
  const NSDateComponents difference = calendar.components(units, start, end);
  std::vector<Quantity> quantities;
  for (const auto unit : kUnitsLargestFirst) {
    if (!contains(units, unit)) continue;
    const auto value = difference.valueForComponent(unit);
    // Every unit examined here was requested from the calendar, so an absent value means the
    // measurement failed.
    if (!value) return std::nullopt;
    quantities.push_back({unit, *value});
  }
  quantities = dropZeros(std::move(quantities), zeroBehavior_, unitsStyle_);
  // Zeros go first, so the limit counts only units that would be shown: with a limit of 1 in the
  // full style, 0 h 5 min 9 s gives 5 minutes. The cut does not round, so 1 h 59 min becomes 1
  // hour.
  if (maximumUnitCount_ > 0 && quantities.size() > static_cast<std::size_t>(maximumUnitCount_)) {
    quantities.resize(static_cast<std::size_t>(maximumUnitCount_));
  }
  const icu::Locale locale(calendar.locale().localeIdentifier().c_str());
  if (unitsStyle_ == Style::positional) return formatPositional(locale, quantities);
  return formatWords(locale, quantities, unitsStyle_);
}

}  // namespace platform
