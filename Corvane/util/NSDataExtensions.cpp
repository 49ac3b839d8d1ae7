#include "Corvane/util/NSDataExtensions.hpp"

#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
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
  const auto units = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  const std::int32_t pairs = units.length() / 2;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(pairs));
  for (std::int32_t k = 0; k < pairs; ++k) {
    bytes.push_back(byteFromUnits(units.charAt(2 * k), units.charAt(2 * k + 1)));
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
