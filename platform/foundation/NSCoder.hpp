#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/PlistValue.hpp"

namespace platform {

// Error codes of the coders, with the platform's raw values.
enum class NSCoderErrorCode {
  ReadCorrupt = 4864,    // the bytes are not a readable archive, or a value has the wrong type
  ValueNotFound = 4865,  // a required value is missing
  InvalidValue = 4866,   // a value could not be encoded
};

struct NSCoderError {
  NSCoderErrorCode code = NSCoderErrorCode::ReadCorrupt;
  std::string description;
};

// An NSCoderError thrown as an exception (by the few callers that report coding errors that way).
class NSCoderException : public std::runtime_error {
 public:
  explicit NSCoderException(NSCoderError error)
      : std::runtime_error(error.description), error_(std::move(error)) {}
  const NSCoderError& error() const { return error_; }

 private:
  NSCoderError error_;
};

class NSCoder;

// How a type writes itself into a coder and reads itself back (the platform's secure coding).
// The primary template serves every type that offers
//   static constexpr std::string_view kClassName;
//   void encodeWithCoder(NSCoder&) const;
//   static std::optional<T> initWithCoder(NSCoder&);
// A type whose coding lives elsewhere specialises this template with the same three members.
template <typename T>
struct NSSecureCodingTraits {
  static constexpr std::string_view className() { return T::kClassName; }
  static void encode(const T& object, NSCoder& coder) { object.encodeWithCoder(coder); }
  static std::optional<T> decode(NSCoder& coder) { return T::initWithCoder(coder); }
};

// The class names under which property-list objects travel in an archive.
inline constexpr std::string_view NSStringClassName = "NSString";
inline constexpr std::string_view NSNumberClassName = "NSNumber";
inline constexpr std::string_view NSDataClassName = "NSData";
inline constexpr std::string_view NSDateClassName = "NSDate";
inline constexpr std::string_view NSArrayClassName = "NSArray";
inline constexpr std::string_view NSDictionaryClassName = "NSDictionary";

// A keyed coder: the interface through which an object writes itself into an archive
// (NSKeyedArchiver) or reads itself back (NSKeyedUnarchiver). Keys name values within the current
// scope: the archive's top level, or the object being written or read.
//
// Decoding never throws and never stops the caller: a missing key reads as 0, false or absent;
// a value of the wrong type, a class outside the allowed ones or a damaged archive reads as 0,
// false or absent and records the coder's error, which an initWithCoder checks to give up.
// A coder is used by one thread at a time.
class NSCoder {
 public:
  virtual ~NSCoder() = default;

  // True when only classes named by the decoding call may come out of the archive.
  virtual bool requiresSecureCoding() const = 0;

  // --- encoding (a decoding coder ignores these) ----------------------------------------------
  virtual void encodeBool(bool value, std::string_view key) = 0;
  virtual void encodeInt64(std::int64_t value, std::string_view key) = 0;
  virtual void encodeDouble(double value, std::string_view key) = 0;
  // Writes a property-list object (a string, number, data, date, array or dictionary of these);
  // absent writes the archive's nil.
  virtual void encodeObject(const std::optional<PlistValue>& object, std::string_view key) = 0;
  // Writes a present object given as anything a PlistValue is made from (a string, an array...).
  template <typename V>
  requires std::constructible_from<PlistValue, V&&> &&
      (!std::same_as<std::remove_cvref_t<V>, std::optional<PlistValue>>)void encodeObject(
          V&& object, std::string_view key) {
    encodeObject(std::optional<PlistValue>(PlistValue(std::forward<V>(object))), key);
  }
  // Writes an object that codes itself (see NSSecureCodingTraits) as a nested object.
  template <typename T>
  void encodeCodedObject(const T& object, std::string_view key) {
    if (!beginEncodingObject(NSSecureCodingTraits<T>::className(), key)) return;
    NSSecureCodingTraits<T>::encode(object, *this);
    endEncodingObject();
  }

  // --- decoding (an encoding coder reads nothing) ---------------------------------------------
  virtual bool containsValueForKey(std::string_view key) const = 0;
  // A stored boolean; false when missing.
  virtual bool decodeBoolForKey(std::string_view key) = 0;
  // A stored integer; 0 when missing. A real or boolean is a type error.
  virtual std::int64_t decodeInt64ForKey(std::string_view key) = 0;
  // A stored real or integer; 0 when missing.
  virtual double decodeDoubleForKey(std::string_view key) = 0;
  // The property-list object under `key`, if it and everything it contains is of one of
  // `classes` (a subclass counts as its class: a mutable array is an NSArray). Absent for a
  // missing key or the archive's nil, without error; absent with the coder's error for any other
  // object.
  virtual std::optional<PlistValue> decodeObjectOfClasses(
      const std::vector<std::string_view>& classes, std::string_view key) = 0;
  std::optional<PlistValue> decodeObjectOfClass(std::string_view className, std::string_view key) {
    return decodeObjectOfClasses({className}, key);
  }
  // A string; absent when missing, nil or (with the coder's error) of another class.
  std::optional<std::string> decodeStringForKey(std::string_view key);
  // Any property-list object.
  std::optional<PlistValue> decodePropertyListForKey(std::string_view key);
  // A nested object of type T written by encodeCodedObject; absent when missing or nil, and with
  // the coder's error when the archive holds an object of another class or T cannot read it.
  template <typename T>
  std::optional<T> decodeCodedObjectForKey(std::string_view key) {
    if (!beginDecodingObject(NSSecureCodingTraits<T>::className(), key)) return std::nullopt;
    std::optional<T> object = NSSecureCodingTraits<T>::decode(*this);
    endDecodingObject();
    if (!object && !error()) failWithError({NSCoderErrorCode::ReadCorrupt, "unreadable object"});
    return object;
  }

  // The first error met while decoding, if any.
  const std::optional<NSCoderError>& error() const { return error_; }
  // Records `error` unless an earlier one is already recorded (the first cause is the useful one).
  void failWithError(NSCoderError error);

 protected:
  // Opens the scope of a nested object of class `className` under `key`; false when there is
  // nothing to code (no such object, or coding has failed or finished).
  virtual bool beginEncodingObject(std::string_view className, std::string_view key) = 0;
  virtual void endEncodingObject() = 0;
  virtual bool beginDecodingObject(std::string_view className, std::string_view key) = 0;
  virtual void endDecodingObject() = 0;

 private:
  std::optional<NSCoderError> error_;
};

}  // namespace platform
