#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Data.hpp"

// Hexadecimal forms of the platform's NSData (bridged to platform::Data in this stand-in).
namespace corvane {

// Bytes from pairs of hexadecimal digits, never failing. The text is taken as UTF-16 code units
// (invalid UTF-8 reads as U+FFFD); the pair at 2k, 2k+1 becomes byte k: each unit is cut to its low
// 8 bits and the two are read as strtol(base 16) does (leading white space, sign and "0x" allowed,
// reading stops at the first non-digit, no digit reads 0), keeping the low 8 bits. So "ff" -> 0xFF,
// "1z" -> 0x01, "zz" -> 0x00, "-1" -> 0xFF. A trailing odd unit is ignored.
platform::Data dataWithHexString(std::string_view text);

// Two lower-case hexadecimal digits per byte, no separator; empty data gives "".
std::string hexString(const platform::Data& data);

}  // namespace corvane
