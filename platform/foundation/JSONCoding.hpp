#pragma once

// JSON coding: the platform's JSON encoder and decoder on top of nlohmann::json.
//
// A type takes part by offering the two nlohmann hooks, found by argument-dependent lookup in the
// type's namespace:
//
//   void to_json(nlohmann::json& j, const Review& r) {
//     j = nlohmann::json::object();
//     platform::json::encodeRequired(j, "author", r.author);
//     platform::json::encodeOptional(j, "index", r.index);   // written only when present
//   }
//   void from_json(const nlohmann::json& j, Review& r) {
//     r.author = platform::json::decodeRequired<std::string>(j, "author");
//     r.index = platform::json::decodeOptional<std::int64_t>(j, "index");
//   }
//
//   platform::Data bytes = platform::JSONEncoder().encode(review);          // throws EncodingError
//   Review back = platform::JSONDecoder().decode<Review>(bytes);            // throws DecodingError
//
// The rules are those of the platform's coder in its default configuration:
// - Types are strict. A string is never read as a number nor a number as a string; a boolean is
//   not a number. An integer is read from a JSON number only when the number is integral and fits
//   the target type (1.0 gives 1, 1.5 and 300-as-int8 fail). Floating-point targets take any JSON
//   number (a float target fails when the value is out of its range).
// - Keys not asked for are ignored. A required key that is missing fails (keyNotFound); a null
//   value for a required, non-optional member fails (valueNotFound). An optional member that is
//   missing or null reads as absent; encodeOptional writes nothing for an absent value.
// - Data is written and read as standard Base64 text; a string that is not Base64 fails.
// - Date is written and read as a JSON number of seconds since 1 January 2001 UTC.
// - Encoding fails (invalidValue) when any floating-point number is NaN or infinite, or when a
//   string is not valid UTF-8. Output is compact; '/' is escaped as "\/" as the platform does;
//   object members come out sorted by key (nlohmann keeps objects ordered that way); an integral
//   double is written with a fraction ("1.0"), which every JSON reader, ours included, accepts.
// - Decoding accepts any JSON value at the top level (objects, arrays and lone scalars), valid
//   UTF-8 only, nested at most JSONDecoder::kMaximumNestingDepth deep. The whole input is the
//   value: anything after it but white space (a NUL byte included) is an error. Errors thrown from
//   a type's own from_json pass through the decoder unchanged, except nlohmann's own exceptions,
//   which become DecodingError.
//
// decodeValue<T> and encodeValue<T> apply these rules to a whole value: scalars, std::string,
// Data, Date, std::optional, std::vector, std::map<std::string, U>, and any other type through its
// own to_json / from_json.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/Date.hpp"

namespace platform {

// Thrown by JSONEncoder and encodeValue when a value cannot be written as JSON.
class EncodingError : public std::runtime_error {
 public:
  enum class Kind { invalidValue };
  EncodingError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Thrown by JSONDecoder and the decode helpers when JSON does not give the requested value.
class DecodingError : public std::runtime_error {
 public:
  enum class Kind {
    typeMismatch,   // the JSON value has another type than the one asked for
    valueNotFound,  // null where a value is required
    keyNotFound,    // a required member is missing
    dataCorrupted,  // not JSON, invalid Base64, a number that does not fit, ...
  };
  DecodingError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Data as Base64 text, Date as seconds since 1 January 2001 (found by argument-dependent lookup).
void to_json(nlohmann::json& j, const Data& data);
void from_json(const nlohmann::json& j, Data& data);
void to_json(nlohmann::json& j, const Date& date);
void from_json(const nlohmann::json& j, Date& date);

namespace json {

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename U, typename C, typename A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

[[noreturn]] void throwTypeMismatch(const nlohmann::json& j, std::string_view expected);
[[noreturn]] void throwDataCorrupted(const std::string& message);
// Checks that `j` is a number that is integral and within [min, max]; returns it.
std::int64_t integralValue(const nlohmann::json& j, std::int64_t min, std::int64_t max);
std::uint64_t unsignedValue(const nlohmann::json& j, std::uint64_t max);
// Any JSON number (not a boolean) as a double.
double numberValue(const nlohmann::json& j);
// Calls `decode` and adds the member name to the message of a DecodingError it throws.
template <typename F>
auto withKey(std::string_view key, F&& decode) -> decltype(decode());

}  // namespace detail

// The value of `j` as a T under the strict rules above; throws DecodingError.
template <typename T>
T decodeValue(const nlohmann::json& j) {
  if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) return std::nullopt;
    return decodeValue<typename T::value_type>(j);
  } else {
    if (j.is_null()) throw DecodingError(DecodingError::Kind::valueNotFound, "value is null");
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) detail::throwTypeMismatch(j, "a boolean");
      return j.get<bool>();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      return static_cast<T>(
          detail::integralValue(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(detail::unsignedValue(j, std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
      const double value = detail::numberValue(j);
      if (std::is_same_v<T, float> && std::isfinite(value) &&
          std::fabs(value) > std::numeric_limits<float>::max())
        detail::throwDataCorrupted("number does not fit in a float");
      return static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) detail::throwTypeMismatch(j, "a string");
      return j.get<std::string>();
    } else if constexpr (detail::IsVector<T>::value) {
      if (!j.is_array()) detail::throwTypeMismatch(j, "an array");
      T result;
      result.reserve(j.size());
      for (const auto& element : j) result.push_back(decodeValue<typename T::value_type>(element));
      return result;
    } else if constexpr (detail::IsStringMap<T>::value) {
      if (!j.is_object()) detail::throwTypeMismatch(j, "an object");
      T result;
      for (const auto& item : j.items()) {
        const auto& element = item.value();
        result.emplace(item.key(), detail::withKey(item.key(), [&element] {
                         return decodeValue<typename T::mapped_type>(element);
                       }));
      }
      return result;
    } else {
      try {
        return j.get<T>();
      } catch (const nlohmann::json::exception& error) {
        throw DecodingError(DecodingError::Kind::typeMismatch, error.what());
      }
    }
  }
}

// `value` as JSON (absent optionals become null); throws EncodingError for non-finite numbers.
template <typename T>
nlohmann::json encodeValue(const T& value) {
  if constexpr (detail::IsOptional<T>::value) {
    return value ? encodeValue(*value) : nlohmann::json(nullptr);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value))
      throw EncodingError(EncodingError::Kind::invalidValue,
                          "a non-finite number cannot be written as JSON");
    return nlohmann::json(static_cast<double>(value));
  } else if constexpr (detail::IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
    nlohmann::json result = nlohmann::json::array();
    for (const auto& element : value) result.push_back(encodeValue(element));
    return result;
  } else if constexpr (detail::IsStringMap<T>::value) {
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [key, element] : value) result[key] = encodeValue(element);
    return result;
  } else {
    // Built into a finished object, so that a to_json that throws half-way leaves nothing behind.
    nlohmann::json result;
    nlohmann::adl_serializer<T>::to_json(result, value);
    return result;
  }
}

// The member `key` of the object `j` as a T; throws DecodingError when `j` is not an object, the
// key is missing, or the value does not decode.
template <typename T>
T decodeRequired(const nlohmann::json& j, std::string_view key) {
  if (!j.is_object()) detail::throwTypeMismatch(j, "an object");
  const auto found = j.find(key);
  if (found == j.end())
    throw DecodingError(DecodingError::Kind::keyNotFound,
                        "no value for the key \"" + std::string(key) + "\"");
  return detail::withKey(key, [&] { return decodeValue<T>(*found); });
}

// The member `key` of the object `j` as a T, absent when missing or null; throws DecodingError
// when `j` is not an object or a present value does not decode.
template <typename T>
std::optional<T> decodeOptional(const nlohmann::json& j, std::string_view key) {
  if (!j.is_object()) detail::throwTypeMismatch(j, "an object");
  const auto found = j.find(key);
  if (found == j.end() || found->is_null()) return std::nullopt;
  return detail::withKey(key, [&] { return decodeValue<T>(*found); });
}

// Sets member `key` of the object `j` to `value`.
template <typename T>
void encodeRequired(nlohmann::json& j, std::string_view key, const T& value) {
  j[std::string(key)] = encodeValue(value);
}

// Sets member `key` of the object `j` to `value` when present; writes nothing when absent.
template <typename T>
void encodeOptional(nlohmann::json& j, std::string_view key, const std::optional<T>& value) {
  if (value) j[std::string(key)] = encodeValue(*value);
}

namespace detail {
template <typename F>
auto withKey(std::string_view key, F&& decode) -> decltype(decode()) {
  try {
    return decode();
  } catch (const DecodingError& error) {
    throw DecodingError(error.kind(), "\"" + std::string(key) + "\": " + error.what());
  }
}
}  // namespace detail

}  // namespace json

// Writes values as compact JSON text in UTF-8.
class JSONEncoder {
 public:
  // The JSON text of `value`; throws EncodingError (non-finite number, invalid UTF-8).
  template <typename T>
  Data encode(const T& value) const {
    return encodeJSON(json::encodeValue(value));
  }
  // The JSON text of an already built tree; throws EncodingError as encode does.
  Data encodeJSON(const nlohmann::json& tree) const;
};

// Reads values from JSON text.
class JSONDecoder {
 public:
  // Deepest nesting of arrays and objects accepted, as the platform's reader allows.
  static constexpr std::size_t kMaximumNestingDepth = 512;

  // `data` parsed and decoded as a T; throws DecodingError (or what T's own from_json throws).
  template <typename T>
  T decode(const Data& data) const {
    return json::decodeValue<T>(parse(data));
  }
  // `data` parsed into a tree; throws DecodingError::dataCorrupted when it is not JSON or its
  // arrays and objects nest deeper than kMaximumNestingDepth.
  nlohmann::json parse(const Data& data) const;
};

}  // namespace platform
