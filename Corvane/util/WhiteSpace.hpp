#pragma once

#include <string_view>

// The platform's white-space-and-newline set (CharacterSet.whitespacesAndNewlines) as the text
// utilities use it: Unicode general category Z, U+0009...U+000D and U+0085.
namespace corvane {

bool isWhitespaceOrNewline(char32_t scalar);

// `utf8` without the white-space and newline scalars at either end; inner ones stay. An
// ill-formed sequence counts as U+FFFD, which is not white space.
std::string_view trimmingWhitespaceAndNewlines(std::string_view utf8);

}  // namespace corvane
