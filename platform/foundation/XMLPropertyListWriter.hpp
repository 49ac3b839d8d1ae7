#pragma once

#include <optional>
#include <string>

#include "platform/foundation/PlistValue.hpp"

namespace platform {

// Writes the XML property-list format in UTF-8, in the layout the platform's tools use (a tab per
// level), so that XMLPropertyListReader and other common readers read back the same value:
//  - integers in decimal over the whole signed and unsigned range;
//  - reals in their shortest exact form ("-0.0", "nan", "inf" included);
//  - dates in whole seconds (rounded down) of any year the binary form can reach in practice;
//  - text escaped for XML (a carriage return as a character reference, which XML keeps), and
//    refused when XML 1.0 cannot carry it: NUL and the other control characters but tab, line
//    feed and carriage return, U+FFFE, U+FFFF, or bytes that are not well-formed UTF-8;
//  - a null left out of its array or dictionary.
// A value it cannot write gives absent, with `error` naming why when given; never a cut text.
class XMLPropertyListWriter {
 public:
  static std::optional<std::string> write(const PlistValue& value,
                                          int maxDepth = PlistValue::kMaxNestingDepth,
                                          std::string* error = nullptr);
};

}  // namespace platform
