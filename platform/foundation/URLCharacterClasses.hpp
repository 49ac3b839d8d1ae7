#pragma once

#include <string_view>

#include "platform/foundation/CharacterClasses.hpp"

// The character classes of address texts (RFC 3986), shared by URL and URLComponents. They test
// bytes of UTF-8: anything of 0x80 and above is in no class and must be percent-encoded.
namespace platform::urlchars {

// ALPHA / DIGIT / "-" / "." / "_" / "~".
constexpr bool isUnreserved(unsigned char c) {
  return ascii::isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// "!" / "$" / "&" / "'" / "(" / ")" / "*" / "+" / "," / ";" / "=".
constexpr bool isSubDelimiter(unsigned char c) {
  return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// What may appear anywhere in an address text: unreserved, reserved, and '%' for escapes.
constexpr bool isAddressCharacter(unsigned char c) {
  return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '/' || c == '?' || c == '#' ||
         c == '[' || c == ']' || c == '@' || c == '%';
}

// What a path keeps unencoded: its segments' characters and the '/' between them.
constexpr bool isPathCharacter(unsigned char c) {
  return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}

// What a query or a fragment keeps unencoded.
constexpr bool isQueryCharacter(unsigned char c) { return isPathCharacter(c) || c == '?'; }

// What a query item's name or value keeps unencoded: no character that separates items or pairs.
constexpr bool isQueryComponentCharacter(unsigned char c) {
  return isUnreserved(c) ||
         std::string_view("!$'()*,;:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

// What a registered host name keeps unencoded.
constexpr bool isHostCharacter(unsigned char c) { return isUnreserved(c) || isSubDelimiter(c); }

// A scheme: a letter, then letters, digits, "+", "-" or ".".
constexpr bool isValidScheme(std::string_view scheme) {
  if (scheme.empty() || !ascii::isAlpha(static_cast<unsigned char>(scheme[0]))) return false;
  for (const char c : scheme) {
    if (!ascii::isAlphaNumeric(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

// True when every character of `text` passes `allowed` or belongs to a well-formed "%XX" escape.
template <typename Allowed>
constexpr bool isPercentEncoded(std::string_view text, Allowed allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size() || !ascii::isHexDigit(static_cast<unsigned char>(text[i + 1])) ||
          !ascii::isHexDigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
    } else if (!allowed(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform::urlchars
