#pragma once

#include <concepts>
#include <memory>
#include <type_traits>

#include "platform/swiftui/ModifiableView.hpp"

namespace platform::swiftui {

// A type-erased view: holds any view value, copies cheaply (the value is shared, immutable), and
// evaluates exactly as the view it holds. A default AnyView holds an EmptyView. (Include
// ModifiedContent.hpp, or any view's header, to apply modifiers to it.)
class AnyView final : public ModifiableView {
 public:
  AnyView();
  template <typename V>
  requires(std::derived_from<std::decay_t<V>, View> && !std::same_as<std::decay_t<V>, AnyView>)
      AnyView(V view)  // NOLINT: implicit, as the framework's erasure is
      : view_(std::make_shared<const std::decay_t<V>>(std::move(view))) {}

  // The view held.
  const View& wrapped() const { return *view_; }
  // The view held as a V, or null when it is of another type.
  template <typename V>
  const V* as() const {
    return dynamic_cast<const V*>(view_.get());
  }

  AnyView erased() const override { return *this; }
  AnyView body() const override;
  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override;

 private:
  std::shared_ptr<const View> view_;
};

}  // namespace platform::swiftui
