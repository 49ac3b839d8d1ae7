#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

namespace platform::swiftui {

// A copy of any value that can be compared for equality with another (the value an animation
// watches). Values of different types are unequal.
class AnyEquatable {
 public:
  AnyEquatable() = default;
  template <typename T>
  static AnyEquatable of(const T& value) {
    AnyEquatable made;
    made.value_ = std::make_shared<const T>(value);
    made.type_ = &typeid(T);
    made.equal_ = [](const void* a, const void* b) {
      return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    };
    return made;
  }

  bool empty() const { return !value_; }
  friend bool operator==(const AnyEquatable& a, const AnyEquatable& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.type_ == *b.type_ && a.equal_(a.value_.get(), b.value_.get());
  }

 private:
  std::shared_ptr<const void> value_;
  const std::type_info* type_ = nullptr;
  bool (*equal_)(const void*, const void*) = nullptr;
};

}  // namespace platform::swiftui
