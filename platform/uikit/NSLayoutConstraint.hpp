#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.hpp"

namespace platform {

class UIView;

// What a constraint constrains (raw values as the platform's). Leading and trailing are left and
// right: the stand-in lays out left to right only.
enum class NSLayoutAttribute : int {
  NotAnAttribute = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  Bottom = 4,
  Leading = 5,
  Trailing = 6,
  Width = 7,
  Height = 8,
  CenterX = 9,
  CenterY = 10,
};

enum class NSLayoutRelation : int {
  LessThanOrEqual = -1,
  Equal = 0,
  GreaterThanOrEqual = 1,
};

using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;

// One linear relation between two layout attributes:
//   firstItem.firstAttribute  <relation>  multiplier × secondItem.secondAttribute + constant
// (without a second item: <relation> constant).
//
// A constraint refers to its items weakly. It is active while a view holds it: activation hands it
// to the nearest common ancestor of its items (the platform's rule); when the items share no
// ancestor the constraint stays inactive (the platform would stop the program). Layout passes
// (UIView::layoutSubviews) solve the active constraints. Main thread only.
class NSLayoutConstraint : public NSObject {
 public:
  // The platform's constraintWithItem:attribute:relatedBy:toItem:attribute:multiplier:constant:.
  static std::shared_ptr<NSLayoutConstraint> make(const std::shared_ptr<UIView>& firstItem,
                                                  NSLayoutAttribute firstAttribute,
                                                  NSLayoutRelation relation,
                                                  const std::shared_ptr<UIView>& secondItem,
                                                  NSLayoutAttribute secondAttribute,
                                                  double multiplier, double constant);

  // Activates (or deactivates) every constraint of the list.
  static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& list);
  static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& list);

  std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
  std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
  NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
  NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
  NSLayoutRelation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  // Changes the constant; the holding view lays out again at its next pass.
  void setConstant(double constant);
  UILayoutPriority priority() const { return priority_; }
  void setPriority(UILayoutPriority priority) { priority_ = priority; }
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  // Whether a view holds the constraint.
  bool isActive() const;
  // true: hands the constraint to the nearest common ancestor of its items (stays inactive when
  // there is none or an item is gone); false: takes it from the view that holds it.
  void setActive(bool active);
  // The view that holds the constraint while it is active.
  std::shared_ptr<UIView> holder() const { return holder_.lock(); }

 private:
  friend class UIView;
  NSLayoutConstraint() = default;

  std::weak_ptr<UIView> firstItem_;
  std::weak_ptr<UIView> secondItem_;
  NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::NotAnAttribute;
  NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::NotAnAttribute;
  NSLayoutRelation relation_ = NSLayoutRelation::Equal;
  double multiplier_ = 1;
  double constant_ = 0;
  UILayoutPriority priority_ = UILayoutPriorityRequired;
  std::string identifier_;
  std::weak_ptr<UIView> holder_;
};

}  // namespace platform
