/*
 * Classifies white-space scalars and trims them from both ends of a UTF-8 text. Trimming copies
 * nothing: the result is a view into the caller's bytes, valid only as long as they are.
 */
#include "Corvane/util/WhiteSpace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstdint>

namespace corvane {

bool isWhitespaceOrNewline(char32_t scalar) {
  if (scalar == ' ' || (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) return true;
  // The lookup starts at U+00A0, the first separator above the space; other lower scalars need no
  // table.
  if (scalar < 0xA0) return false;
  const std::int8_t category = u_charType(static_cast<UChar32>(scalar));
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmingWhitespaceAndNewlines(std::string_view utf8) {
  // ICU's decoding steps count in 32 bits; no text that long is trimmed.
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return utf8;
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(utf8.data(), next, length, c);
    if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c;
    // `start` bounds the backward step, so it never re-enters the trimmed prefix. For text that is
    // all white space, `start` equals `length` and the view is empty.
    U8_PREV(utf8.data(), start, previous, c);
    if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace corvane
