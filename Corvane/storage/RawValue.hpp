#pragma once

#include <optional>

namespace corvane {

// Declares that T has a raw value (an enumeration backed by a string or a number), the way the
// stores' raw-value family keeps it. Specialise for your type:
//
//   template <> struct corvane::RawValueTraits<Fruit> {
//     using RawValue = std::string;
//     static RawValue rawValue(Fruit fruit);
//     // Absent when no value of the type has this raw value.
//     static std::optional<Fruit> fromRawValue(const RawValue& raw);
//   };
//
// RawValue must be a plain stored type (see PlainStoredValue.hpp).
template <typename T>
struct RawValueTraits;

template <typename T>
concept RawRepresentable = requires(const T& value,
                                    const typename RawValueTraits<T>::RawValue& raw) {
  {
    RawValueTraits<T>::rawValue(value)
    } -> std::convertible_to<typename RawValueTraits<T>::RawValue>;
  { RawValueTraits<T>::fromRawValue(raw) } -> std::convertible_to<std::optional<T>>;
};

}  // namespace corvane
