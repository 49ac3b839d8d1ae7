#pragma once

// The basic shapes: Rectangle, RoundedRectangle, Capsule and Circle.

#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/Shape.hpp"

namespace platform::swiftui {

class Rectangle final : public ShapeBase<Rectangle> {
 public:
  ShapePath path(const CGRect& rect) const override;
  std::string typeName() const override { return "Rectangle"; }
};

// RoundedRectangle(cornerRadius:style:) (the radius is clamped to half the shorter side).
class RoundedRectangle final : public ShapeBase<RoundedRectangle> {
 public:
  explicit RoundedRectangle(double cornerRadius,
                            RoundedCornerStyle style = RoundedCornerStyle::continuous)
      : cornerRadius_(cornerRadius), style_(style) {}
  double cornerRadius() const { return cornerRadius_; }
  RoundedCornerStyle style() const { return style_; }
  ShapePath path(const CGRect& rect) const override;
  std::string typeName() const override { return "RoundedRectangle"; }

 private:
  double cornerRadius_;
  RoundedCornerStyle style_;
};

// A rectangle whose shorter sides are half circles.
class Capsule final : public ShapeBase<Capsule> {
 public:
  explicit Capsule(RoundedCornerStyle style = RoundedCornerStyle::continuous) : style_(style) {}
  RoundedCornerStyle style() const { return style_; }
  ShapePath path(const CGRect& rect) const override;
  std::string typeName() const override { return "Capsule"; }

 private:
  RoundedCornerStyle style_;
};

// The largest circle centred in the rectangle.
class Circle final : public ShapeBase<Circle> {
 public:
  ShapePath path(const CGRect& rect) const override;
  std::string typeName() const override { return "Circle"; }
};

}  // namespace platform::swiftui
