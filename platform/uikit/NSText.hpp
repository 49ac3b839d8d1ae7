#pragma once

#include "platform/quartz/TextLayout.hpp"

namespace platform {

// Horizontal alignment of text (raw values as the platform's on the phone).
enum class NSTextAlignment : int {
  Left = 0,
  Center = 1,
  Right = 2,
  Justified = 3,
  Natural = 4,
};

// Where a line of text breaks and how text that does not fit is cut (raw values as the
// platform's).
enum class NSLineBreakMode : int {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

// The text layer's alignment and line-break mode for the platform's values.
TextAlignment textAlignmentFor(NSTextAlignment alignment);
TextLineBreakMode textLineBreakModeFor(NSLineBreakMode mode);

}  // namespace platform
