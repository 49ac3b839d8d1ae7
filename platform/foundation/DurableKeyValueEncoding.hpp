#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The compact form in which the store keeps its values in memory: a tag byte, then the payload
// (little-endian, as the machine holds it). One value is one run of bytes, so a table of many
// values costs a few allocations, not one or more per value; a read decodes the value again.
//
//   Tag::False, Tag::True            nothing
//   Tag::Integer, Tag::Real          8 bytes (int64, double)
//   Tag::Date                        8 bytes: a double of seconds since 2001, as dates keep them
//   Tag::String, Tag::Data           u32 length, the bytes
//   Tag::Array                       u32 count, the elements
//   Tag::Dictionary                  u32 count, each: u32 key length, key, value
//   Tag::PropertyList                u32 length, a binary property list (any other kind)
class DurableKeyValueEncoding {
 public:
  enum Tag : std::uint8_t {
    False,
    True,
    Integer,
    Real,
    Date,
    String,
    Data,
    Array,
    Dictionary,
    PropertyList
  };

  // Appends the compact form of `value` to `out`; false (out unchanged) when it cannot be held.
  static bool append(const PlistValue& value, std::string& out);
  // The value of a compact form made by append() or by the snapshot reader.
  static std::optional<PlistValue> decode(std::string_view bytes);

  static void appendU32(std::string& out, std::uint32_t value);
  static void appendU64(std::string& out, std::uint64_t value);
};

}  // namespace platform
