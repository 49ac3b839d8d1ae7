/*
 * Turns a whole snapshot file into a value tree and back under one depth bound, walking each
 * parsed tree's text before handing it out.
 */
#include "platform/foundation/DurableKeyValueSnapshot.hpp"

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/UTF8.hpp"

namespace platform {

std::optional<PlistValue> DurableKeyValueSnapshot::decode(const Data& bytes) {
  auto parsed = PlistValue::fromPlistBytes(bytes, kFileDepth);
  // The root's kind is not checked: an array or a lone string passes too, so a caller that needs a
  // dictionary must test for one.
  if (parsed && !holdsOnlyWritableText(*parsed)) return std::nullopt;
  return parsed;
}

std::optional<Data> DurableKeyValueSnapshot::encode(const PlistValue::Dictionary& state) {
  return BinaryPropertyList::encode(PlistValue(state), kFileDepth);
}

bool DurableKeyValueSnapshot::holdsOnlyWritableText(const PlistValue& value) {
  if (const auto* text = value.asString()) return utf8::isValid(*text);
  if (const auto* array = value.asArray()) {
    for (const auto& element : *array) {
      if (!holdsOnlyWritableText(element)) return false;
    }
  }
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, element] : *dictionary) {
      if (!utf8::isValid(key) || !holdsOnlyWritableText(element)) return false;
    }
  }
  // Valid strings have already returned; numbers, empty containers and containers whose elements
  // all passed end here.
  return true;
}

}  // namespace platform
