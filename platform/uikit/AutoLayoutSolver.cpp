#include "platform/uikit/AutoLayoutSolver.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

enum class Quantity { Min, Center, Max, Size };

struct Axis {
  std::optional<double> min, center, max, size;

  std::optional<double>& operator[](Quantity q) {
    switch (q) {
      case Quantity::Min:
        return min;
      case Quantity::Center:
        return center;
      case Quantity::Max:
        return max;
      case Quantity::Size:
        return size;
    }
    return size;
  }

  // Derives every quantity that two known ones determine.
  void complete() {
    for (int round = 0; round < 2; ++round) {
      if (min && max) size = size.value_or(*max - *min);
      if (min && size) {
        max = max.value_or(*min + *size);
        center = center.value_or(*min + *size / 2);
      }
      if (max && size) {
        min = min.value_or(*max - *size);
        center = center.value_or(*max - *size / 2);
      }
      if (center && size) {
        min = min.value_or(*center - *size / 2);
        max = max.value_or(*center + *size / 2);
      }
      if (center && min && !size) size = 2 * (*center - *min);
      if (center && max && !size) size = 2 * (*max - *center);
    }
  }
};

struct Place {
  Axis x, y;
};

struct AttributeRef {
  bool horizontal;
  Quantity quantity;
};

std::optional<AttributeRef> refFor(NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::Left:
    case NSLayoutAttribute::Leading:
      return AttributeRef{true, Quantity::Min};
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Trailing:
      return AttributeRef{true, Quantity::Max};
    case NSLayoutAttribute::CenterX:
      return AttributeRef{true, Quantity::Center};
    case NSLayoutAttribute::Width:
      return AttributeRef{true, Quantity::Size};
    case NSLayoutAttribute::Top:
      return AttributeRef{false, Quantity::Min};
    case NSLayoutAttribute::Bottom:
      return AttributeRef{false, Quantity::Max};
    case NSLayoutAttribute::CenterY:
      return AttributeRef{false, Quantity::Center};
    case NSLayoutAttribute::Height:
      return AttributeRef{false, Quantity::Size};
    case NSLayoutAttribute::NotAnAttribute:
      break;
  }
  return std::nullopt;
}

Place placeOfRect(const CGRect& r) {
  Place p;
  p.x = {r.origin.x, r.origin.x + r.size.width / 2, r.origin.x + r.size.width, r.size.width};
  p.y = {r.origin.y, r.origin.y + r.size.height / 2, r.origin.y + r.size.height, r.size.height};
  return p;
}

class Solver {
 public:
  explicit Solver(UIView& container) : container_(container) {}

  void run() {
    for (const auto& sub : container_.subviews()) {
      if (!sub->translatesAutoresizingMaskIntoConstraints()) places_[sub.get()] = Place{};
    }
    if (places_.empty()) return;
    collectConstraints();
    propagateEqualities();
    applyIntrinsicSizes();
    propagateEqualities();
    applyInequalities();
    propagateEqualities();
    assignFrames();
  }

 private:
  void collectConstraints() {
    auto mentionsTarget = [this](const NSLayoutConstraint& c) {
      auto a = c.firstItem(), b = c.secondItem();
      return (a && places_.count(a.get())) || (b && places_.count(b.get()));
    };
    auto take = [&](const UIView& holder) {
      for (const auto& c : holder.constraints()) {
        if (mentionsTarget(*c)) constraints_.push_back(c);
      }
    };
    for (auto v = container_.shared_from_this(); v;) {
      auto view = std::static_pointer_cast<UIView>(v);
      take(*view);
      v = view->superview();
    }
    for (const auto& sub : container_.subviews()) {
      if (places_.count(sub.get())) take(*sub);
    }
    std::stable_sort(constraints_.begin(), constraints_.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
  }

  // The quantity slot of a target view, or null when `view` is not one.
  std::optional<double>* slot(UIView* view, const AttributeRef& ref) {
    auto it = places_.find(view);
    if (it == places_.end()) return nullptr;
    Axis& axis = ref.horizontal ? it->second.x : it->second.y;
    return &axis[ref.quantity];
  }

  std::optional<double> valueOf(const std::shared_ptr<UIView>& view, const AttributeRef& ref) {
    if (auto* s = slot(view.get(), ref)) return *s;
    Place p = placeOfRect(view->convertRectToView(view->bounds(), &container_));
    return (ref.horizontal ? p.x : p.y)[ref.quantity];
  }

  // Tries to fix one unknown side of `c` (as an equality); true when something was fixed.
  bool apply(const NSLayoutConstraint& c) {
    auto first = c.firstItem();
    auto firstRef = refFor(c.firstAttribute());
    if (!first || !firstRef) return false;
    auto second = c.secondItem();
    auto secondRef = refFor(c.secondAttribute());
    bool hasSecond = c.secondAttribute() != NSLayoutAttribute::NotAnAttribute;
    if (hasSecond && (!second || !secondRef)) return false;

    std::optional<double> rhs = c.constant();
    if (hasSecond) {
      auto v = valueOf(second, *secondRef);
      rhs = v ? std::optional<double>(c.multiplier() * *v + c.constant()) : std::nullopt;
    }
    auto* firstSlot = slot(first.get(), *firstRef);
    if (firstSlot && !*firstSlot && rhs) {
      *firstSlot = *rhs;
      completeAll();
      return true;
    }
    if (!hasSecond || c.multiplier() == 0) return false;
    auto* secondSlot = slot(second.get(), *secondRef);
    auto lhs = valueOf(first, *firstRef);
    if (secondSlot && !*secondSlot && lhs) {
      *secondSlot = (*lhs - c.constant()) / c.multiplier();
      completeAll();
      return true;
    }
    return false;
  }

  void completeAll() {
    for (auto& [view, place] : places_) {
      place.x.complete();
      place.y.complete();
    }
  }

  void propagateEqualities() {
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& c : constraints_) {
        if (c->relation() == NSLayoutRelation::Equal && apply(*c)) changed = true;
      }
    }
  }

  void applyIntrinsicSizes() {
    for (auto& [view, place] : places_) {
      CGSize intrinsic = view->intrinsicContentSize();
      if (!place.x.size && intrinsic.width != UIViewNoIntrinsicMetric)
        place.x.size = intrinsic.width;
      if (!place.y.size && intrinsic.height != UIViewNoIntrinsicMetric) {
        place.y.size = intrinsic.height;
      }
    }
    completeAll();
  }

  void applyInequalities() {
    for (const auto& c : constraints_) {
      if (c->relation() != NSLayoutRelation::Equal) apply(*c);
    }
  }

  void assignFrames() {
    for (auto& [view, place] : places_) {
      Place current = placeOfRect(view->frame());
      auto settle = [](Axis& axis, const Axis& now) {
        if (!axis.size && !axis.min && !axis.max && !axis.center) axis = now;
        if (!axis.size) axis.size = now.size;
        axis.complete();
        if (!axis.min) axis.min = now.min;
        axis.complete();
      };
      settle(place.x, current.x);
      settle(place.y, current.y);
      view->setFrame(
          {*place.x.min, *place.y.min, std::max(0.0, *place.x.size), std::max(0.0, *place.y.size)});
    }
  }

  UIView& container_;
  std::map<UIView*, Place> places_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
};

}  // namespace

void AutoLayoutSolver::layoutSubviewsOf(UIView& view) { Solver(view).run(); }

}  // namespace platform
