/*
 * Builds typed reads on the virtual decodeObjectOfClasses and keeps the first recorded error.
 */
#include "platform/foundation/NSCoder.hpp"

namespace platform {

std::optional<std::string> NSCoder::decodeStringForKey(std::string_view key) {
  auto object = decodeObjectOfClass(NSStringClassName, key);
  if (!object) return std::nullopt;
  // The dereference relies on the class filter above admitting only strings.
  return *object->asString();
}

std::optional<PlistValue> NSCoder::decodePropertyListForKey(std::string_view key) {
  // Contained values are checked against this list too, so dropping a class also rejects
  // containers holding it.
  return decodeObjectOfClasses({NSStringClassName, NSNumberClassName, NSDataClassName,
                                NSDateClassName, NSArrayClassName, NSDictionaryClassName},
                               key);
}

void NSCoder::failWithError(NSCoderError error) {
  if (!error_) error_ = std::move(error);
}

}  // namespace platform
