#pragma once

#include <optional>
#include <string>
#include <string_view>

// Character classes the platform tests characters against, each defined once.
//
// The ASCII classes are fixed: unlike <cctype>, they never depend on the C locale, so a parser
// reads the same text the same way in every process. Bytes of 0x80 and above belong to none.
namespace platform {

namespace ascii {

constexpr bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool isUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAlpha(char32_t c) { return isUpper(c) || isLower(c); }
constexpr bool isAlphaNumeric(char32_t c) { return isAlpha(c) || isDigit(c); }
// The C locale's white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isSpace(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of a hexadecimal digit (either case); absent for anything else.
constexpr std::optional<int> hexDigitValue(char32_t c) {
  if (isDigit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return std::nullopt;
}
constexpr bool isHexDigit(char32_t c) { return hexDigitValue(c).has_value(); }

constexpr char toLower(char c) {
  return isUpper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char toUpper(char c) {
  return isLower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when `a` and `b` hold the same bytes but for the case of ASCII letters (field names,
// schemes); every byte counts, a NUL too.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLower(a[i]) != toLower(b[i])) return false;
  }
  return true;
}

// `text` with its ASCII letters lowered (or raised); every other byte kept.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

}  // namespace ascii

// The platform's whitespaceAndNewlineCharacterSet: Unicode's general category Z (space, line and
// paragraph separators, from ICU's character data), U+0009...U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t scalar);

}  // namespace platform
