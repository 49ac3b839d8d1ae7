#include "Corvane/util/UIColorExtensions.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/foundation/NSScanner.hpp"

namespace corvane {

using platform::UIColor;

namespace {

constexpr double kStep = 0.2;

// The 8-bit channel at `shift` of a 24-bit colour number, on the 0...1 scale.
double channel(std::uint64_t number, int shift) {
  return static_cast<double>((number >> shift) & 0xFF) / 255.0;
}

// The text with white space and line breaks trimmed from both ends, upper-cased (full Unicode
// case mapping, as the platform's uppercased()), and with one leading "#" removed.
icu::UnicodeString normalisedHexText(std::string_view text) {
  // ICU lengths are 32-bit; a text that long cannot be a six-character colour anyway.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return icu::UnicodeString();
  const auto isSpace = platform::NSScanner::whitespaceAndNewlineCharacterSet();
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::int32_t start = 0;
  while (start < unicode.length() && isSpace(static_cast<char32_t>(unicode.char32At(start)))) {
    start = unicode.moveIndex32(start, 1);
  }
  std::int32_t end = unicode.length();
  while (end > start) {
    const std::int32_t previous = unicode.moveIndex32(end, -1);
    if (!isSpace(static_cast<char32_t>(unicode.char32At(previous)))) break;
    end = previous;
  }
  icu::UnicodeString trimmed(unicode, start, end - start);
  trimmed.toUpper(icu::Locale::getRoot());
  if (trimmed.startsWith(icu::UnicodeString(u'#'))) trimmed.remove(0, 1);
  return trimmed;
}

// The number of characters (extended grapheme clusters) in `text`.
std::size_t characterCount(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return static_cast<std::size_t>(text.countChar32());
  breaks->setText(text);
  std::size_t count = 0;
  breaks->first();
  while (breaks->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

}  // namespace

UIColor lighterColorForColor(const UIColor& color) {
  const auto rgba = color.getRed();
  if (!rgba) return color;
  return UIColor::colorWithRed(std::min(rgba->red + kStep, 1.0), std::min(rgba->green + kStep, 1.0),
                               std::min(rgba->blue + kStep, 1.0), rgba->alpha);
}

UIColor darkerColorForColor(const UIColor& color) {
  const auto rgba = color.getRed();
  if (!rgba) return color;
  return UIColor::colorWithRed(std::max(rgba->red - kStep, 0.0), std::max(rgba->green - kStep, 0.0),
                               std::max(rgba->blue - kStep, 0.0), rgba->alpha);
}

UIColor inverseColor(const UIColor& color) {
  if (const auto rgba = color.getRed()) {
    return UIColor::colorWithRed(1.0 - rgba->red, 1.0 - rgba->green, 1.0 - rgba->blue, rgba->alpha);
  }
  if (const auto hsba = color.getHue()) {
    return UIColor::colorWithHue(1.0 - hsba->hue, 1.0 - hsba->saturation, 1.0 - hsba->brightness,
                                 hsba->alpha);
  }
  if (const auto white = color.getWhite()) {
    return UIColor::colorWithWhite(1.0 - white->white, white->alpha);
  }
  return color;
}

UIColor RGB(double red, double green, double blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

UIColor fromHex(std::string_view text) {
  const icu::UnicodeString normalised = normalisedHexText(text);
  // Six characters take at least six UTF-16 units; skip the break iterator for shorter texts.
  if (normalised.length() < 6 || characterCount(normalised) != 6) return UIColor::grayColor();
  std::string hex;
  normalised.toUTF8String(hex);
  // Whether the scan succeeded does not matter: an unreadable text leaves the number at 0.
  const std::uint64_t number = platform::NSScanner::make(hex)->scanHexLongLong().value_or(0);
  return UIColor::colorWithRed(channel(number, 16), channel(number, 8), channel(number, 0), 1.0);
}

std::int64_t toHex(const UIColor& color) {
  const auto components = color.CGColor().components();
  if (!components || components->size() < 3) return 0;
  auto rounded = [](double component) -> std::int64_t {
    // Keep finite values inside float's range: converting a larger double to float is undefined.
    const float single = static_cast<float>(
        std::isfinite(component) ? std::clamp(component, -double(FLT_MAX), double(FLT_MAX))
                                 : component);
    return std::lroundf(single * 255.0f);
  };
  const std::int64_t red = rounded((*components)[0]);
  const std::int64_t green = rounded((*components)[1]);
  const std::int64_t blue = rounded((*components)[2]);
  return (red << 16) | (green << 8) | blue;
}

}  // namespace corvane
