#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stdexcept>

#include "platform/foundation/NSObject.hpp"

namespace platform {

class UIView;

// What a constraint constrains (raw values as the platform's). Leading and trailing are left and
// right, or right and left for a view whose layout direction is right to left.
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
// The priority fitting sizes use by default: below any other, so the fitted view is as small
// (or as close to the proposed size) as its own constraints let it be.
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

// The axis of content hugging and compression resistance.
enum class UILayoutConstraintAxis : long {
  Horizontal = 0,
  Vertical = 1,
};

// Options of constraintsWithVisualFormat (raw values as the platform's): align every view of the
// format on one attribute across the format's axis, and the direction a horizontal format runs in.
using NSLayoutFormatOptions = unsigned long;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeft = 1UL << 1;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllRight = 1UL << 2;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTop = 1UL << 3;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllBottom = 1UL << 4;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeading = 1UL << 5;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTrailing = 1UL << 6;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterX = 1UL << 9;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterY = 1UL << 10;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignmentMask = 0xFFFF;
inline constexpr NSLayoutFormatOptions NSLayoutFormatDirectionLeadingToTrailing = 0UL << 16;
inline constexpr NSLayoutFormatOptions NSLayoutFormatDirectionLeftToRight = 1UL << 16;
inline constexpr NSLayoutFormatOptions NSLayoutFormatDirectionRightToLeft = 2UL << 16;
inline constexpr NSLayoutFormatOptions NSLayoutFormatDirectionMask = 0x3UL << 16;

// A visual format string that does not parse, or names a view or metric it was not given: a
// programming error. The message names the fault and shows the format with a caret under the
// position where it was found.
class NSLayoutFormatError : public std::invalid_argument {
 public:
  NSLayoutFormatError(const std::string& message, std::size_t position)
      : std::invalid_argument(message), position_(position) {}
  // The offset in the format string where the fault was found.
  std::size_t position() const { return position_; }

 private:
  std::size_t position_;
};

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

  // The constraints a visual format describes, not yet active, e.g. "H:|-[label]-(>=8)-[button]-|"
  // or "V:[image][text(27.0)]". `views` and `metrics` give the names used in the format. The whole
  // language: an optional orientation "H:" or "V:" (horizontal by default), the superview's edge
  // "|" at either end, views "[name]" with an optional list of predicates "[name(>=50,<=100@750)]"
  // sizing them (a number, metric or another view's name, an optional relation "==", ">=", "<=",
  // an optional priority "@750"), and connections between neighbours: none (flush), "-" (the
  // standard spacing, 8 points between views and 20 to the superview), "-20-", "-metric-" or
  // "-(>=20@750)-". Options align all views of the format on an attribute across its axis and
  // choose the direction of a horizontal format. Throws NSLayoutFormatError for a malformed format.
  static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
      const std::string& format, NSLayoutFormatOptions options,
      const std::map<std::string, double>& metrics,
      const std::map<std::string, std::shared_ptr<UIView>>& views);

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
  // Changes the priority (clamped to 1...1000); the holding view lays out again.
  void setPriority(UILayoutPriority priority);
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  // "<NSLayoutConstraint:0x… 'identifier' UIView:0x….leading == UIView:0x….trailing + 8
  // (active)>", with the priority when below required.
  std::string description() const;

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
