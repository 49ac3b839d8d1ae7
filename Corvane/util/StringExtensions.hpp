#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Data.hpp"

// Operations added to the platform's string type (a UTF-8 std::string; the receiver is `text`).
// A character is an extended grapheme cluster, a scalar a Unicode code point. Every operation is
// a pure function of its arguments and may run on any thread at the same time as any other.
namespace corvane {

// Similarity of `text` and `other` from their edit distance over characters:
// 1 - d / max(m, n), with m and n their character counts and d their Levenshtein distance (unit
// costs; canonically equivalent characters are equal). With `ignoreCase` both are first replaced
// by their default (locale-independent) lower-case forms; then, with
// `trimWhiteSpacesAndNewLines`, white-space and newline scalars (category Z, U+0009...U+000D,
// U+0085) are removed from both ends of each. 1.0 for texts equal after that, 0.0 when d equals
// the longer length, NaN when both are empty after that. Ill-formed UTF-8 counts as U+FFFD.
double levenshteinDistanceScore(std::string_view text, std::string_view other, bool ignoreCase,
                                bool trimWhiteSpacesAndNewLines);

// `text` percent-encoded for a URL path: ASCII letters, digits and ! $ ' ( ) * + , - . / : = @ _ ~
// stay, every other byte of the UTF-8 form (ampersands included) becomes '%' and two upper-case
// hexadecimal digits. Absent when `text` is not well-formed UTF-8.
std::optional<std::string> urlEncoded(std::string_view text);

// The UTF-8 bytes of `text` in standard, padded Base64 without line breaks. Absent when `text` is
// not well-formed UTF-8.
std::optional<std::string> base64Encoded(std::string_view text);

// `text` decoded as Base64, skipping every character outside the Base64 alphabet and '=', then
// read as UTF-8. Absent when what remains is not valid padded Base64 or the bytes are not UTF-8.
std::optional<std::string> base64Decoded(std::string_view text);

// The bytes spelled in hexadecimal by `text`: convertHex over its scalars from the start.
platform::Data hexData(std::string_view text);

// `appendTo` followed by the bytes decoded from `scalars`, starting at position `i`: pairs of
// scalars read as one unsigned 8-bit number in radix 16 (an optional leading '+' or '-', so "+f"
// is 0x0F and "-0" is 0x00). White space and newlines are skipped where a pair would begin; the
// decoding stops, keeping what it has, at a lone last scalar or at the first pair that does not
// read. A position at or past the end adds nothing.
std::vector<std::uint8_t> convertHex(std::u32string_view scalars, std::size_t i,
                                     std::vector<std::uint8_t> appendTo);

}  // namespace corvane
