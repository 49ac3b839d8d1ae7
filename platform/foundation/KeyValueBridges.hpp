#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

// How the key-value stores read a stored value as a typed result, the way the platform's stores
// bridge their values. Each takes the stored value, absent for a missing key.
class KeyValueBridges {
 public:
  // A number as an integer (a real truncated toward zero, a boolean 1/0); a string's leading
  // decimal integer ("12" -> 12, " -7 apples" -> -7, "3.9" -> 3, saturating); else 0.
  static std::int64_t integerValue(const std::optional<PlistValue>& value);
  // A number as a double; a string's leading decimal number ("2.5e3" -> 2500); else 0.0.
  static double doubleValue(const std::optional<PlistValue>& value);
  // A number that is not zero; a string "yes" or "true" (any case) or one whose leading integer is
  // not zero ("1"); else false.
  static bool boolValue(const std::optional<PlistValue>& value);
  // A string unchanged, a number in its decimal text (a boolean "1"/"0"); else absent.
  static std::optional<std::string> stringValue(const std::optional<PlistValue>& value);
  // Bytes only; absent for anything else.
  static std::optional<Data> dataValue(const std::optional<PlistValue>& value);
  // The stored array or dictionary; absent for anything else.
  static std::optional<PlistValue::Array> arrayValue(const std::optional<PlistValue>& value);
  static std::optional<PlistValue::Dictionary> dictionaryValue(
      const std::optional<PlistValue>& value);
  // An address read back from its stored text (a string, or bytes holding the text): an absolute
  // path or "~/..." (the home directory) gives a file address; else the text must be a valid
  // address. Absent otherwise.
  static std::optional<URL> URLValue(const std::optional<PlistValue>& value);
  // The text under which a store keeps an address: its absolute text.
  static PlistValue storedFormOfURL(const URL& url);
};

}  // namespace platform
