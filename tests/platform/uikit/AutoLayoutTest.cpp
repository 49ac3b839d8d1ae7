#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/uikit/AutoLayoutSolver.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {
namespace {

using Views = std::map<std::string, std::shared_ptr<UIView>>;

// A view with a settable intrinsic size.
class SizedView : public UIView {
 public:
  using UIView::UIView;
  CGSize intrinsicContentSize() const override { return intrinsic; }
  // With no metric on either axis the view asks for no size of its own, so its constraints decide
  // until a test sets this.
  CGSize intrinsic{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
};

// Wraps 600 square points of "text" into lines of 10 points: its height follows its width.
class WrappingView : public UIView {
 public:
  using UIView::UIView;
  CGSize intrinsicContentSize() const override { return {300, 10}; }
  CGSize intrinsicContentSizeForWidth(double width) const override {
    // The number of lines is rounded up: a width of 262 gives 3000 / 262 = 11.45, so 12 lines and
    // a height of 120. The test for a positive width keeps the division away from zero.
    return {300, width > 0 ? std::ceil(3000 / width) * 10 : 10};
  }
};

// Like a label that takes its wrapping width from the bounds layout gives it.
class BoundsWrappingView : public UIView {
 public:
  using UIView::UIView;
  void setBounds(const CGRect& bounds) override {
    UIView::setBounds(bounds);
    ++boundsSets;
    wrapWidth = bounds.size.width;
    // The width is stored first, since the intrinsic height is worked out from it. Invalidating
    // then tells layout that the height it read before, 10 while no width was known, is out of
    // date.
    invalidateIntrinsicContentSize();
  }
  CGSize intrinsicContentSize() const override {
    return {300, wrapWidth > 0 ? std::ceil(3000 / wrapWidth) * 10 : 10};
  }
  double wrapWidth = 0;
  int boundsSets = 0;
};

// Like BoundsWrappingView, but it never says that its intrinsic size changed.
class SilentlyWrappingView : public UIView {
 public:
  using UIView::UIView;
  CGSize intrinsicContentSize() const override {
    double width = bounds().size.width;
    return {300, width > 0 ? std::ceil(3000 / width) * 10 : 10};
  }
};

template <typename T = SizedView>
std::shared_ptr<T> addTo(const std::shared_ptr<UIView>& parent) {
  auto view = UIView::create<T>();
  // Otherwise the view's current frame would be turned into required constraints, which would
  // compete with those the test adds.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent->addSubview(view);
  return view;
}

void addFormat(const std::shared_ptr<UIView>& holder, const std::string& format,
               const Views& views) {
  holder->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views));
}

TEST(AutoLayoutTest, HuggingAndCompressionResistanceShareTheRow) {
  auto parent = UIView::make({0, 0, 300, 50});
  auto a = addTo(parent), b = addTo(parent);
  a->intrinsic = {50, 20};
  b->intrinsic = {60, 20};
  Views views{{"a", a}, {"b", b}};
  addFormat(parent, "H:|-[a]-[b]-|", views);
  addFormat(parent, "V:|[a]", views);
  addFormat(parent, "V:|[b]", views);

  // Room to spare: the view that hugs less grows.
  b->setContentHuggingPriority(200, UILayoutConstraintAxis::Horizontal);
  // The margins of 20, a's 50 and the gap of 8 leave 300 - 98 = 202 for b, whose hugging of 200 is
  // below a's 250.
  parent->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (CGRect{20, 0, 50, 20}));
  EXPECT_EQ(b->frame(), (CGRect{78, 0, 202, 20}));

  // Too little room: the view that resists compression less shrinks.
  a->setContentCompressionResistancePriority(500, UILayoutConstraintAxis::Horizontal);
  parent->setFrame({0, 0, 150, 50});
  // Now 150 - 48 = 102 points are left for both views. b keeps its 60 and a, at 500 the weaker
  // one, gets 42.
  parent->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (CGRect{20, 0, 42, 20}));
  EXPECT_EQ(b->frame(), (CGRect{70, 0, 60, 20}));
  // Priorities are kept per axis and per kind: lowering a's horizontal resistance leaves its
  // hugging and its vertical resistance at their defaults.
  EXPECT_EQ(a->contentHuggingPriorityForAxis(UILayoutConstraintAxis::Horizontal), 250);
  EXPECT_EQ(a->contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis::Vertical), 750);
}

// Each view keeps its constraint system between passes; every kind of change must reach it.
TEST(AutoLayoutTest, KeptSystemsFollowEveryKindOfChange) {
  auto parent = UIView::make({0, 0, 300, 100});
  auto a = addTo(parent), b = addTo(parent);
  a->intrinsic = {50, 20};
  Views views{{"a", a}, {"b", b}};
  addFormat(parent, "H:|-10-[a]-[b(40)]", views);
  addFormat(parent, "V:|[a]", views);
  addFormat(parent, "V:|[b]", views);
  parent->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (CGRect{10, 0, 50, 20}));
  EXPECT_EQ(b->frame(), (CGRect{68, 0, 40, 0}));  // no height given: it keeps the one it had

  a->intrinsic = {70, 20};  // a new intrinsic size
  a->invalidateIntrinsicContentSize();
  parent->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{88, 0, 40, 0}));

  b->setFrame({0, 0, 40, 33});  // set by hand: what the constraints leave open stays so
  parent->setNeedsLayout();
  parent->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{88, 0, 40, 33}));

  a->removeFromSuperview();  // takes the constraint that placed b with it
  // The new constraint gives b a horizontal place again: 300 - 5 - 40 = 255.
  b->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor(), -5)->setActive(true);
  parent->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{255, 0, 40, 33}));

  parent->setFrame({0, 0, 200, 100});  // the superview's bounds
  parent->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{155, 0, 40, 33}));

  // The width from the format is held by the parent, since addFormat adds its constraints there.
  // It has to drop below required before the 60 is added, as two required widths would contradict
  // each other.
  for (const auto& c : parent->constraints()) {  // the 40 of the format gives way to a 60
    if (c->firstItem() == b && c->firstAttribute() == NSLayoutAttribute::Width) {
      c->setPriority(UILayoutPriorityDefaultHigh);
    }
  }
  b->widthAnchor().constraintEqualToConstant(60)->setActive(true);
  parent->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{135, 0, 60, 33}));
}

// Views added deeper in a laid-out tree, or switched to constraints there, join the kept systems.
TEST(AutoLayoutTest, KeptSystemsFollowChangesDeeperInTheTree) {
  auto root = UIView::make({0, 0, 300, 300});
  auto box = addTo<UIView>(root);
  NSLayoutConstraint::activateConstraints({
      box->leftAnchor().constraintEqualToAnchor(root->leftAnchor(), 10),
      box->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10),
      box->widthAnchor().constraintEqualToConstant(100),
      box->heightAnchor().constraintEqualToConstant(100),
  });
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), (CGRect{10, 10, 100, 100}));

  auto inner = addTo(box);
  addFormat(box, "H:|-5-[inner(20)]", {{"inner", inner}});
  addFormat(box, "V:|-6-[inner(30)]", {{"inner", inner}});
  root->layoutIfNeeded();
  EXPECT_EQ(inner->frame(), (CGRect{5, 6, 20, 30}));

  // A view placed by its frame, then switched to constraints.
  auto later = UIView::create<SizedView>(CGRect{50, 50, 1, 1});
  box->addSubview(later);
  root->layoutIfNeeded();
  EXPECT_EQ(later->frame(), (CGRect{50, 50, 1, 1}));
  later->setTranslatesAutoresizingMaskIntoConstraints(false);
  addFormat(box, "H:[inner]-[later(10)]", {{"inner", inner}, {"later", later}});
  addFormat(box, "V:[inner]-(2)-[later(10)]", {{"inner", inner}, {"later", later}});
  root->layoutIfNeeded();
  EXPECT_EQ(later->frame(), (CGRect{33, 38, 10, 10}));

  // Reordered, then the box moved: everything inside follows.
  box->sendSubviewToBack(later);
  root->constraints()[0]->setConstant(40);
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), (CGRect{40, 10, 100, 100}));
  EXPECT_EQ(later->frame(), (CGRect{33, 38, 10, 10}));
  EXPECT_EQ(inner->convertRectToView(inner->bounds(), root.get()), (CGRect{45, 16, 20, 30}));
}

// What the constraints leave open inside a container keeps its place in the container: when the
// container moves, and after it was set by hand.
TEST(AutoLayoutTest, WhatIsLeftOpenInsideAContainerMovesWithIt) {
  auto root = UIView::make({0, 0, 300, 300});
  auto box = addTo<UIView>(root);
  auto inner = UIView::create<SizedView>(CGRect{7, 0, 1, 1});
  inner->setTranslatesAutoresizingMaskIntoConstraints(false);
  box->addSubview(inner);
  auto left = box->leftAnchor().constraintEqualToAnchor(root->leftAnchor(), 10);
  NSLayoutConstraint::activateConstraints({
      left,
      box->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10),
      box->widthAnchor().constraintEqualToConstant(100),
      box->heightAnchor().constraintEqualToConstant(100),
      inner->topAnchor().constraintEqualToAnchor(box->topAnchor(), 5),
      inner->widthAnchor().constraintEqualToConstant(20),
      inner->heightAnchor().constraintEqualToConstant(20),
  });
  root->layoutIfNeeded();
  EXPECT_EQ(inner->frame(), (CGRect{7, 5, 20, 20}));
  auto moveBox = [&](double boxLeft, double innerLeft) {
    left->setConstant(boxLeft);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (CGRect{boxLeft, 10, 100, 100}));
    EXPECT_EQ(inner->frame(), (CGRect{innerLeft, 5, 20, 20}));
  };
  moveBox(50, 7);

  inner->setFrame({33, 0, 20, 20});
  box->setNeedsLayout();
  root->layoutIfNeeded();
  EXPECT_EQ(inner->frame(), (CGRect{33, 5, 20, 20}));
  moveBox(20, 33);
}

// Views in two containers tied to each other are solved together: the first container's view
// follows where the second's is put in the same pass, before the second container is laid out.
TEST(AutoLayoutTest, ViewsInDifferentContainersAreSolvedTogether) {
  auto root = UIView::make({0, 0, 300, 300});
  auto first = addTo<UIView>(root), second = addTo<UIView>(root);
  auto a = addTo(first), b = addTo(second);
  Views views{{"first", first}, {"second", second}};
  auto firstLeading = first->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 10);
  firstLeading->setActive(true);
  addFormat(root, "H:[first(100)]", views);
  addFormat(root, "H:|-120-[second(100)]", views);
  addFormat(root, "V:|[first(50)]", views);
  addFormat(root, "V:|[second(50)]", views);
  NSLayoutConstraint::activateConstraints({
      b->leadingAnchor().constraintEqualToAnchor(second->leadingAnchor(), 30),
      b->topAnchor().constraintEqualToAnchor(second->topAnchor(), 5),
      b->widthAnchor().constraintEqualToConstant(20),
      b->heightAnchor().constraintEqualToConstant(20),
      // a sits under b's trailing edge, whatever moves b
      a->trailingAnchor().constraintEqualToAnchor(b->trailingAnchor()),
      a->topAnchor().constraintEqualToAnchor(first->topAnchor()),
      a->widthAnchor().constraintEqualToConstant(10),
      a->heightAnchor().constraintEqualToConstant(10),
  });
  root->layoutIfNeeded();
  EXPECT_EQ(b->frame(), (CGRect{30, 5, 20, 20}));
  EXPECT_EQ(a->convertRectToView(a->bounds(), root.get()), (CGRect{160, 0, 10, 10}));
  EXPECT_EQ(a->frame(), (CGRect{150, 0, 10, 10}));
  firstLeading->setConstant(0);  // the first container moves; a stays put
  root->layoutIfNeeded();
  EXPECT_EQ(first->frame().origin.x, 0);
  EXPECT_EQ(a->convertRectToView(a->bounds(), root.get()), (CGRect{150, 0, 10, 10}));
}

// A label that wraps at the width its container's pass gives it changes its intrinsic size in the
// middle of the tree's passes; the containers laid out after it still get what the change gives.
TEST(AutoLayoutTest, ContainersLaidOutAfterAWrappingLabelFollowTheSameChange) {
  auto root = UIView::make({0, 0, 400, 400});
  auto first = addTo<UIView>(root), second = addTo<UIView>(root);
  auto label = addTo<BoundsWrappingView>(first);
  auto inner = addTo(second);
  addFormat(first, "H:|-[label]-|", {{"label", label}});
  addFormat(first, "V:|[label]", {{"label", label}});
  auto width = first->widthAnchor().constraintEqualToConstant(200);
  NSLayoutConstraint::activateConstraints({
      width,
      first->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
      first->topAnchor().constraintEqualToAnchor(root->topAnchor()),
      first->heightAnchor().constraintEqualToConstant(100),
      second->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
      second->topAnchor().constraintEqualToAnchor(first->bottomAnchor()),
      second->widthAnchor().constraintEqualToAnchor(first->widthAnchor(), 0.5, 0),
      second->heightAnchor().constraintEqualToConstant(50),
      inner->leftAnchor().constraintEqualToAnchor(second->leftAnchor(), 5),
      inner->topAnchor().constraintEqualToAnchor(second->topAnchor(), 5),
      inner->widthAnchor().constraintEqualToAnchor(second->widthAnchor(), 0.5, 0),
      inner->heightAnchor().constraintEqualToConstant(10),
  });
  for (double w : {200.0, 300.0}) {
    width->setConstant(w);
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), (CGRect{20, 0, w - 40, std::ceil(3000 / (w - 40)) * 10}));
    EXPECT_EQ(second->frame(), (CGRect{0, 100, w / 2, 50}));
    EXPECT_EQ(inner->frame(), (CGRect{5, 5, w / 4, 10}));
  }
}

// An intrinsic size that changed without notice as its view was placed, deep in the tree, is
// found when it is placed, and what it changes reaches the views above by the next layout.
TEST(AutoLayoutTest, ASilentlyChangedIntrinsicSizeDeeperInTheTreeIsFound) {
  auto root = UIView::make({0, 0, 400, 400});
  auto box = addTo<UIView>(root);
  auto label = addTo<SilentlyWrappingView>(box);
  addFormat(box, "H:|-[label]-|", {{"label", label}});
  addFormat(box, "V:|[label]|", {{"label", label}});
  NSLayoutConstraint::activateConstraints({
      box->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
      box->topAnchor().constraintEqualToAnchor(root->topAnchor()),
      box->widthAnchor().constraintEqualToConstant(200),
  });
  root->layoutIfNeeded();
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), (CGRect{0, 0, 200, 190}));  // 3000 / 160 takes 19 lines
  EXPECT_EQ(label->frame(), (CGRect{20, 0, 160, 190}));
}

TEST(AutoLayoutTest, AContradictingRequiredConstraintIsLeftOut) {
  auto parent = UIView::make({0, 0, 300, 50});
  auto child = addTo(parent);
  auto first = child->widthAnchor().constraintEqualToConstant(100);
  auto second = child->widthAnchor().constraintEqualToConstant(50);
  NSLayoutConstraint::activateConstraints(
      {first, second, child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor(), 5),
       child->heightAnchor().constraintGreaterThanOrEqualToAnchor(parent->heightAnchor(), 0.5, 1)});
  parent->layoutIfNeeded();
  // The width of 100 was activated first and wins over the 50. The height has only a lower bound,
  // 0.5 * 50 + 1 = 26, and settles on it.
  EXPECT_EQ(child->frame(), (CGRect{5, 0, 100, 26}));
  first->setActive(false);
  parent->layoutIfNeeded();
  // The constraint that was left out is still active, so it takes effect once the one it
  // contradicted is gone.
  EXPECT_EQ(child->frame().size.width, 50);
}

TEST(AutoLayoutTest, HeightsThatFollowWidthsAreSolvedInTheSamePass) {
  auto parent = UIView::make({0, 0, 240, 400});
  auto hooked = addTo<WrappingView>(parent);
  auto bounded = addTo<BoundsWrappingView>(parent);
  auto below = addTo(parent);
  Views views{{"h", hooked}, {"b", bounded}, {"below", below}};
  addFormat(parent, "H:|-[h]-|", views);
  addFormat(parent, "H:|-[b]-|", views);
  addFormat(parent, "H:|[below(10)]", views);
  addFormat(parent, "V:|[h]-0-[b][below(5)]", views);
  // One call has to settle both views, though the height of the second is known only after layout
  // has set its bounds. The margins leave 240 - 40 = 200 points, narrower than the natural 300, so
  // both wrap.
  parent->layoutIfNeeded();
  EXPECT_EQ(hooked->frame(), (CGRect{20, 0, 200, 150}));  // 3000 / 200 = 15 lines
  EXPECT_EQ(bounded->frame(), (CGRect{20, 150, 200, 150}));
  EXPECT_EQ(below->frame().origin.y, 300);
  EXPECT_GE(bounded->boundsSets, 1);
}

TEST(AutoLayoutTest, FittingSizesSolveTheSubtreeWithTheViewsOwnSizeFree) {
  auto cell = UIView::make({0, 0, 320, 44});
  auto text = addTo<WrappingView>(cell);
  auto badge = addTo(cell);
  badge->intrinsic = {30, 30};
  Views views{{"text", text}, {"badge", badge}};
  addFormat(cell, "H:|-10-[text]-[badge]-10-|", views);
  addFormat(cell, "V:|-(12)-[text]-(12)-|", views);
  addFormat(cell, "V:|-(>=5)-[badge]-(>=5)-|", views);

  // The width given: the text wraps at 320 - 10 - 8 - 30 - 10 = 262 (12 lines).
  CGSize fitted = cell->systemLayoutSizeFittingSize({320, 0}, UILayoutPriorityRequired,
                                                    UILayoutPriorityFittingSizeLevel);
  // The text sets the height: the badge needs just 5 + 30 + 5 = 40 points, well within 144.
  EXPECT_EQ(fitted, (CGSize{320, 12 + 120 + 12}));
  // Both free: the text keeps its natural width of 300 points, where it wraps into 10 lines.
  CGSize compressed = cell->systemLayoutSizeFittingSize(UILayoutFittingCompressedSize);
  EXPECT_EQ(compressed, (CGSize{10 + 300 + 8 + 30 + 10, 12 + 100 + 12}));
  EXPECT_EQ(cell->frame(), (CGRect{0, 0, 320, 44}));  // nothing moved
  // A fitting size is only computed. The text has not been laid out yet, and its frame is still
  // zero after both calls.
  EXPECT_EQ(text->frame(), CGRectZero);

  auto plain = UIView::create<SizedView>();
  plain->intrinsic = {40, UIViewNoIntrinsicMetric};
  // The intrinsic width wins over the target of 100, while the axis without a metric takes the
  // target as it is.
  EXPECT_EQ(plain->systemLayoutSizeFittingSize({100, 100}), (CGSize{40, 100}));
}

TEST(AutoLayoutTest, ContainersTakeTheirSizeFromWhatTheyHold) {
  auto root = UIView::make({0, 0, 300, 300});
  auto box = addTo<UIView>(root);
  auto content = addTo(box);
  content->intrinsic = {40, 30};
  addFormat(box, "H:|-10-[c]-10-|", {{"c", content}});
  addFormat(box, "V:|-10-[c]-10-|", {{"c", content}});
  NSLayoutConstraint::activateConstraints({
      box->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor()),
      box->topAnchor().constraintEqualToAnchor(root->topAnchor(), 7),
  });
  root->layoutIfNeeded();
  // The box has no size constraint of its own. Its content and the margins make it 10 + 40 + 10 by
  // 10 + 30 + 10, and centring puts its left edge at 150 - 30 = 120.
  EXPECT_EQ(box->frame(), (CGRect{120, 7, 60, 50}));
  EXPECT_EQ(content->frame(), (CGRect{10, 10, 40, 30}));
}

// Catches what the diagnostic handler reports while it lives.
struct ReportedConflicts {
  std::vector<AutoLayoutSolver::ConstraintConflict> reports;
  AutoLayoutSolver::DiagnosticHandler previous = AutoLayoutSolver::setDiagnosticHandler(
      [this](const AutoLayoutSolver::ConstraintConflict& c) { reports.push_back(c); });
  ~ReportedConflicts() { AutoLayoutSolver::setDiagnosticHandler(previous); }
};

TEST(AutoLayoutTest, ARefusedConstraintIsReportedOnceWithWhatItConflictsWith) {
  ReportedConflicts caught;
  auto parent = UIView::make({0, 0, 300, 50});
  auto child = addTo(parent);
  auto pinned = child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor(), 10);
  auto wide = child->widthAnchor().constraintEqualToConstant(100);
  NSLayoutConstraint::activateConstraints({pinned, wide});
  parent->layoutIfNeeded();
  auto clash = child->rightAnchor().constraintEqualToAnchor(parent->leftAnchor(), 50);
  clash->setIdentifier("clash");
  clash->setActive(true);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{10, 0, 100, 0}));
  ASSERT_EQ(caught.reports.size(), 1u);
  const auto& report = caught.reports[0];
  EXPECT_EQ(report.constraint, clash);
  EXPECT_NE(report.description.find("'clash'"), std::string::npos) << report.description;
  EXPECT_NE(report.reason.find("Unable to simultaneously satisfy constraints"), std::string::npos);
  EXPECT_EQ(report.conflicts.size(), 2u);
  for (const auto& c : {pinned, wide}) {
    EXPECT_NE(std::find(report.conflicts.begin(), report.conflicts.end(), c),
              report.conflicts.end());
  }

  // Further passes, and changes elsewhere, do not report it again.
  parent->setNeedsLayout();
  parent->layoutIfNeeded();
  pinned->setConstant(12);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{12, 0, 100, 0}));
  EXPECT_EQ(caught.reports.size(), 1u);
}

// A change inside a container that takes its size from what it holds moves the container's edge
// and the views inside it in one pass: each pass of the two sees both moves, never one alone
// (which would contradict the other and be refused).
TEST(AutoLayoutTest, AContainerAndWhatItHoldsFollowOneChangeTogether) {
  ReportedConflicts caught;
  auto root = UIView::make({0, 0, 400, 400});
  auto box = addTo<UIView>(root);
  auto a = addTo(box), b = addTo(box);
  Views views{{"a", a}, {"b", b}};
  addFormat(box, "H:|-8-[a(40)]-8-[b(40)]|", views);
  addFormat(box, "V:|[a(30)]|", views);
  addFormat(box, "V:|[b(30)]", views);
  NSLayoutConstraint::activateConstraints({
      box->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 10),
      box->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10),
  });
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), (CGRect{10, 10, 96, 30}));
  auto gap = std::find_if(box->constraints().begin(), box->constraints().end(), [&](auto& c) {
    return c->firstItem() == b && c->firstAttribute() == NSLayoutAttribute::Leading;
  });
  ASSERT_NE(gap, box->constraints().end());
  for (double constant : {20.0, 4.0, 8.0}) {
    (*gap)->setConstant(constant);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (CGRect{10, 10, 88 + constant, 30}));
    EXPECT_EQ(b->frame(), (CGRect{48 + constant, 0, 40, 30}));
  }
  EXPECT_TRUE(caught.reports.empty()) << caught.reports.front().description;
}

// NaN and infinity never reach frames: such a constraint is refused and reported.
TEST(AutoLayoutTest, NonFiniteConstantsAndMultipliersAreRefused) {
  ReportedConflicts caught;
  auto parent = UIView::make({0, 0, 300, 50});
  auto child = addTo(parent);
  child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor(), 10)->setActive(true);
  auto width = child->widthAnchor().constraintEqualToConstant(40);
  width->setPriority(UILayoutPriorityDefaultHigh);
  width->setActive(true);
  auto notANumber = child->widthAnchor().constraintEqualToConstant(std::nan(""));
  auto infinite =
      child->heightAnchor().constraintEqualToAnchor(parent->heightAnchor(), INFINITY, 0);
  NSLayoutConstraint::activateConstraints({notANumber, infinite});
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{10, 0, 40, 0}));
  ASSERT_EQ(caught.reports.size(), 2u);
  std::set<std::shared_ptr<NSLayoutConstraint>> refused{caught.reports[0].constraint,
                                                        caught.reports[1].constraint};
  EXPECT_EQ(refused, (std::set<std::shared_ptr<NSLayoutConstraint>>{notANumber, infinite}));

  // A constant turned infinite is refused the same way: the width is left open (back to where
  // the view stood when its system was made), never infinite.
  width->setConstant(INFINITY);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{10, 0, 0, 0}));
  ASSERT_EQ(caught.reports.size(), 3u);
  EXPECT_EQ(caught.reports[2].constraint, width);
  parent->setNeedsLayout();
  parent->layoutIfNeeded();
  EXPECT_EQ(caught.reports.size(), 3u);
}

// Preferences removed leave nothing behind: the one remaining wins as if it had been alone.
TEST(AutoLayoutTest, RemovedPreferencesLeaveNoPullBehind) {
  auto parent = UIView::make({0, 0, 300, 50});
  auto child = addTo(parent);
  child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor())->setActive(true);
  auto prefer = [&](NSLayoutRelation relation, double width, UILayoutPriority priority) {
    auto c = NSLayoutConstraint::make(child, NSLayoutAttribute::Width, relation, nullptr,
                                      NSLayoutAttribute::NotAnAttribute, 1, width);
    c->setPriority(priority);
    c->setActive(true);
    return c;
  };
  auto hundred = prefer(NSLayoutRelation::Equal, 100, 300);
  prefer(NSLayoutRelation::Equal, 60, 200);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().size.width, 100);
  hundred->setActive(false);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().size.width, 60);
  auto atMost = prefer(NSLayoutRelation::LessThanOrEqual, 40, 300);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().size.width, 40);
  atMost->setActive(false);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().size.width, 60);
}

// A height that follows a width that follows another height: each round of re-solving can change
// the next width, so one round is not enough.
TEST(AutoLayoutTest, HeightsFollowWidthsThroughSeveralRounds) {
  auto parent = UIView::make({0, 0, 400, 800});
  auto first = addTo<WrappingView>(parent);
  auto second = addTo<WrappingView>(parent);
  second->setContentCompressionResistancePriority(1, UILayoutConstraintAxis::Horizontal);
  second->setContentHuggingPriority(1, UILayoutConstraintAxis::Horizontal);
  NSLayoutConstraint::activateConstraints({
      first->leftAnchor().constraintEqualToAnchor(parent->leftAnchor()),
      first->topAnchor().constraintEqualToAnchor(parent->topAnchor()),
      first->widthAnchor().constraintEqualToConstant(200),
      second->leftAnchor().constraintEqualToAnchor(parent->leftAnchor()),
      second->topAnchor().constraintEqualToAnchor(first->bottomAnchor()),
      second->widthAnchor().constraintEqualToAnchor(first->heightAnchor()),
  });
  parent->layoutIfNeeded();
  EXPECT_EQ(first->frame(), (CGRect{0, 0, 200, 150}));     // 15 lines at 200
  EXPECT_EQ(second->frame(), (CGRect{0, 150, 150, 200}));  // 20 lines at 150
}

// Leading and trailing, in anchors and in formats, follow the layout direction: the view's
// semantic content attribute, else what it inherits, up to the application's direction.
TEST(AutoLayoutTest, LeadingAndTrailingFollowTheLayoutDirection) {
  struct Case {
    const char* name;
    UISemanticContentAttribute parent;
    UIUserInterfaceLayoutDirection application;
    CGRect a, b, c;
  } cases[] = {
      {"left to right",
       UISemanticContentAttribute::Unspecified,
       UIUserInterfaceLayoutDirection::LeftToRight,
       {10, 0, 50, 10},
       {68, 0, 40, 10},
       {5, 20, 30, 10}},
      {"forced right to left",
       UISemanticContentAttribute::ForceRightToLeft,
       UIUserInterfaceLayoutDirection::LeftToRight,
       {240, 0, 50, 10},
       {192, 0, 40, 10},
       {265, 20, 30, 10}},
      {"application right to left",
       UISemanticContentAttribute::Unspecified,
       UIUserInterfaceLayoutDirection::RightToLeft,
       {240, 0, 50, 10},
       {192, 0, 40, 10},
       {265, 20, 30, 10}},
      {"playback stays left to right",
       UISemanticContentAttribute::Playback,
       UIUserInterfaceLayoutDirection::RightToLeft,
       {10, 0, 50, 10},
       {68, 0, 40, 10},
       {5, 20, 30, 10}},
  };
  auto application = UIApplication::sharedApplication();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    application->setUserInterfaceLayoutDirection(test.application);
    auto parent = UIView::make({0, 0, 300, 50});
    parent->setSemanticContentAttribute(test.parent);
    auto a = addTo(parent), b = addTo(parent), c = addTo(parent);
    Views views{{"a", a}, {"b", b}};
    addFormat(parent, "H:|-10-[a(50)]-[b(40)]", views);
    addFormat(parent, "V:|[a(10)]", views);
    addFormat(parent, "V:|[b(10)]", views);
    NSLayoutConstraint::activateConstraints({
        c->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor(), 5),
        c->widthAnchor().constraintEqualToConstant(30),
        c->topAnchor().constraintEqualToAnchor(parent->topAnchor(), 20),
        c->heightAnchor().constraintEqualToConstant(10),
    });
    parent->layoutIfNeeded();
    EXPECT_EQ(a->frame(), test.a);
    EXPECT_EQ(b->frame(), test.b);
    EXPECT_EQ(c->frame(), test.c);
  }
  application->setUserInterfaceLayoutDirection(UIUserInterfaceLayoutDirection::LeftToRight);

  // A kept system follows a change of direction.
  auto parent = UIView::make({0, 0, 300, 50});
  auto c = addTo(parent);
  NSLayoutConstraint::activateConstraints({
      c->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor(), 5),
      c->widthAnchor().constraintEqualToConstant(30),
  });
  parent->layoutIfNeeded();
  EXPECT_EQ(c->frame().origin.x, 5);
  parent->setSemanticContentAttribute(UISemanticContentAttribute::ForceRightToLeft);
  EXPECT_EQ(c->effectiveUserInterfaceLayoutDirection(),
            UIUserInterfaceLayoutDirection::RightToLeft);
  parent->layoutIfNeeded();
  EXPECT_EQ(c->frame().origin.x, 265);
}

}  // namespace
}  // namespace platform
