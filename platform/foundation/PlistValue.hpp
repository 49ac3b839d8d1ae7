#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/Date.hpp"

namespace platform {

// One property-list value: boolean, integer, real, string, data, date, array or dictionary.
// This is what the key-value stores keep, what Info.plist holds and what a notification's user
// information may carry. A value type: copies are deep.
//
// Integers span 64 signed bits and, above them, 64 unsigned bits: a value from 2^63 to 2^64-1 is
// of the kind UnsignedInteger (both file forms hold such values). Every integer that fits 64
// signed bits is of the kind Integer, however it was made, so equal numbers compare equal.
//
// It may also be null (the platform's NSNull), the value that JSON's null reads as. Property-list
// files have no null: the key-value stores refuse a value holding one anywhere, and the file
// writers below leave a null out of its array or dictionary (a lone null writes nothing).
class PlistValue {
 public:
  // The one null value, as a kind of its own.
  struct Null {
    friend bool operator==(Null, Null) = default;
  };

  using Array = std::vector<PlistValue>;
  using Dictionary = std::map<std::string, PlistValue>;
  using Storage = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, Data, Date,
                               Array, Dictionary, Null>;

  enum class Kind {
    Boolean,
    Integer,
    UnsignedInteger,
    Real,
    String,
    Data,
    Date,
    Array,
    Dictionary,
    Null
  };

  PlistValue() : storage_(Dictionary{}) {}
  PlistValue(bool value) : storage_(value) {}
  PlistValue(int value) : storage_(static_cast<std::int64_t>(value)) {}
  PlistValue(long value) : storage_(static_cast<std::int64_t>(value)) {}
  PlistValue(long long value) : storage_(static_cast<std::int64_t>(value)) {}
  PlistValue(unsigned value) : storage_(static_cast<std::int64_t>(value)) {}
  PlistValue(unsigned long value) : storage_(integerStorage(value)) {}
  PlistValue(unsigned long long value) : storage_(integerStorage(value)) {}
  PlistValue(double value) : storage_(value) {}
  PlistValue(std::string value) : storage_(std::move(value)) {}
  PlistValue(std::string_view value) : storage_(std::string(value)) {}
  PlistValue(const char* value) : storage_(std::string(value)) {}
  PlistValue(Data value) : storage_(std::move(value)) {}
  PlistValue(Date value) : storage_(value) {}
  PlistValue(Array value) : storage_(std::move(value)) {}
  PlistValue(Dictionary value) : storage_(std::move(value)) {}
  PlistValue(Null value) : storage_(value) {}
  // The null value (JSON's null).
  static PlistValue null() { return PlistValue(Null{}); }

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  const Storage& storage() const { return storage_; }

  bool isBoolean() const { return kind() == Kind::Boolean; }
  // An integer within 64 signed bits.
  bool isInteger() const { return kind() == Kind::Integer; }
  // An integer from 2^63 to 2^64-1.
  bool isUnsignedInteger() const { return kind() == Kind::UnsignedInteger; }
  bool isReal() const { return kind() == Kind::Real; }
  // A boolean, integer or real: what the platform calls a number.
  bool isNumber() const { return isBoolean() || isInteger() || isUnsignedInteger() || isReal(); }
  bool isString() const { return kind() == Kind::String; }
  bool isData() const { return kind() == Kind::Data; }
  bool isDate() const { return kind() == Kind::Date; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isDictionary() const { return kind() == Kind::Dictionary; }
  bool isNull() const { return kind() == Kind::Null; }
  // Whether this value is null or holds a null at any depth of its arrays and dictionaries.
  bool containsNull() const;

  // Exact-kind accessors: null when the value is of another kind.
  const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
  const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
  const std::uint64_t* asUnsignedInteger() const { return std::get_if<std::uint64_t>(&storage_); }
  const double* asReal() const { return std::get_if<double>(&storage_); }
  const std::string* asString() const { return std::get_if<std::string>(&storage_); }
  const Data* asData() const { return std::get_if<Data>(&storage_); }
  const Date* asDate() const { return std::get_if<Date>(&storage_); }
  const Array* asArray() const { return std::get_if<Array>(&storage_); }
  const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

  // Number bridges, as the platform's number type gives them: any number kind converts to
  // each of these (a real is truncated toward zero for the integer, and a real or an unsigned
  // integer beyond 64 signed bits saturates at the integer's range); non-numbers give absent.
  std::optional<std::int64_t> integerValue() const;
  std::optional<double> doubleValue() const;
  std::optional<bool> boolValue() const;

  // The value's ordinary text form: a string unchanged, a number in decimal ("2.4", "311",
  // a boolean as "1"/"0"), null as "<null>", other kinds as a readable description.
  std::string description() const;

  friend bool operator==(const PlistValue&, const PlistValue&) = default;

  // --- property-list files ---------------------------------------------------------------------
  // Containers nested deeper than this are refused by the readers and writers below.
  static constexpr int kMaxNestingDepth = 512;
  // Parses XML (UTF-8 or UTF-16) or binary property-list bytes; absent, with `error` naming what
  // was wrong when given, when they are not a property list or nest deeper than `maxDepth`
  // containers. Never aborts, whatever the bytes.
  static std::optional<PlistValue> fromPlistBytes(const Data& bytes,
                                                  int maxDepth = kMaxNestingDepth,
                                                  std::string* error = nullptr);
  // The binary form ("bplist00"; dates as 64-bit seconds since 2001, kept exactly); empty when
  // the value cannot be written (text that is not well-formed UTF-8, or nesting deeper than
  // kMaxNestingDepth).
  Data toBinaryPlist() const;
  // The XML form in UTF-8 (dates in whole seconds); empty, with `error` set when given, when the
  // value cannot be written (text that XML 1.0 cannot carry, a date that is not finite, nesting
  // deeper than kMaxNestingDepth).
  std::string toXMLPlist(std::string* error = nullptr) const;

 private:
  template <typename U>
  static Storage integerStorage(U value) {
    if (value <= static_cast<U>(INT64_MAX)) return static_cast<std::int64_t>(value);
    return static_cast<std::uint64_t>(value);
  }

  Storage storage_;
};

}  // namespace platform
