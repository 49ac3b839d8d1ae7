/*
 * Exercises the constraint solver through real view trees. A test adds views to a parent,
 * describes their places with visual format strings or anchors, runs layoutIfNeeded and compares
 * the resulting frames with sums worked out by hand. Small view classes supply the intrinsic
 * sizes, including heights that depend on the width the solver picks. In the formats a bare dash
 * is 20 points against the superview's edge and 8 points between siblings. Changes made after a
 * pass take effect in the next layoutIfNeeded, so the order of change, layout and check matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/uikit/NSLayoutConstraint.hpp"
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

}  // namespace
}  // namespace platform
