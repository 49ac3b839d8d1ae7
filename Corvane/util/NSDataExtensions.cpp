#include "Corvane/util/NSDataExtensions.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace corvane {

namespace {

// One byte from two UTF-16 code units, read exactly as strtol reads the C string they make.
std::uint8_t byteFromUnits(char16_t high, char16_t low) {
  const char digits[3] = {static_cast<char>(high & 0xFF), static_cast<char>(low & 0xFF), '\0'};
  return static_cast<std::uint8_t>(std::strtol(digits, nullptr, 16) & 0xFF);
}

}  // namespace

platform::Data dataWithHexString(std::string_view text) {
  // The UTF-16 code units are produced while the UTF-8 is read, so no converted copy is held and
  // texts of any length are taken whole.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  std::optional<char16_t> pending;  // the first unit of a pair not yet complete
  const auto take = [&](char16_t unit) {
    if (!pending) {
      pending = unit;
      return;
    }
    bytes.push_back(byteFromUnits(*pending, unit));
    pending.reset();
  };
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 scalar;
    U8_NEXT(data, i, length, scalar);
    if (scalar < 0) scalar = 0xFFFD;  // an ill-formed sequence reads as one replacement unit
    if (U16_LENGTH(scalar) == 1) {
      take(static_cast<char16_t>(scalar));
    } else {
      take(U16_LEAD(scalar));
      take(U16_TRAIL(scalar));
    }
  }
  return platform::Data(std::move(bytes));
}

std::string hexString(const platform::Data& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(data.length() * 2);
  for (const std::uint8_t byte : data) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace corvane
