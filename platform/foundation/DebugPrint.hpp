#pragma once

#include <string>
#include <string_view>

namespace platform {

// The platform's debug form of a text: enclosed in double quotes, with \\ \" \' \t \n \r \0
// escaped and other ASCII control characters written as \u{HEX} with two upper-case digits
// ("\u{01}", "\u{7F}"); everything else unchanged. Unlike the platform, which prints them raw,
// the C1 controls U+0080..U+009F are escaped the same way ("\u{9B}"), so that a console line
// cannot carry a terminal control sequence.
std::string debugDescription(std::string_view text);

// Writes debugDescription(text) and a line feed to standard output, as one write.
void debugPrint(std::string_view text);

// The platform's text form of a double: the shortest decimal that reads back as the same value,
// whole numbers with a trailing ".0" (1700000000.0), exponent form outside [1e-4, 2^53]
// ("1e-05", "1e+16"), and "nan", "inf", "-inf".
std::string doubleDescription(double value);

}  // namespace platform
