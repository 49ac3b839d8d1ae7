/*
 * Turns a loosely typed stored value into an integer, double, boolean, string, data, URL or
 * collection. Text read as a number goes through the scanners in the unnamed namespace, which take
 * a leading number and ignore what follows it; numbers are converted by PlistValue itself. The
 * numeric and boolean readers turn an absent or unsuitable value into zero or false, so a caller
 * cannot tell a missing key from a stored 0, while the other readers return nullopt. No state is
 * kept between calls.
 */
#include "platform/foundation/KeyValueBridges.hpp"

#include <charconv>
#include <limits>
#include <string_view>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/foundation/NSPathUtilities.hpp"

namespace platform {

namespace {

using ascii::isDigit;
using ascii::isSpace;

std::string_view trimLeading(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  return text;
}

// The leading "[+-]digits" of a text, as a saturating 64-bit integer; 0 without digits.
std::int64_t leadingInteger(std::string_view text) {
  text = trimLeading(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // 2^63: the magnitude of the smallest integer, and one past the largest.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(1) << 63;
  std::uint64_t magnitude = 0;
  for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
    const auto digit = static_cast<std::uint64_t>(text.front() - '0');
    // Tests before multiplying, so the unsigned value cannot wrap. With magnitude
    // 922337203685477580, a digit 8 gives exactly kLimit, while a 9 exceeds the bound and is
    // pinned to kLimit; once there, further digits leave it there.
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  if (negative) {
    // 2^63 does not fit in a positive int64_t, so the smallest integer is returned directly
    // instead of by negating a cast.
    return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(magnitude);
  }
  return magnitude == kLimit ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(magnitude);
}

// The length of the leading "[+-]digits[.digits][e[+-]digits]" (at least one digit), or 0.
std::size_t decimalLength(std::string_view text, bool& negativeExponent) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the point suffice, so "5." and ".5" pass while "-." does not.
  if (mantissa == 0) return 0;
  // Marks the end of the mantissa, to fall back on when no digit follows the exponent letter:
  // "2e+" has length 1 and reads as 2.
  const std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) return i;
  }
  negativeExponent = false;
  return end;
}

double leadingDouble(std::string_view text) {
  text = trimLeading(text);
  bool negativeExponent = false;
  const std::size_t length = decimalLength(text, negativeExponent);
  if (length == 0) return 0.0;
  std::string_view number = text.substr(0, length);
  const bool negative = number.front() == '-';
  // from_chars rejects a leading plus, so the sign is removed here and a minus is applied again at
  // the end.
  if (number.front() == '+' || negative) number.remove_prefix(1);
  double result = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
  static_cast<void>(end);
  // from_chars leaves result untouched when the number is out of range, so the exponent's sign
  // picks the value: "1e-999" gives 0 and "-1e999" gives minus infinity.
  if (error == std::errc::result_out_of_range) {
    result = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -result : result;
}

std::string_view trimmed(std::string_view text) {
  text = trimLeading(text);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<URL> URLFromText(const std::string& text) {
  if (text.starts_with('/')) return URL::fileURLWithPath(text);
  if (text == "~" || text.starts_with("~/")) {
    // Drops only the tilde, so "~/a" becomes the home directory followed by "/a", and "~" alone
    // the home directory itself.
    return URL::fileURLWithPath(NSHomeDirectory() + text.substr(1));
  }
  return URL::URLWithString(text);
}

}  // namespace

std::int64_t KeyValueBridges::integerValue(const std::optional<PlistValue>& value) {
  if (!value) return 0;
  if (const auto* text = value->asString()) return leadingInteger(*text);
  return value->integerValue().value_or(0);
}

double KeyValueBridges::doubleValue(const std::optional<PlistValue>& value) {
  if (!value) return 0.0;
  if (const auto* text = value->asString()) return leadingDouble(*text);
  return value->doubleValue().value_or(0.0);
}

bool KeyValueBridges::boolValue(const std::optional<PlistValue>& value) {
  if (!value) return false;
  if (const auto* text = value->asString()) {
    const std::string_view word = trimmed(*text);
    if (ascii::equalsIgnoringCase(word, "yes") || ascii::equalsIgnoringCase(word, "true"))
      return true;
    // Only the integer part counts: the text "0.5" is false here, although doubleValue reads it as
    // 0.5.
    return leadingInteger(word) != 0;
  }
  return value->boolValue().value_or(false);
}

std::optional<std::string> KeyValueBridges::stringValue(const std::optional<PlistValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* text = value->asString()) return *text;
  if (value->isNumber()) return value->description();
  return std::nullopt;
}

std::optional<Data> KeyValueBridges::dataValue(const std::optional<PlistValue>& value) {
  if (!value || !value->isData()) return std::nullopt;
  return *value->asData();
}

std::optional<URL> KeyValueBridges::URLValue(const std::optional<PlistValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* text = value->asString()) return URLFromText(*text);
  if (const auto* bytes = value->asData()) return URLFromText(bytes->toString());
  return std::nullopt;
}

PlistValue KeyValueBridges::storedFormOfURL(const URL& url) {
  return PlistValue(url.absoluteString());
}

std::optional<PlistValue::Array> KeyValueBridges::arrayValue(
    const std::optional<PlistValue>& value) {
  if (!value || !value->isArray()) return std::nullopt;
  return *value->asArray();
}

std::optional<PlistValue::Dictionary> KeyValueBridges::dictionaryValue(
    const std::optional<PlistValue>& value) {
  if (!value || !value->isDictionary()) return std::nullopt;
  return *value->asDictionary();
}

}  // namespace platform
