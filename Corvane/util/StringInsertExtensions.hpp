#pragma once

#include <string>
#include <string_view>

// A separator inserted into a UTF-8 text after every n characters, a character being a grapheme
// cluster (ICU's character break rules: "e" with a combining accent, a flag, a family emoji each
// count as one). A step of 0 or below leaves the text as it is.
namespace corvane {

// Inserts `separator` before the characters at offsets step, 2*step, ... of `text`; never at the
// start or the end: "1234567" with "-" and 3 becomes "123-456-7", "123456" becomes "123-456".
void insert(std::string& text, std::string_view separator, long step);

// A copy of `text` with the separator inserted as insert() does.
std::string inserting(const std::string& text, std::string_view separator, long step);

}  // namespace corvane
