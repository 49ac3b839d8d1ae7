#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace platform::swiftui {

// A two-way reference to a value owned elsewhere (state, the environment, a model): reading goes
// through `get`, writing through `set`. Copies refer to the same value.
template <typename T>
class Binding {
 public:
  Binding(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}

  // A binding to a value that never changes (writes are ignored).
  static Binding constant(T value) {
    auto held = std::make_shared<const T>(std::move(value));
    return Binding([held] { return *held; }, [](T) {});
  }

  T wrappedValue() const { return get_(); }
  void setWrappedValue(T value) const { set_(std::move(value)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

}  // namespace platform::swiftui
