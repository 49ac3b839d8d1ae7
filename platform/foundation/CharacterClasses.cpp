/*
 * Case mapping rewrites a copy byte by byte, so the length stays the same; the white-space test
 * asks ICU only about scalars that plain comparisons leave open.
 */
#include "platform/foundation/CharacterClasses.hpp"

#include <unicode/uchar.h>

namespace platform {

namespace ascii {

std::string lowercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toLower(c);
  return out;
}

std::string uppercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toUpper(c);
  return out;
}

}  // namespace ascii

bool isWhitespaceOrNewline(char32_t scalar) {
  if (scalar == ' ' || (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) return true;
  // U+00A0 (no-break space) is the first separator after U+0020, so nothing below it needs a
  // lookup.
  if (scalar < 0xA0 || scalar > 0x10FFFF) return false;
  const auto category = u_charType(static_cast<UChar32>(scalar));
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

}  // namespace platform
