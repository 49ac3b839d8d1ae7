#pragma once

#include <any>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/NSObject.hpp"

namespace platform {

struct CGRect;

// An object that boxes one plain value (a rectangle, ...) so that it can travel where objects go:
// notification user information, dictionaries.
//
// The rectangle accessors are those the platform adds for its drawing types. They are templates
// over the geometry type only so that this header needs no drawing header: callers pass and read
// the platform's CGRect. Reading a value of another type gives the type's zero value, as the
// platform does.
class NSValue : public NSObject {
 public:
  // A value boxing `value` of any copyable type.
  template <typename T>
  static std::shared_ptr<NSValue> valueWithValue(T value) {
    return std::shared_ptr<NSValue>(new NSValue(std::any(std::move(value))));
  }
  // The boxed value if it is a T.
  template <typename T>
  std::optional<T> valueAs() const {
    if (const T* held = std::any_cast<T>(&value_)) return *held;
    return std::nullopt;
  }

  // The value held by `any` (user information, dictionaries), whether it holds it as an NSValue
  // or as an object that is one; null for anything else.
  static std::shared_ptr<NSValue> fromAny(const std::any& any) {
    if (const auto* value = std::any_cast<std::shared_ptr<NSValue>>(&any)) return *value;
    if (const auto* object = std::any_cast<std::shared_ptr<NSObject>>(&any))
      return std::dynamic_pointer_cast<NSValue>(*object);
    return nullptr;
  }

  template <typename Rect = CGRect>
  static std::shared_ptr<NSValue> valueWithCGRect(const Rect& rect) {
    return valueWithValue(rect);
  }
  template <typename Rect = CGRect>
  Rect CGRectValue() const {
    return valueAs<Rect>().value_or(Rect{});
  }

 private:
  explicit NSValue(std::any value) : value_(std::move(value)) {}
  std::any value_;
};

}  // namespace platform
