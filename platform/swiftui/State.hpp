#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/swiftui/Binding.hpp"
#include "platform/swiftui/ViewGraph.hpp"

namespace platform::swiftui {

namespace detail {
// Guards the binding of State properties to their storage.
std::mutex& stateBindingMutex();
}  // namespace detail

// A view's own mutable value, kept outside the view value by the host, per view identity:
//   State<int> count{0};
// Reading or writing it while the body of its view is evaluated under a host binds it to the
// host's storage for that view's identity (made with the initial value the first time), so the
// value survives the view value being made anew at every evaluation. Copies of a bound State and
// the Binding from projectedValue() refer to the same storage. Setting the value from any thread
// is safe and schedules one refresh of the host on the main queue. Without a host (a view
// evaluated on its own) the State keeps its value itself.
//
// Bind before capturing: a copy made in body before the State was read keeps the unbound value;
// capture projectedValue() (or read the State first) in actions.
template <typename T>
class State {
 public:
  State() : State(T{}) {}
  State(T initial)  // NOLINT: implicit, as the framework's property wrapper
      : box_(std::make_shared<Box>(std::move(initial))) {}
  State(const State& other) : box_(other.current()) {}
  State& operator=(const State& other) {
    auto box = other.current();
    std::lock_guard lock(detail::stateBindingMutex());
    box_ = std::move(box);
    return *this;
  }

  T wrappedValue() const { return bound()->get(); }
  // The value without a copy: a snapshot that a later set leaves unchanged (for large values,
  // such as long lists, read at every evaluation).
  std::shared_ptr<const T> sharedValue() const { return bound()->snapshot(); }
  void setWrappedValue(T value) const { bound()->set(std::move(value)); }
  // A binding that reads and writes this State's storage.
  Binding<T> projectedValue() const {
    auto box = bound();
    return Binding<T>([box] { return box->get(); }, [box](T value) { box->set(std::move(value)); });
  }

 private:
  class Box final : public StateStorage {
   public:
    explicit Box(T value) : value_(std::make_shared<const T>(std::move(value))) {}
    T get() { return *snapshot(); }
    std::shared_ptr<const T> snapshot() {
      std::lock_guard lock(mutex_);
      return value_;
    }
    void set(T value) {
      auto next = std::make_shared<const T>(std::move(value));
      {
        std::lock_guard lock(mutex_);
        value_ = std::move(next);
      }
      changed();
    }

   private:
    std::shared_ptr<const T> value_;
  };

  std::shared_ptr<Box> current() const {
    std::lock_guard lock(detail::stateBindingMutex());
    return box_;
  }

  std::shared_ptr<Box> bound() const {
    std::shared_ptr<Box> box = current();
    ViewGraph* graph = EvaluationScope::currentGraph();
    if (!graph) return box;
    std::string key = EvaluationScope::stateKey(this);
    if (key.empty()) return box;
    auto stored = graph->storage(
        key, [](const StateStorage& s) { return dynamic_cast<const Box*>(&s) != nullptr; },
        [&] { return std::make_shared<Box>(box->get()); });
    auto typed = std::static_pointer_cast<Box>(stored);
    std::lock_guard lock(detail::stateBindingMutex());
    box_ = typed;
    return typed;
  }

  mutable std::shared_ptr<Box> box_;
};

}  // namespace platform::swiftui
