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
// -> Real. JSON null has no property-list form: a member whose value is null is left out of its
// dictionary, and a null element is left out of its array (so a missing key and a null one read
// alike, as absent). Of repeated keys in one object the last wins.
std::optional<platform::PlistValue::Dictionary> initWithContentsOfJSONFile(const std::string& path);

}  // namespace corvane
