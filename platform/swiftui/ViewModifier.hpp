#pragma once

#include <concepts>
#include <string>
#include <utility>

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// A modifier of the host's own (the framework's ViewModifier): body(content) returns the content
// changed. A modifier may hold State and Environment properties: applied with modifier(), it
// takes a place of its own in the view tree, so its State is kept per place like a view's.
class ViewModifier {
 public:
  virtual ~ViewModifier() = default;
  // The modified content.
  virtual AnyView body(const AnyView& content) const = 0;
  // The modifier's type name, the kind of its place in the tree ("Shimmer").
  virtual std::string typeName() const = 0;
};

// `content` with `modifier` applied: the view whose body is modifier.body(content).
template <typename M>
requires std::derived_from<M, ViewModifier>
class ModifiedView final : public ViewBase<ModifiedView<M>> {
 public:
  ModifiedView(AnyView content, M modifier)
      : content_(std::move(content)), modifier_(std::move(modifier)) {}

  const AnyView& content() const { return content_; }
  const M& modifier() const { return modifier_; }

  AnyView body() const override { return modifier_.body(content_); }
  std::string typeName() const override { return modifier_.typeName(); }

 private:
  AnyView content_;
  M modifier_;
};

// content.modifier(m) for a host's modifier.
template <typename M>
requires std::derived_from<M, ViewModifier> AnyView applyModifier(AnyView content, M modifier) {
  return ModifiedView<M>(std::move(content), std::move(modifier));
}

}  // namespace platform::swiftui
