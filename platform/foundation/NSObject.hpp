#pragma once

#include <memory>

namespace platform {

// Root of every reference type of the platform (views, controllers, layers, the library's engine).
// Reference types live in std::shared_ptr and are made by a factory that constructs the object and
// then runs any set-up that needs shared_from_this().
class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  virtual ~NSObject() = default;

  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

 protected:
  NSObject() = default;

  // shared_from_this() cast to the concrete type of the caller.
  template <typename T>
  std::shared_ptr<T> sharedAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <typename T>
  std::shared_ptr<const T> sharedAs() const {
    return std::static_pointer_cast<const T>(shared_from_this());
  }
};

using NSObjectPtr = std::shared_ptr<NSObject>;

}  // namespace platform
