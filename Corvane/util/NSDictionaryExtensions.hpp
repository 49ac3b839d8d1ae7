#pragma once

#include <optional>
#include <string>

#include "platform/foundation/PlistValue.hpp"

// Reading dictionaries the library adds to NSDictionary.
namespace corvane {

// NSDictionary.initWithContentsOfJSONFile: the JSON object in the file at `path` as a dictionary.
// Absent when no file exists there, it is not a regular file (a directory, a pipe or a device
// is not read), it cannot be read, it is not JSON (UTF-8, with or without a
// byte-order mark), it nests arrays and objects deeper than 512 levels, or its top-level value
// is not an object.
//
// JSON values map to property-list values: object -> Dictionary, array -> Array, string ->
// String, true/false -> Boolean, an integer that fits 64 signed bits -> Integer, any other number
// -> Real, null -> PlistValue::null() (kept in place: a null member is present, a null element
// keeps the positions of those after it). Property lists have no null, so the key-value stores
// refuse a value that still holds one. Of repeated keys in one object the last wins.
std::optional<platform::PlistValue::Dictionary> initWithContentsOfJSONFile(const std::string& path);

}  // namespace corvane
