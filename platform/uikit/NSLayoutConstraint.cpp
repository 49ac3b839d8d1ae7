/*
 * Makes layout constraints, switches them on and off, and prints them for debugging. A constraint
 * is active exactly while its weak holder pointer leads to a live view, so there is no separate
 * flag to keep in step. Activation looks for the view that contains both items and hands the
 * constraint to it; deactivation asks the current holder to let go. Changes to priority or
 * constant are stored first and then reported to the holder, if there is one. Parsing of visual
 * formats is left entirely to VisualFormatParser.
 */
#include "platform/uikit/NSLayoutConstraint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/uikit/UIView.hpp"
#include "platform/uikit/VisualFormatParser.hpp"

namespace platform {

namespace {

// The nearest view that is `a` or an ancestor of it and also `b` or an ancestor of `b`.
std::shared_ptr<UIView> nearestCommonAncestor(const std::shared_ptr<UIView>& a,
                                              const std::shared_ptr<UIView>& b) {
  // With no second item, as for a fixed width, the first view itself becomes the holder.
  if (!b) return a;
  // Climbing from `a` one superview at a time makes the first match the nearest one. For two
  // siblings, `a` itself fails and their shared superview is returned; for views in separate trees
  // the climb runs out and the result is null.
  for (auto candidate = a; candidate; candidate = candidate->superview()) {
    if (b->isDescendantOfView(candidate.get())) return candidate;
  }
  return nullptr;
}

const char* attributeName(NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::Left:
      return "left";
    case NSLayoutAttribute::Right:
      return "right";
    case NSLayoutAttribute::Top:
      return "top";
    case NSLayoutAttribute::Bottom:
      return "bottom";
    case NSLayoutAttribute::Leading:
      return "leading";
    case NSLayoutAttribute::Trailing:
      return "trailing";
    case NSLayoutAttribute::Width:
      return "width";
    case NSLayoutAttribute::Height:
      return "height";
    case NSLayoutAttribute::CenterX:
      return "centerX";
    case NSLayoutAttribute::CenterY:
      return "centerY";
    case NSLayoutAttribute::NotAnAttribute:
      break;
  }
  return "notAnAttribute";
}

std::string itemName(const std::shared_ptr<UIView>& view) {
  char name[48];
  // An item that has been destroyed arrives here as null, so a constraint can still be described
  // after its views are gone.
  std::snprintf(name, sizeof name, "UIView:%p", static_cast<const void*>(view.get()));
  return name;
}

std::string number(double value) {
  std::ostringstream out;
  // Default stream formatting keeps six significant digits and drops trailing zeros: 8.0 prints as
  // 8, a third as 0.333333.
  out << value;
  return out.str();
}

}  // namespace

std::string NSLayoutConstraint::description() const {
  char self[48];
  std::snprintf(self, sizeof self, "<NSLayoutConstraint:%p", static_cast<const void*>(this));
  std::string text = self;
  if (!identifier_.empty()) text += " '" + identifier_ + "'";
  text += " " + itemName(firstItem()) + "." + attributeName(firstAttribute_);
  text += relation_ == NSLayoutRelation::Equal             ? " == "
          : relation_ == NSLayoutRelation::LessThanOrEqual ? " <= "
                                                           : " >= ";
  bool hasSecond = secondAttribute_ != NSLayoutAttribute::NotAnAttribute;
  if (hasSecond) {
    if (multiplier_ != 1) text += number(multiplier_) + "*";
    text += itemName(secondItem()) + "." + attributeName(secondAttribute_);
    if (constant_ != 0 || std::isnan(constant_)) {
      // The sign is written as an operator and the magnitude follows, so -8 reads " - 8" and not "
      // + -8".
      text += (constant_ < 0 ? " - " : " + ") + number(std::abs(constant_));
    }
  } else {
    text += number(constant_);
  }
  if (priority_ < UILayoutPriorityRequired) text += " @" + number(priority_);
  text += isActive() ? " (active)>" : ">";
  return text;
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(
    const std::shared_ptr<UIView>& firstItem, NSLayoutAttribute firstAttribute,
    NSLayoutRelation relation, const std::shared_ptr<UIView>& secondItem,
    NSLayoutAttribute secondAttribute, double multiplier, double constant) {
  std::shared_ptr<NSLayoutConstraint> c(new NSLayoutConstraint());
  c->firstItem_ = firstItem;
  c->firstAttribute_ = firstAttribute;
  c->relation_ = relation;
  c->secondItem_ = secondItem;
  // Clearing the attribute when there is no second item lets setActive read a set attribute with
  // no view behind it as an item that has died.
  c->secondAttribute_ = secondItem ? secondAttribute : NSLayoutAttribute::NotAnAttribute;
  c->multiplier_ = multiplier;
  c->constant_ = constant;
  return c;
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, NSLayoutFormatOptions options,
    const std::map<std::string, double>& metrics,
    const std::map<std::string, std::shared_ptr<UIView>>& views) {
  return VisualFormatParser(format, options, metrics, views).parse();
}

void NSLayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& list) {
  // Entries are handled one by one in list order. Null entries are skipped, and one that cannot be
  // activated does not stop those after it.
  for (const auto& c : list) {
    if (c) c->setActive(true);
  }
}

void NSLayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& list) {
  for (const auto& c : list) {
    if (c) c->setActive(false);
  }
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
  // Out-of-range values are pulled to the nearest end: 0 becomes 1 and 1200 becomes 1000.
  priority_ = std::clamp(priority, UILayoutPriority(1), UILayoutPriorityRequired);
  if (auto h = holder()) h->constraintChanged(*this);
}

void NSLayoutConstraint::setConstant(double constant) {
  constant_ = constant;
  if (auto h = holder()) h->constraintChanged(*this);
}

bool NSLayoutConstraint::isActive() const { return static_cast<bool>(holder()); }

void NSLayoutConstraint::setActive(bool active) {
  auto self = sharedAs<NSLayoutConstraint>();
  if (!active) {
    if (auto h = holder()) h->removeConstraint(self);
    return;
  }
  auto first = firstItem();
  // Items are held weakly, so a second view may have vanished since creation. Without this test
  // its null pointer would look like a constraint that never had a second item, and the first view
  // would wrongly become the holder.
  bool secondGone = secondAttribute_ != NSLayoutAttribute::NotAnAttribute && !secondItem();
  // An already active constraint stays with its present holder, even if its items have since moved
  // under another ancestor.
  if (!first || secondGone || isActive()) return;
  if (auto ancestor = nearestCommonAncestor(first, secondItem())) ancestor->addConstraint(self);
}

}  // namespace platform
