#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace corvane {

// How the plain family of the stored values turns a C++ value into what the stores hold and
// back, with the platform's standard bridges: a stored number reads as any integer type it fits
// exactly, as a double or float, or as a boolean when it is 0 or 1; text reads only as a
// std::string, bytes only as Data, a date only as Date; arrays and dictionaries read element by
// element. Any conversion that does not fit gives absent.
//
// Plain types: bool, integer types up to 64 bits (unsigned 64-bit excepted, as the stores keep
// signed integers), float, double, std::string, Data, Date, PlistValue, and std::vector or
// std::map<std::string, ...> of these.
template <typename T>
struct PlainStoredValue;  // no definition: T is not a plain type

template <typename T>
concept PlainStorable = requires(const T& value, const platform::PlistValue& stored) {
  { PlainStoredValue<T>::toStored(value) } -> std::same_as<platform::PlistValue>;
  { PlainStoredValue<T>::fromStored(stored) } -> std::same_as<std::optional<T>>;
};

template <>
struct PlainStoredValue<platform::PlistValue> {
  static platform::PlistValue toStored(const platform::PlistValue& value) { return value; }
  static std::optional<platform::PlistValue> fromStored(const platform::PlistValue& stored) {
    return stored;
  }
};

template <>
struct PlainStoredValue<bool> {
  static platform::PlistValue toStored(bool value) { return platform::PlistValue(value); }
  static std::optional<bool> fromStored(const platform::PlistValue& stored) {
    if (const bool* flag = stored.asBoolean()) return *flag;
    const auto number = stored.doubleValue();
    if (number == 0.0) return false;
    if (number == 1.0) return true;
    return std::nullopt;
  }
};

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) struct PlainStoredValue<T> {
  static platform::PlistValue toStored(T value) {
    return platform::PlistValue(static_cast<long long>(value));
  }
  static std::optional<T> fromStored(const platform::PlistValue& stored) {
    std::int64_t whole = 0;
    if (const auto* integer = stored.asInteger()) {
      whole = *integer;
    } else if (const bool* flag = stored.asBoolean()) {
      whole = *flag ? 1 : 0;
    } else if (const double* real = stored.asReal()) {
      // Exactly integral reals inside the 64-bit range only.
      if (!std::isfinite(*real) || std::trunc(*real) != *real || *real < -9223372036854775808.0 ||
          *real >= 9223372036854775808.0) {
        return std::nullopt;
      }
      whole = static_cast<std::int64_t>(*real);
    } else {
      return std::nullopt;
    }
    if (whole < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        whole > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
      return std::nullopt;
    }
    return static_cast<T>(whole);
  }
};

template <typename T>
requires std::is_floating_point_v<T>
struct PlainStoredValue<T> {
  static platform::PlistValue toStored(T value) {
    return platform::PlistValue(static_cast<double>(value));
  }
  static std::optional<T> fromStored(const platform::PlistValue& stored) {
    const auto number = stored.doubleValue();
    if (!number) return std::nullopt;
    if (std::is_same_v<T, float> && std::isfinite(*number) &&
        std::fabs(*number) > std::numeric_limits<float>::max()) {
      return std::nullopt;
    }
    return static_cast<T>(*number);
  }
};

template <>
struct PlainStoredValue<std::string> {
  static platform::PlistValue toStored(const std::string& value) {
    return platform::PlistValue(value);
  }
  static std::optional<std::string> fromStored(const platform::PlistValue& stored) {
    if (const auto* text = stored.asString()) return *text;
    return std::nullopt;
  }
};

template <>
struct PlainStoredValue<platform::Data> {
  static platform::PlistValue toStored(const platform::Data& value) {
    return platform::PlistValue(value);
  }
  static std::optional<platform::Data> fromStored(const platform::PlistValue& stored) {
    if (const auto* bytes = stored.asData()) return *bytes;
    return std::nullopt;
  }
};

template <>
struct PlainStoredValue<platform::Date> {
  static platform::PlistValue toStored(const platform::Date& value) {
    return platform::PlistValue(value);
  }
  static std::optional<platform::Date> fromStored(const platform::PlistValue& stored) {
    if (const auto* date = stored.asDate()) return *date;
    return std::nullopt;
  }
};

template <PlainStorable U>
struct PlainStoredValue<std::vector<U>> {
  static platform::PlistValue toStored(const std::vector<U>& values) {
    platform::PlistValue::Array array;
    array.reserve(values.size());
    for (const auto& value : values) array.push_back(PlainStoredValue<U>::toStored(value));
    return platform::PlistValue(std::move(array));
  }
  static std::optional<std::vector<U>> fromStored(const platform::PlistValue& stored) {
    const auto* array = stored.asArray();
    if (!array) return std::nullopt;
    std::vector<U> values;
    values.reserve(array->size());
    for (const auto& item : *array) {
      auto value = PlainStoredValue<U>::fromStored(item);
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    return values;
  }
};

template <PlainStorable U>
struct PlainStoredValue<std::map<std::string, U>> {
  static platform::PlistValue toStored(const std::map<std::string, U>& values) {
    platform::PlistValue::Dictionary dictionary;
    for (const auto& [key, value] : values) {
      dictionary.emplace(key, PlainStoredValue<U>::toStored(value));
    }
    return platform::PlistValue(std::move(dictionary));
  }
  static std::optional<std::map<std::string, U>> fromStored(const platform::PlistValue& stored) {
    const auto* dictionary = stored.asDictionary();
    if (!dictionary) return std::nullopt;
    std::map<std::string, U> values;
    for (const auto& [key, item] : *dictionary) {
      auto value = PlainStoredValue<U>::fromStored(item);
      if (!value) return std::nullopt;
      values.emplace(key, std::move(*value));
    }
    return values;
  }
};

}  // namespace corvane
