#pragma once

#include <cstdint>
#include <string_view>

#include "platform/uikit/UIColor.hpp"

// Colour helpers the library adds to UIColor. None fails: a colour that cannot be read in the
// view an operation needs comes back unchanged.
namespace corvane {

// Red, green and blue each raised by 0.2, capped at 1.0, alpha kept; `color` itself when its
// red-green-blue view is unavailable.
platform::UIColor lighterColorForColor(const platform::UIColor& color);

// Red, green and blue each lowered by 0.2, floored at 0.0, alpha kept; `color` itself when its
// red-green-blue view is unavailable.
platform::UIColor darkerColorForColor(const platform::UIColor& color);

// 1 − each component of the first available view (RGB, then HSB, then white), alpha kept;
// `color` itself when no view is available.
platform::UIColor inverseColor(const platform::UIColor& color);

// The opaque RGB colour red/255, green/255, blue/255 (not clamped).
platform::UIColor RGB(double red, double green, double blue);

// The opaque RGB colour of a six-digit hexadecimal text ("#FF8000", "ff8000", white space and
// line breaks around it allowed). Any other length gives grayColor; digits that cannot be read
// count as 0 (a text that starts with a non-digit gives black). Never absent.
platform::UIColor fromHex(std::string_view text);

// The 24-bit colour number 0xRRGGBB of the first three core-graphics components, each rounded
// from ×255 in single precision (halves away from zero). Alpha is ignored and nothing is
// clamped; 0 when the colour has fewer than three components (a grayscale or pattern colour).
std::int64_t toHex(const platform::UIColor& color);

}  // namespace corvane
