/*
 * Maps the platform's text alignment and line-break values onto the text layer's enums with two
 * stateless switches.
 */
#include "platform/uikit/NSText.hpp"

namespace platform {

TextAlignment textAlignmentFor(NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Left:
      return TextAlignment::left;
    case NSTextAlignment::Center:
      return TextAlignment::center;
    case NSTextAlignment::Right:
      return TextAlignment::right;
    case NSTextAlignment::Justified:
      return TextAlignment::justified;
    case NSTextAlignment::Natural:
      break;
  }
  // Natural lands here, and so does an int cast to the enum that matches no case, so the result is
  // defined for every input.
  return TextAlignment::natural;
}

TextLineBreakMode textLineBreakModeFor(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::ByWordWrapping:
      return TextLineBreakMode::wordWrap;
    case NSLineBreakMode::ByCharWrapping:
      return TextLineBreakMode::charWrap;
    case NSLineBreakMode::ByClipping:
      return TextLineBreakMode::clip;
    case NSLineBreakMode::ByTruncatingHead:
      return TextLineBreakMode::truncateHead;
    case NSLineBreakMode::ByTruncatingTail:
      return TextLineBreakMode::truncateTail;
    case NSLineBreakMode::ByTruncatingMiddle:
      return TextLineBreakMode::truncateMiddle;
  }
  // Reached only by a value outside the named modes, which then wraps by words.
  return TextLineBreakMode::wordWrap;
}

}  // namespace platform
