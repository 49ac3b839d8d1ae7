/*
 * Converts integers, reals and dates to their property-list text and back. The readers take an
 * optional sign off first, then accept the rest only if all of it fits the grammar, so malformed
 * input gives an absent value and not a partial one. Dates pass through a day count: parseDate
 * goes from calendar fields to days to seconds, and formatDate takes the same path backwards, both
 * relative to 2001. The functions share nothing but constants, so they can be called in any order.
 */
#include "platform/foundation/PlistText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/CharacterClasses.hpp"

namespace platform::plisttext {

namespace {

using ascii::isDigit;

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1 January 1970 to 1 January 2001.
constexpr std::int64_t kReferenceDay = 11323;
// Dates are written only within this many seconds of 2001, so that every field fits 64 bits.
constexpr double kDateLimit = 3e18;
// Years of at most this many digits are read (what the writer's limit produces).
constexpr std::size_t kMaxYearDigits = 11;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12); exact over the whole range of
// years read here.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March here, which puts the leap day at the very end of a year, where it
  // shifts no later month. January 2001 therefore belongs to year 2000.
  year -= month <= 2;
  // Integer division rounds toward zero, so negative years are lowered by 399 first to round down:
  // year -1 gives era -1 and yearOfEra 399, which keeps yearOfEra within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61, 92 and so
  // on, up to 306 for January (m = 10).
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1 January 2001, era 5 and dayOfEra 306 give 730485 +
  // 306 - 719468 = 11323, the value of kReferenceDay.
  return era * 146097 + dayOfEra - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// The inverse of daysFromCivil, with the same March-based years; the two must change together or
// dates no longer read back as written.
Civil civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999 gives year 399; without the last term it would give 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  // January and February go back to the calendar year they belong to, undoing the shift in
  // daysFromCivil.
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// Holds for zero and negative years too, since a remainder of zero does not depend on the sign.
// 1900 is not a leap year, 2000 is.
bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12: it indexes the table unchecked.
int daysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Exactly `count` decimal digits at `at` of `text`, as a number; absent otherwise.
std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The value of a decimal number's digits that overflowed or underflowed a double: its sign of
// infinity or zero, by the position of its first significant digit against the exponent.
double outOfRangeValue(std::string_view digits) {
  std::int64_t exponent = 0;
  const std::size_t e = digits.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view text = digits.substr(e + 1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // Capping the exponent keeps a very long run of digits from overflowing; the cap still lies
    // far beyond the range of a double.
    for (char c : text) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1 << 30);
    if (negative) exponent = -exponent;
    digits = digits.substr(0, e);
  }
  // The decimal order of the number: it lies in [10^(order-1), 10^order).
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return 0.0;
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const auto order =
      static_cast<std::int64_t>(point) - static_cast<std::int64_t>(first) + (first > point ? 1 : 0);
  // The caller has already found the number out of range, so the sign of its decimal order settles
  // the case: "1e400" has order 1 and 1 + 400 > 0, giving infinity, while "0.001e-400" has order
  // -2 and gives zero.
  return order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

// The result is a view into the caller's characters and lasts only as long as they do; text of
// white space alone gives an empty view.
std::string_view trimXMLSpace(std::string_view text) {
  while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<Integer> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, status] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // Both checks matter: the status catches an empty number or one past 64 bits, the end position
  // catches trailing characters as in "12a".
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kSignedLimit = std::uint64_t{1} << 63;
  if (negative) {
    if (magnitude > kSignedLimit) return std::nullopt;
    // Negating in unsigned arithmetic wraps instead of overflowing, so -2^63, whose magnitude has
    // no signed form, converts as well.
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude >= kSignedLimit) return magnitude;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto sign = [negative](double value) { return negative ? -value : value; };
  if (ascii::equalsIgnoringCase(text, "inf") || ascii::equalsIgnoringCase(text, "infinity")) {
    return sign(std::numeric_limits<double>::infinity());
  }
  if (ascii::equalsIgnoringCase(text, "nan")) return sign(std::numeric_limits<double>::quiet_NaN());
  // The grammar is checked here: from_chars alone would also take "1e" as 1.
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  // Digits on either side of the point count, so ".5" passes while "." and "e5" are refused.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves `value` untouched when the number is out of range, so the result is worked
  // out from the text, whose grammar has been checked by now.
  if (status == std::errc::result_out_of_range) return sign(outOfRangeValue(text));
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return sign(value);
}

std::string shortestReal(double value) {
  // Handled before to_chars so that a NaN with its sign bit set is also written as "nan".
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string formatReal(double value) {
  std::string text = shortestReal(value);
  // "311" becomes "311.0", while "1e+20" stays as it is. The isfinite test keeps ".0" off "inf"
  // and "nan".
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::optional<double> parseDate(std::string_view text) {
  bool negativeYear = false;
  if (!text.empty() && text.front() == '-') {
    negativeYear = true;
    text.remove_prefix(1);
  }
  std::size_t yearDigits = 0;
  while (yearDigits < text.size() && isDigit(text[yearDigits])) ++yearDigits;
  if (yearDigits < 4 || yearDigits > kMaxYearDigits) return std::nullopt;
  std::int64_t year = 0;
  for (std::size_t i = 0; i < yearDigits; ++i) year = year * 10 + (text[i] - '0');
  if (negativeYear) year = -year;
  // Counting offsets from the end of the year keeps them fixed however many digits the year has.
  const std::string_view rest = text.substr(yearDigits);
  // "-MM-DDTHH:MM:SSZ"
  if (rest.size() != 16 || rest[0] != '-' || rest[3] != '-' || rest[6] != 'T' || rest[9] != ':' ||
      rest[12] != ':' || rest[15] != 'Z') {
    return std::nullopt;
  }
  const auto month = fixedDigits(rest, 1, 2);
  const auto day = fixedDigits(rest, 4, 2);
  const auto hour = fixedDigits(rest, 7, 2);
  const auto minute = fixedDigits(rest, 10, 2);
  const auto second = fixedDigits(rest, 13, 2);
  if (!month || !day || !hour || !minute || !second) return std::nullopt;
  // The month is tested before daysInMonth uses it as an index. A seconds field of 60 is refused.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  const std::int64_t days = daysFromCivil(year, *month, *day) - kReferenceDay;
  // Days before 2001 are negative while the time of day still counts forward: 2000-12-31T23:59:59Z
  // gives -86400 + 86399 = -1.
  const std::int64_t seconds = days * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
  return static_cast<double>(seconds);
}

std::optional<std::string> formatDate(double secondsSince2001) {
  if (!std::isfinite(secondsSince2001) || std::fabs(secondsSince2001) > kDateLimit) {
    return std::nullopt;
  }
  const auto seconds = static_cast<std::int64_t>(std::floor(secondsSince2001));
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t secondOfDay = seconds % kSecondsPerDay;
  // The remainder takes the sign of the dividend, so times before 2001 borrow a day: -0.5 floors
  // to -1, which becomes day -1 and second 86399, or 23:59:59 on 31 December 2000.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  const Civil date = civilFromDays(days + kReferenceDay);
  char buffer[64];
  const long long year = date.year;
  // The sign is printed apart from the digits because "%04lld" counts it in the width: year -5
  // would come out as "-005", too few digits for parseDate.
  std::snprintf(buffer, sizeof buffer, "%s%04lld-%02d-%02dT%02d:%02d:%02dZ", year < 0 ? "-" : "",
                year < 0 ? -year : year, date.month, date.day, static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  return std::string(buffer);
}

}  // namespace platform::plisttext
