#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"

namespace platform {

// Parses a strings table: `"key" = "value";` pairs (a lone `"key";` maps the key to itself) with
// C-style escapes (\n \t \" \\ \Uxxxx, where two \U escapes forming a surrogate pair give one
// character and a lone surrogate gives U+FFFD) and /* */ or // comments, in UTF-8 or UTF-16 with a
// byte-order mark; or a property-list dictionary of strings (binary, or XML in UTF-8 or UTF-16).
// Absent when the text is malformed or not well-formed in its encoding.
std::optional<std::map<std::string, std::string>> parseStringsTable(const Data& bytes);

}  // namespace platform
