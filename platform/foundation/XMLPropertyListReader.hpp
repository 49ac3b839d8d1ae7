#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// Reads the XML property-list format: a <plist> element holding one value, written as <dict>
// (alternating <key> and value elements), <array>, <string>, <integer>, <real>, <true/>, <false/>,
// <date> (YYYY-MM-DDTHH:MM:SSZ, UTC) and <data> (Base64).
//
// The input comes from outside (Info.plist, strings tables, foreign preference files), so the
// reader is strict and bounded:
//  - a streaming parser underneath (expat): no recursion, memory linear in the input;
//  - UTF-8 or UTF-16 in either byte order, with or without a byte-order mark; text must be
//    well-formed in its encoding, so every key and string read is well-formed UTF-8;
//  - a document type naming an external definition is allowed and never fetched; an internal
//    subset, entity declarations and references to undeclared entities are refused;
//  - every scalar must be of its kind: an integer is decimal (leading zeros are decimal) or 0x
//    hexadecimal within -2^63 .. 2^64-1; a real is a decimal number, inf or nan; a date is a real
//    calendar date and time; data is Base64; nothing else is read as a guess;
//  - structure is checked: a key only inside a dictionary and always followed by its value, no
//    value without a key in a dictionary, no element inside a scalar, no text between elements,
//    one value in <plist>; containers nest at most `maxDepth` deep.
// Any fault gives absent, with `error` naming what was wrong (and the line) when given.
class XMLPropertyListReader {
 public:
  static std::optional<PlistValue> read(const Data& bytes,
                                        int maxDepth = PlistValue::kMaxNestingDepth,
                                        std::string* error = nullptr);
};

}  // namespace platform
