#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The text forms of property-list scalars in the XML format, read strictly and written so that
// they read back exactly: one implementation for the XML reader and writer.
namespace platform::plisttext {

// An integer in 64 signed bits, or one from 2^63 to 2^64-1.
using Integer = std::variant<std::int64_t, std::uint64_t>;

// "[+-]digits" (decimal, leading zeros included) or "[+-]0x hexdigits", within -2^63 .. 2^64-1;
// absent for anything else. The text must be exactly the number (no white space).
std::optional<Integer> parseInteger(std::string_view text);

// "[+-]digits[.digits][e[+-]digits]" (at least one digit), or "inf", "infinity", "nan" in any
// case, with an optional sign; absent for anything else. Magnitudes past the double range read as
// infinity or zero, as the nearest double.
std::optional<double> parseReal(std::string_view text);

// The shortest text that reads back as the same double, independent of the process's locale:
// "2.5", "311", "1e+20", "-0", "nan", "inf", "-inf".
std::string shortestReal(double value);

// shortestReal with a fraction on integral values, as the XML form writes reals: "311.0", "-0.0".
std::string formatReal(double value);

// "YYYY-MM-DDTHH:MM:SSZ" (UTC; the year may carry a '-' and more than four digits) as seconds
// since 1 January 2001; absent unless it is a real date and time.
std::optional<double> parseDate(std::string_view text);

// The whole second of `secondsSince2001` (rounded down) in the form parseDate reads; absent when
// it is not finite or lies beyond about 95 billion years.
std::optional<std::string> formatDate(double secondsSince2001);

// True for the XML white-space characters: space, tab, line feed, carriage return.
constexpr bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `text` without leading and trailing XML white space.
std::string_view trimXMLSpace(std::string_view text);

}  // namespace platform::plisttext
