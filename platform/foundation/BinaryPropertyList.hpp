#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The binary property-list format ("bplist00"): a header, the objects, a table of their offsets
// and a 32-byte trailer. Containers refer to their members by index into the offset table with
// 1 to 8 byte references; dates are 64-bit doubles of seconds since 1 January 2001; text is ASCII
// or UTF-16 (big-endian); keyed archives add UIDs.
//
// Reading is in two steps, both linear in the input and never recursive:
//  - parse() checks the whole structure once (header, trailer, every offset, every object's
//    extent, every reference naming an existing object, dictionary keys being strings) and keeps
//    a compact table of the objects over the bytes; every later access is then in bounds.
//  - toValue() builds a PlistValue tree from one object, bounded in depth and in what the tree
//    may cost in memory (objects shared through references are counted once per use), so that a
//    small file cannot expand without bound. The default budget is proportional to the input, and
//    a file without shared objects always fits it.
// Malformed input of any kind gives an error, never an abort.
//
// Writing (encode) gives the smallest references and offsets that fit, shares no objects, and
// writes text as ASCII when it can and as UTF-16 otherwise; the result reads back in the
// platform's own tools and in other common readers.
class BinaryPropertyList {
 public:
  enum class Kind : std::uint8_t {
    Boolean,
    Integer,          // within 64 signed bits
    UnsignedInteger,  // from 2^63 to 2^64-1 (a 16-byte integer)
    Real,
    Date,
    Data,
    String,
    UID,
    Array,
    Dictionary
  };

  struct Limits {
    // Longest chain of nested containers in a tree built by toValue (the top object is level 1).
    int maxDepth = 512;
    // What the built tree may cost (about 64 per object plus text and byte payloads); 0 means
    // 16 MiB plus 64 per byte of input.
    std::uint64_t maxTreeCost = 0;
  };

  // Checks `bytes` and keeps them; absent, with `error` set when given, when they are not a
  // well-formed binary property list.
  static std::optional<BinaryPropertyList> parse(Data bytes, std::string* error = nullptr);
  static bool looksBinary(const Data& bytes);

  std::uint64_t objectCount() const { return objects_.size(); }
  std::uint64_t topObject() const { return top_; }

  // Accessors by object index (below objectCount()); each reads the kind it names and gives a
  // neutral value (false, 0, empty) for an object of another kind.
  Kind kind(std::uint64_t object) const { return objects_[object].kind; }
  bool booleanValue(std::uint64_t object) const;
  std::int64_t integerValue(std::uint64_t object) const;
  std::uint64_t unsignedIntegerValue(std::uint64_t object) const;
  // A real, or a date's seconds since 2001.
  double realValue(std::uint64_t object) const;
  std::uint64_t uidValue(std::uint64_t object) const;
  // A string as UTF-8 (ASCII bytes above 0x7F are read as Latin-1, so distinct texts stay
  // distinct); absent when the object is not a string or its UTF-16 is not well formed.
  std::optional<std::string> stringValue(std::uint64_t object) const;
  // True when the object is a string equal to `text`.
  bool stringEquals(std::uint64_t object, std::string_view text) const;
  // A data object's bytes.
  std::string_view dataValue(std::uint64_t object) const;
  // Members of an array, pairs of a dictionary; 0 otherwise.
  std::uint64_t count(std::uint64_t object) const;
  // The i-th member of an array, or the i-th key or value of a dictionary (i below count()).
  std::uint64_t element(std::uint64_t object, std::uint64_t i) const;
  std::uint64_t keyAt(std::uint64_t object, std::uint64_t i) const;
  std::uint64_t valueAt(std::uint64_t object, std::uint64_t i) const;
  // The value of a dictionary under the string key `key` (the first such pair).
  std::optional<std::uint64_t> valueForKey(std::uint64_t object, std::string_view key) const;

  // The tree of the top object. Absent, with `error` set when given, when it holds a UID, text
  // that is not well formed, or goes past `limits`.
  std::optional<PlistValue> toValue(const Limits& limits, std::string* error = nullptr) const {
    return toValue(top_, limits, error);
  }
  std::optional<PlistValue> toValue(std::uint64_t object, const Limits& limits,
                                    std::string* error = nullptr) const;

  // The bytes of `value`; absent when it holds what a property list cannot (text that is not
  // well-formed UTF-8, a kind the format lacks) or nests deeper than `maxDepth` containers.
  static std::optional<Data> encode(const PlistValue& value, int maxDepth = 512);

  // Builds a file object by object, for writers that need UIDs or shared objects (keyed
  // archives). Members are referred to by the index add() returned.
  class Writer {
   public:
    std::uint64_t addBoolean(bool value);
    std::uint64_t addInteger(std::int64_t value);
    // 2^63 and above are written in 16 bytes, as the format holds them.
    std::uint64_t addUnsignedInteger(std::uint64_t value);
    std::uint64_t addReal(double value);
    std::uint64_t addUID(std::uint64_t value);
    // False when `text` is not well-formed UTF-8 (nothing is added).
    std::optional<std::uint64_t> addString(std::string_view text);
    std::uint64_t addData(std::string_view bytes);
    std::uint64_t addArray(const std::vector<std::uint64_t>& members);
    std::uint64_t addDictionary(const std::vector<std::uint64_t>& keys,
                                const std::vector<std::uint64_t>& values);
    std::uint64_t size() const { return objects_.size(); }
    // The file with `top` as its top object.
    Data finish(std::uint64_t top) const;

   private:
    struct Pending {
      std::vector<std::uint8_t> head;         // marker, count and scalar payload
      std::vector<std::uint64_t> references;  // members, written after the head
    };
    std::uint64_t add(Pending pending);
    std::vector<Pending> objects_;
  };

 private:
  struct Object {
    Kind kind = Kind::Boolean;
    std::uint8_t type = 0;       // the marker's high nibble
    std::uint8_t info = 0;       // the marker's low nibble (the width of scalars)
    std::uint64_t count = 0;     // bytes, UTF-16 units, members or pairs
    std::uint64_t position = 0;  // where the payload or the references start
  };

  BinaryPropertyList() = default;
  bool readTrailer(std::string& error);
  bool readObject(std::uint64_t index, std::string& error);
  bool checkReferences(std::string& error) const;
  std::uint64_t reference(std::uint64_t position) const;
  std::uint64_t bigEndian(std::uint64_t position, std::size_t width) const;

  Data bytes_;
  std::vector<Object> objects_;
  std::uint64_t top_ = 0;
  std::uint64_t tableOffset_ = 0;
  std::size_t offsetWidth_ = 0;
  std::size_t referenceWidth_ = 0;
};

}  // namespace platform
