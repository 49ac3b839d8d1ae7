#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// A message that a control sends to its target: the C++ form of the platform's target-action
// selector.
//
// A Selector carries its name (for display and equality) and an invoker that casts the target to
// the class the action belongs to. A target of any other class "does not respond": perform() then
// does nothing and returns false. Actions may be member functions (with or without the sender) or
// free functions taking the target, such as the library's additions to platform classes.
class Selector {
 public:
  using Invoker = std::function<bool(NSObject& target, const std::shared_ptr<NSObject>& sender)>;

  Selector() = default;

  // A member function of T taking no argument.
  template <typename T>
  static Selector make(std::string name, void (T::*method)()) {
    return Selector(std::move(name), [method](NSObject& target, const std::shared_ptr<NSObject>&) {
      auto* object = dynamic_cast<T*>(&target);
      if (!object) return false;
      (object->*method)();
      return true;
    });
  }
  // A member function of T taking the sender.
  template <typename T>
  static Selector make(std::string name, void (T::*method)(const std::shared_ptr<NSObject>&)) {
    return Selector(std::move(name),
                    [method](NSObject& target, const std::shared_ptr<NSObject>& sender) {
                      auto* object = dynamic_cast<T*>(&target);
                      if (!object) return false;
                      (object->*method)(sender);
                      return true;
                    });
  }
  // Any callable taking T& (e.g. a free function added to a platform class).
  template <typename T>
  static Selector bind(std::string name, std::function<void(T&)> action) {
    return Selector(std::move(name), [action = std::move(action)](
                                         NSObject& target, const std::shared_ptr<NSObject>&) {
      auto* object = dynamic_cast<T*>(&target);
      if (!object || !action) return false;
      action(*object);
      return true;
    });
  }

  const std::string& name() const { return name_; }
  // Whether the selector holds an action at all.
  explicit operator bool() const { return static_cast<bool>(invoker_); }
  // Sends the message to `target`; false when the target does not respond to it.
  bool perform(NSObject& target, const std::shared_ptr<NSObject>& sender = nullptr) const {
    return invoker_ && invoker_(target, sender);
  }

  // Selectors are equal when their names are.
  friend bool operator==(const Selector& a, const Selector& b) { return a.name_ == b.name_; }

 private:
  Selector(std::string name, Invoker invoker)
      : name_(std::move(name)), invoker_(std::move(invoker)) {}

  std::string name_;
  Invoker invoker_;
};

}  // namespace platform
