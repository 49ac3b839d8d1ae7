/*
 * Turns hexadecimal text into an opaque colour by scanning one number and cutting it into three
 * bytes.
 */
#include "Corvane/util/ColorExtensions.hpp"

#include <cstdint>

#include "platform/foundation/NSScanner.hpp"

namespace corvane {

platform::swiftui::Color colorFromHex(std::string_view text) {
  auto scanner = platform::NSScanner::make(text);
  scanner->setCharactersToBeSkipped(platform::NSScanner::characterSetWithCharactersInString("#"));
  // An unreadable text leaves the number at 0: black.
  const std::uint64_t number = scanner->scanHexLongLong().value_or(0);
  // For "FF8000", shift 16 gives 0xFF or 1.0, shift 8 gives 0x80 or about 0.502, and shift 0 gives
  // 0.
  auto channel = [number](int shift) {
    return static_cast<double>((number >> shift) & 0xFF) / 255.0;
  };
  return platform::swiftui::Color(platform::swiftui::Color::RGBColorSpace::sRGB, channel(16),
                                  channel(8), channel(0), 1.0);
}

}  // namespace corvane
