/*
 * Writes a UIColor to a keyed coder and rebuilds it from one. The encoder stores a space number,
 * then the channels that space uses or the pattern name, and last the alpha. The decoder checks
 * the space and alpha first, then reads just the keys belonging to that space. The keys and space
 * numbers form the archive format, so both directions have to change together.
 */
#include "platform/uikit/UIColorCoding.hpp"

#include <cmath>
#include <initializer_list>

namespace platform {

namespace {

constexpr std::string_view kSpaceKey = "UIColorSpace";
constexpr std::string_view kRedKey = "UIRed";
constexpr std::string_view kGreenKey = "UIGreen";
constexpr std::string_view kBlueKey = "UIBlue";
constexpr std::string_view kWhiteKey = "UIWhite";
constexpr std::string_view kAlphaKey = "UIAlpha";
constexpr std::string_view kPatternKey = "UIPatternName";

// Archived raw values of the colour spaces (stable across versions: never renumber).
constexpr std::int64_t kRGBSpace = 1;
constexpr std::int64_t kGraySpace = 2;
constexpr std::int64_t kPatternSpace = 3;

// The component under `key`; absent when missing, of the wrong type or not finite.
std::optional<double> component(NSCoder& coder, std::string_view key) {
  // Presence is tested first, so a missing component does not pass for one stored as 0.
  if (!coder.containsValueForKey(key)) return std::nullopt;
  const double value = coder.decodeDoubleForKey(key);
  if (coder.error() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool allPresent(std::initializer_list<std::optional<double>> values) {
  for (const auto& value : values)
    if (!value) return false;
  return true;
}

}  // namespace

void UIColorCoding::encodeWithCoder(const UIColor& color, NSCoder& coder) {
  const ::platform::CGColor cg = color.CGColor();
  switch (color.colorSpace()) {
    case CGColorSpace::ExtendedSRGB:
      coder.encodeInt64(kRGBSpace, kSpaceKey);
      coder.encodeDouble(cg.values.at(0), kRedKey);
      coder.encodeDouble(cg.values.at(1), kGreenKey);
      coder.encodeDouble(cg.values.at(2), kBlueKey);
      break;
    case CGColorSpace::ExtendedGray:
      coder.encodeInt64(kGraySpace, kSpaceKey);
      coder.encodeDouble(cg.values.at(0), kWhiteKey);
      break;
    case CGColorSpace::Pattern:
      coder.encodeInt64(kPatternSpace, kSpaceKey);
      coder.encodeObject(PlistValue(cg.patternName), kPatternKey);
      break;
  }
  // Written outside the switch because the decoder requires alpha whatever the space.
  coder.encodeDouble(color.alpha(), kAlphaKey);
}

std::optional<UIColor> UIColorCoding::initWithCoder(NSCoder& coder) {
  // An archive written from no colour has no colour space: that reads as no colour.
  if (!coder.containsValueForKey(kSpaceKey)) return std::nullopt;
  const std::int64_t space = coder.decodeInt64ForKey(kSpaceKey);
  const auto alpha = component(coder, kAlphaKey);
  // Leaves an error on the coder, which sets a damaged colour apart from the plain empty result
  // for no colour.
  auto damaged = [&coder]() -> std::optional<UIColor> {
    coder.failWithError({NSCoderErrorCode::ReadCorrupt, "the colour is damaged"});
    return std::nullopt;
  };
  // An error already on the coder is refused here too, before the space number is used.
  if (coder.error() || !alpha) return damaged();
  if (space == kRGBSpace) {
    // The optionals are dereferenced only after allPresent has seen all three.
    const auto red = component(coder, kRedKey);
    const auto green = component(coder, kGreenKey);
    const auto blue = component(coder, kBlueKey);
    if (!allPresent({red, green, blue})) return damaged();
    return UIColor::colorWithRed(*red, *green, *blue, *alpha);
  }
  if (space == kGraySpace) {
    const auto white = component(coder, kWhiteKey);
    if (!white) return damaged();
    return UIColor::colorWithWhite(*white, *alpha);
  }
  if (space == kPatternSpace) {
    auto pattern = coder.decodeStringForKey(kPatternKey);
    if (!pattern) return damaged();
    return UIColor::colorWithPatternNamed(std::move(*pattern), *alpha);
  }
  // A space number other than 1, 2 or 3 ends here: 4 is refused even with a valid alpha.
  return damaged();
}

}  // namespace platform
