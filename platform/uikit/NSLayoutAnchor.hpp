#pragma once

#include <memory>

#include "platform/uikit/NSLayoutConstraint.hpp"

namespace platform {

// One layout attribute of one view, from which constraints are made (`view->centerXAnchor()`).
// Anchors are small values that refer to their view weakly. The three kinds (horizontal, vertical,
// dimension) only make constraints with an anchor of their own kind, as the platform's types
// enforce. Making a constraint does not activate it.
template <typename Kind>
class NSLayoutAnchor {
 public:
  NSLayoutAnchor(std::weak_ptr<UIView> view, NSLayoutAttribute attribute)
      : view_(std::move(view)), attribute_(attribute) {}

  std::shared_ptr<UIView> item() const { return view_.lock(); }
  NSLayoutAttribute attribute() const { return attribute_; }

  // this = other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintEqualToAnchor(const Kind& other,
                                                              double constant = 0) const {
    return relate(NSLayoutRelation::Equal, other, constant);
  }
  // this ≥ other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualToAnchor(
      const Kind& other, double constant = 0) const {
    return relate(NSLayoutRelation::GreaterThanOrEqual, other, constant);
  }
  // this ≤ other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualToAnchor(const Kind& other,
                                                                        double constant = 0) const {
    return relate(NSLayoutRelation::LessThanOrEqual, other, constant);
  }

 protected:
  std::shared_ptr<NSLayoutConstraint> relate(NSLayoutRelation relation, const Kind& other,
                                             double constant, double multiplier = 1) const {
    return NSLayoutConstraint::make(view_.lock(), attribute_, relation, other.item(),
                                    other.attribute(), multiplier, constant);
  }

  std::weak_ptr<UIView> view_;
  NSLayoutAttribute attribute_;
};

// Left, right, leading, trailing, centre X.
class NSLayoutXAxisAnchor : public NSLayoutAnchor<NSLayoutXAxisAnchor> {
 public:
  using NSLayoutAnchor::NSLayoutAnchor;
};

// Top, bottom, centre Y.
class NSLayoutYAxisAnchor : public NSLayoutAnchor<NSLayoutYAxisAnchor> {
 public:
  using NSLayoutAnchor::NSLayoutAnchor;
};

// Width and height, which may also equal a constant or a multiple of another dimension.
class NSLayoutDimension : public NSLayoutAnchor<NSLayoutDimension> {
 public:
  using NSLayoutAnchor::constraintEqualToAnchor;
  using NSLayoutAnchor::constraintGreaterThanOrEqualToAnchor;
  using NSLayoutAnchor::constraintLessThanOrEqualToAnchor;
  using NSLayoutAnchor::NSLayoutAnchor;

  // this = constant.
  std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(double constant) const {
    return toConstant(NSLayoutRelation::Equal, constant);
  }
  std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualToConstant(double c) const {
    return toConstant(NSLayoutRelation::GreaterThanOrEqual, c);
  }
  std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualToConstant(double c) const {
    return toConstant(NSLayoutRelation::LessThanOrEqual, c);
  }
  // this = multiplier × other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintEqualToAnchor(const NSLayoutDimension& other,
                                                              double multiplier,
                                                              double constant) const {
    return relate(NSLayoutRelation::Equal, other, constant, multiplier);
  }
  // this ≥ multiplier × other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualToAnchor(
      const NSLayoutDimension& other, double multiplier, double constant) const {
    return relate(NSLayoutRelation::GreaterThanOrEqual, other, constant, multiplier);
  }
  // this ≤ multiplier × other + constant.
  std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualToAnchor(
      const NSLayoutDimension& other, double multiplier, double constant) const {
    return relate(NSLayoutRelation::LessThanOrEqual, other, constant, multiplier);
  }

 private:
  std::shared_ptr<NSLayoutConstraint> toConstant(NSLayoutRelation relation, double c) const {
    return NSLayoutConstraint::make(view_.lock(), attribute_, relation, nullptr,
                                    NSLayoutAttribute::NotAnAttribute, 1, c);
  }
};

}  // namespace platform
