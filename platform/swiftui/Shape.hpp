#pragma once

#include <memory>
#include <optional>

#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/ModifiableView.hpp"
#include "platform/swiftui/ShapePath.hpp"

namespace platform::swiftui {

// A two-dimensional shape: as a view it takes the space offered and is filled with its fill
// colour or the foreground style; clipShape and masks use its outline.
class Shape : public ModifiableView {
 public:
  // The outline in `rect`.
  virtual ShapePath path(const CGRect& rect) const = 0;
  // The colour it is filled with (resolved by evaluation; before, only an explicit fill).
  const std::optional<Color>& fillColor() const { return fill_; }

 protected:
  std::optional<Color> fill_;
};

// The base of the concrete shapes.
template <typename Self>
class ShapeBase : public Shape {
 public:
  AnyView erased() const override { return AnyView(static_cast<const Self&>(*this)); }
  // The shape filled with `color`.
  Self fill(const Color& color) const {
    Self copy = static_cast<const Self&>(*this);
    copy.fill_ = color;
    return copy;
  }
  ViewNode makeNode(const EnvironmentValues& environment) const override;
};

}  // namespace platform::swiftui

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ShapeLayout.hpp"

namespace platform::swiftui {

template <typename Self>
ViewNode ShapeBase<Self>::makeNode(const EnvironmentValues& environment) const {
  auto resolved = std::make_shared<Self>(static_cast<const Self&>(*this));
  resolved->fill_ = fill_ ? environment.resolve(*fill_) : environment.resolvedForeground();
  return ViewNode::make(this->typeName(), std::move(resolved), &ShapeLayout::shared());
}

}  // namespace platform::swiftui
