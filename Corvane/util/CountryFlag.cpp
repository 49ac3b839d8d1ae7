#include "Corvane/util/CountryFlag.hpp"

#include <unicode/utf8.h>

namespace corvane {
namespace {

constexpr char32_t kRegionalIndicatorShift = 0x1F1A5;  // 'A' + shift = U+1F1E6
constexpr char32_t kLastScalar = 0x10FFFF;

}  // namespace

std::string flag(std::string_view country) {
  std::string out;
  out.reserve(country.size() * 4);
  for (std::size_t i = 0; i < country.size();) {
    UChar32 c;
    U8_NEXT(country.data(), i, country.size(), c);
    if (c < 0) continue;  // U+FFFD shifted is past the last scalar: skipped either way
    const char32_t shifted = static_cast<char32_t>(c) + kRegionalIndicatorShift;
    if (shifted > kLastScalar) continue;
    char buffer[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, shifted);
    out.append(buffer, length);
  }
  return out;
}

}  // namespace corvane
