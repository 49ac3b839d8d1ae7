#include "platform/uikit/AutoLayoutSolver.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "platform/uikit/layout/SimplexSolver.hpp"

namespace platform {

namespace {

using layout::Constraint;
using layout::Expression;
using layout::Variable;
using Op = Constraint::Operator;

// Weaker than priority 1 (weight ~1.01): keeping the current size matters more than keeping the
// current position, so a view pinned on one edge only moves rather than stretching.
constexpr double keepSizeStrength = 0.02;
constexpr double keepPositionStrength = 0.01;

bool hasMetric(double value) { return value >= 0; }

// Simplex arithmetic leaves values like 221.99999999999997; snap those to the nearby 1/64 of a
// point (whole and half points among them) so that frames come out as exact as their constraints.
double snapped(double value) {
  double grid = std::round(value * 64) / 64;
  return std::abs(value - grid) < 1e-7 ? grid : value;
}
bool differs(double a, double b) { return std::abs(a - b) > 1e-6; }

// The unknowns of one view of the scope, and the intrinsic size it was solved with.
struct Item {
  UIView* view;
  bool direct;
  Variable left, top, width, height;
  CGSize intrinsic;
  std::vector<Constraint> verticalIntrinsic;
};

class Problem {
 public:
  // `fitting`: the root's own size is free (held to a target by the caller), not its bounds.
  Problem(UIView& root, bool fitting) : root_(root), fitting_(fitting) { collectScope(root, true); }

  bool empty() const { return items_.empty(); }
  const Variable& rootWidth() const { return rootWidth_; }
  const Variable& rootHeight() const { return rootHeight_; }

  void add(const Constraint& c) {
    try {
      solver_.addConstraint(c);
    } catch (const layout::SolverError&) {
      // Unsatisfiable together with the required constraints already taken: left out.
    }
  }

  void build() {
    for (auto& item : items_) addIntrinsic(item);
    for (const auto& c : collectConstraints()) addConstraint(*c);
    for (auto& item : items_) addKeepCurrent(item);
  }

  // The root's own intrinsic size, for fitting.
  void addRootIntrinsic() {
    rootIntrinsic_ = root_.intrinsicContentSize();
    addSizeWishes(rootWidth_, rootIntrinsic_.width, root_, UILayoutConstraintAxis::Horizontal,
                  nullptr);
    addSizeWishes(rootHeight_, rootIntrinsic_.height, root_, UILayoutConstraintAxis::Vertical,
                  &rootVerticalIntrinsic_);
  }

  // Solves, then again while width-dependent intrinsic heights change.
  void solve() {
    solver_.updateVariables();
    for (int round = 0; round < 4; ++round) {
      bool changed = false;
      for (auto& item : items_)
        changed |= refreshHeight(*item.view, item.width, item.height, item.intrinsic,
                                 item.verticalIntrinsic);
      if (fitting_) {
        changed |=
            refreshHeight(root_, rootWidth_, rootHeight_, rootIntrinsic_, rootVerticalIntrinsic_);
      }
      if (!changed) break;
      solver_.updateVariables();
    }
  }

  // Sets the frames of the root's direct subviews; true when that changed an intrinsic size.
  bool apply() {
    for (const auto& item : items_) {
      if (!item.direct) continue;
      CGRect frame{snapped(item.left.value()), snapped(item.top.value()),
                   std::max(0.0, snapped(item.width.value())),
                   std::max(0.0, snapped(item.height.value()))};
      CGRect bounds = item.view->bounds();
      if (bounds.size != frame.size) item.view->setBounds({bounds.origin, frame.size});
      item.view->setFrame(frame);
    }
    for (const auto& item : items_) {
      if (!item.direct) continue;
      CGSize now = item.view->intrinsicContentSize();
      if (differs(now.width, item.intrinsic.width)) return true;
      CGSize forWidth = item.view->intrinsicContentSizeForWidth(item.width.value());
      if (differs(forWidth.height, item.intrinsic.height)) return true;
    }
    return false;
  }

 private:
  void collectScope(UIView& view, bool direct) {
    for (const auto& sub : view.subviews()) {
      if (sub->translatesAutoresizingMaskIntoConstraints()) continue;
      items_.push_back(Item{sub.get(),
                            direct,
                            Variable("left"),
                            Variable("top"),
                            Variable("width"),
                            Variable("height"),
                            {-1, -1},
                            {}});
      collectScope(*sub, false);
    }
    for (std::size_t i = 0; i < items_.size(); ++i) index_[items_[i].view] = i;
  }

  Item* itemFor(const UIView* view) {
    auto found = index_.find(view);
    return found == index_.end() ? nullptr : &items_[found->second];
  }

  std::vector<std::shared_ptr<NSLayoutConstraint>> collectConstraints() {
    std::vector<std::shared_ptr<NSLayoutConstraint>> taken;
    auto take = [&](const UIView& holder) {
      for (const auto& c : holder.constraints()) {
        auto a = c->firstItem(), b = c->secondItem();
        if ((a && itemFor(a.get())) || (b && itemFor(b.get()))) taken.push_back(c);
      }
    };
    for (auto v = std::static_pointer_cast<UIView>(root_.shared_from_this()); v;
         v = v->superview()) {
      take(*v);
    }
    for (const auto& item : items_) take(*item.view);
    // Required constraints first: when two contradict, the one met later is left out, and that
    // should not depend on whether a lower-priority constraint was activated between them.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    return taken;
  }

  // The expression of one attribute of one view in root coordinates.
  std::optional<Expression> attributeOf(const std::shared_ptr<UIView>& view,
                                        NSLayoutAttribute attribute) {
    Expression left, top, width, height;
    if (Item* item = itemFor(view.get())) {
      left = item->left, top = item->top, width = item->width, height = item->height;
    } else if (view.get() == &root_) {
      CGRect b = root_.bounds();
      left = fitting_ ? 0 : b.origin.x;
      top = fitting_ ? 0 : b.origin.y;
      width = fitting_ ? Expression(rootWidth_) : Expression(b.size.width);
      height = fitting_ ? Expression(rootHeight_) : Expression(b.size.height);
    } else {
      CGRect r = view->convertRectToView(view->bounds(), &root_);
      left = r.origin.x, top = r.origin.y, width = r.size.width, height = r.size.height;
    }
    switch (attribute) {
      case NSLayoutAttribute::Left:
      case NSLayoutAttribute::Leading:
        return left;
      case NSLayoutAttribute::Right:
      case NSLayoutAttribute::Trailing:
        return left + width;
      case NSLayoutAttribute::CenterX:
        return left + width * 0.5;
      case NSLayoutAttribute::Width:
        return width;
      case NSLayoutAttribute::Top:
        return top;
      case NSLayoutAttribute::Bottom:
        return top + height;
      case NSLayoutAttribute::CenterY:
        return top + height * 0.5;
      case NSLayoutAttribute::Height:
        return height;
      case NSLayoutAttribute::NotAnAttribute:
        break;
    }
    return std::nullopt;
  }

  void addConstraint(const NSLayoutConstraint& c) {
    auto first = c.firstItem();
    if (!first) return;
    auto lhs = attributeOf(first, c.firstAttribute());
    if (!lhs) return;
    Expression rhs = c.constant();
    if (c.secondAttribute() != NSLayoutAttribute::NotAnAttribute) {
      auto second = c.secondItem();
      if (!second) return;
      auto other = attributeOf(second, c.secondAttribute());
      if (!other) return;
      rhs = *other * c.multiplier() + c.constant();
    }
    Op op = c.relation() == NSLayoutRelation::Equal             ? Op::Equal
            : c.relation() == NSLayoutRelation::LessThanOrEqual ? Op::LessOrEqual
                                                                : Op::GreaterOrEqual;
    add(Constraint(*lhs, op, rhs, layout::strength::fromPriority(c.priority())));
  }

  void addSizeWishes(const Variable& size, double intrinsic, const UIView& view,
                     UILayoutConstraintAxis axis, std::vector<Constraint>* kept) {
    if (!hasMetric(intrinsic)) return;
    Constraint hug(size, Op::LessOrEqual, intrinsic,
                   layout::strength::fromPriority(view.contentHuggingPriorityForAxis(axis)));
    Constraint resist(
        size, Op::GreaterOrEqual, intrinsic,
        layout::strength::fromPriority(view.contentCompressionResistancePriorityForAxis(axis)));
    add(hug);
    add(resist);
    if (kept) {
      for (const auto& c : {hug, resist}) {
        if (solver_.hasConstraint(c)) kept->push_back(c);
      }
    }
  }

  // Replaces the height wishes of `view` when its intrinsic height at the solved width differs
  // from the one solved with.
  bool refreshHeight(const UIView& view, const Variable& width, const Variable& height,
                     CGSize& intrinsic, std::vector<Constraint>& vertical) {
    CGSize forWidth = view.intrinsicContentSizeForWidth(width.value());
    if (!differs(forWidth.height, intrinsic.height)) return false;
    for (const auto& c : vertical) solver_.removeConstraint(c);
    vertical.clear();
    intrinsic.height = forWidth.height;
    addSizeWishes(height, forWidth.height, view, UILayoutConstraintAxis::Vertical, &vertical);
    return true;
  }

  void addIntrinsic(Item& item) {
    item.intrinsic = item.view->intrinsicContentSize();
    addSizeWishes(item.width, item.intrinsic.width, *item.view, UILayoutConstraintAxis::Horizontal,
                  nullptr);
    addSizeWishes(item.height, item.intrinsic.height, *item.view, UILayoutConstraintAxis::Vertical,
                  &item.verticalIntrinsic);
  }

  void addKeepCurrent(const Item& item) {
    CGRect r = item.view->convertRectToView(item.view->bounds(), &root_);
    add(Constraint(item.width, Op::Equal, r.size.width, keepSizeStrength));
    add(Constraint(item.height, Op::Equal, r.size.height, keepSizeStrength));
    add(Constraint(item.left, Op::Equal, r.origin.x, keepPositionStrength));
    add(Constraint(item.top, Op::Equal, r.origin.y, keepPositionStrength));
  }

  UIView& root_;
  bool fitting_;
  std::vector<Item> items_;
  std::map<const UIView*, std::size_t> index_;
  Variable rootWidth_{"width"}, rootHeight_{"height"};
  CGSize rootIntrinsic_{-1, -1};
  std::vector<Constraint> rootVerticalIntrinsic_;
  layout::SimplexSolver solver_;
};

}  // namespace

void AutoLayoutSolver::layoutSubviewsOf(UIView& view) {
  // Applying frames can change intrinsic sizes (a label wrapping at its new bounds): solve again
  // with them, a bounded number of times.
  for (int pass = 0; pass < 3; ++pass) {
    Problem problem(view, false);
    if (problem.empty()) return;
    problem.build();
    problem.solve();
    if (!problem.apply()) return;
  }
}

CGSize AutoLayoutSolver::fittingSizeOf(UIView& view, CGSize target,
                                       UILayoutPriority horizontalPriority,
                                       UILayoutPriority verticalPriority) {
  Problem problem(view, true);
  problem.build();
  problem.addRootIntrinsic();
  problem.add(Constraint(problem.rootWidth(), Op::Equal, target.width,
                         layout::strength::fromPriority(horizontalPriority)));
  problem.add(Constraint(problem.rootHeight(), Op::Equal, target.height,
                         layout::strength::fromPriority(verticalPriority)));
  problem.solve();
  return {std::max(0.0, snapped(problem.rootWidth().value())),
          std::max(0.0, snapped(problem.rootHeight().value()))};
}

}  // namespace platform
