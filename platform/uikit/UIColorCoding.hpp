#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIColor.hpp"

namespace platform {

// UIColor's secure coding, kept beside the colour type: the colour space and exactly the
// components the colour was made with, so every view (RGB, HSB, white) and the space read back
// equal. NSSecureCodingTraits<UIColor> below lets coders write and read colours as objects.
struct UIColorCoding {
  static constexpr std::string_view kClassName = "UIColor";

  // Writes the colour's space, channel values, alpha and pattern name under the coder's scope.
  static void encodeWithCoder(const UIColor& color, NSCoder& coder);
  // Reads what encodeWithCoder wrote; absent when the scope holds no colour (no colour-space key),
  // an unknown space, a missing or non-finite component, or a value of the wrong type.
  static std::optional<UIColor> initWithCoder(NSCoder& coder);
};

template <>
struct NSSecureCodingTraits<UIColor> {
  static constexpr std::string_view className() { return UIColorCoding::kClassName; }
  static void encode(const UIColor& color, NSCoder& coder) {
    UIColorCoding::encodeWithCoder(color, coder);
  }
  static std::optional<UIColor> decode(NSCoder& coder) {
    return UIColorCoding::initWithCoder(coder);
  }
};

}  // namespace platform
