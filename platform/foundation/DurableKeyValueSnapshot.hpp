#pragma once

#include <optional>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// What the store's files can hold, and the snapshot's encoding: a binary property list of one
// dictionary (an XML one put in its place is read too).
class DurableKeyValueSnapshot {
 public:
  // A journal record holds [key, value]: one level above the deepest value a setter accepts. The
  // snapshot's dictionary is one level above its values too. Reading uses the same bound.
  static constexpr int kFileDepth = PlistValue::kMaxNestingDepth + 1;

  // The snapshot's value; absent when the bytes are no property list, nest too deep or hold text
  // that could never be written back (not well-formed UTF-8).
  static std::optional<PlistValue> decode(const Data& bytes);
  // The bytes of a snapshot of `state`; absent when it holds what the files cannot.
  static std::optional<Data> encode(const PlistValue::Dictionary& state);
  // Whether every text in `value`, keys included, is well-formed UTF-8: what the writers require.
  static bool holdsOnlyWritableText(const PlistValue& value);
};

}  // namespace platform
