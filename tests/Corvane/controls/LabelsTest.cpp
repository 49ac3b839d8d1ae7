/*
 * Checks how two label classes reserve room around their text: one for insets, the other for
 * insets and a spinner on the left. Expected sizes are not fixed numbers but come from a plain
 * UILabel with the same text, font and line count, to which the tests add the reserved points.
 * Probe records the rectangles passed down for text layout, and a render() or layout pass must run
 * before those or the spinner's position can be read. Snapshots cover the final look.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Corvane/controls/UIInsetLabel.hpp"
#include "Corvane/controls/ZyLabel.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

const UIEdgeInsets kFive{5, 5, 5, 5};

// Labels that write down the rectangle their base class is asked to lay text into.
template <typename Base>
class Probe : public Base {
 public:
  using Base::Base;
  // The method is const in the base class, so the record has to be mutable. Several passes may add
  // entries; the tests look at the last one.
  CGRect textRectForBounds(const CGRect& bounds, long lines) const override {
    laidOutIn.push_back(bounds);
    return Base::textRectForBounds(bounds, lines);
  }
  mutable std::vector<CGRect> laidOutIn;
};

// A plain label with the same text, font and lines, to tell what the base class answers.
std::shared_ptr<UILabel> plainLike(const UILabel& label) {
  auto plain = UILabel::make();
  plain->setText(label.text());
  plain->setFont(label.font());
  plain->setNumberOfLines(label.numberOfLines());
  return plain;
}

TEST(UIInsetLabelTest, DrawsSizesAndWrapsInsideItsInsets) {
  auto label = UIView::create<Probe<UIInsetLabel>>(CGRect{0, 0, 200, 40});
  label->setText("Inset");
  label->setTextInsets({5, 10, 5, 10});
  render(*label);
  ASSERT_FALSE(label->laidOutIn.empty());
  // Insets are given as top, left, bottom, right. From 200 x 40 they leave 200 - 20 = 180 by 40 -
  // 10 = 30, starting at (10, 5).
  EXPECT_EQ(label->laidOutIn.back(), (CGRect{10, 5, 180, 30}));

  CGSize base = plainLike(*label)->intrinsicContentSize();
  EXPECT_EQ(label->intrinsicContentSize(), (CGSize{base.width + 20, base.height + 10}));
  // A change of bounds also updates the wrap width, 200 - 20 = 180, which multi-line labels need
  // to report the right height.
  label->setBounds({0, 0, 200, 80});
  EXPECT_EQ(label->preferredMaxLayoutWidth(), 180);

  auto zero = UIInsetLabel::make();
  zero->setBounds({0, 0, 150, 20});
  EXPECT_EQ(zero->preferredMaxLayoutWidth(), 150);  // no insets: the whole width
}

TEST(UIInsetLabelTest, MultiLineTextWrapsAtTheInsetWidthUnderAutoLayout) {
  auto container = UIView::make({0, 0, 240, 400});
  auto label = UIInsetLabel::make();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setNumberOfLines(0);
  label->setTextInsets({5, 20, 5, 20});
  label->setText("A longer text that cannot stay on one line at this width");
  container->addSubview(label);
  // No constraint gives a height, so it must come from the label's own intrinsic size. That works
  // only if the wrap width of 240 - 40 = 200 is taken over during the layout pass.
  NSLayoutConstraint::activateConstraints(
      {label->leftAnchor().constraintEqualToAnchor(container->leftAnchor()),
       label->rightAnchor().constraintEqualToAnchor(container->rightAnchor()),
       label->topAnchor().constraintEqualToAnchor(container->topAnchor())});
  container->layoutIfNeeded();
  auto plain = plainLike(*label);
  EXPECT_EQ(label->preferredMaxLayoutWidth(), 200);
  EXPECT_DOUBLE_EQ(label->frame().size.height, plain->sizeThatFits({200, 0}).height + 10);
  EXPECT_GT(label->frame().size.height, 2 * plain->sizeThatFits({0, 0}).height);
}

TEST(ZyLabelTest, TextMakesRoomForInsetsAndTheSpinner) {
  auto label = UIView::create<Probe<ZyLabel>>(CGRect{0, 0, 200, 40});
  label->setText("Loading");
  label->setTextInsets(kFive);
  label->setShowSpinner(true);
  ASSERT_TRUE(label->spinner());
  EXPECT_EQ(label->spinner()->frame().size, (CGSize{20, 20}));
  EXPECT_TRUE(label->spinner()->isAnimating());
  EXPECT_EQ(label->spinner()->color(), UIColor::secondaryLabelColor());
  render(*label);
  // The spinner takes 20 points on the left on top of the insets: x is 5 + 20 = 25 and the width
  // is 200 - 10 - 20 = 170. The height loses only the insets.
  EXPECT_EQ(label->laidOutIn.back(), (CGRect{25, 5, 170, 30}));

  auto plain = plainLike(*label);
  // The reserved points come off the offered size before measuring, 200 - 30 by 100 - 10, and are
  // added back to the result.
  CGSize base = plain->sizeThatFits({170, 90});
  EXPECT_EQ(label->sizeThatFits({200, 100}), (CGSize{base.width + 30, base.height + 10}));
}

TEST(ZyLabelTest, SpinnerStandsJustLeftOfTheCentredTextAfterLayout) {
  auto label = ZyLabel::make({0, 0, 200, 40});
  label->setText("Loading");
  label->layoutIfNeeded();
  label->setShowSpinner(true);
  CGPoint before = label->spinner()->center();
  EXPECT_EQ(before, (CGPoint{10, 10}));  // the default place until the next layout pass
  label->setNeedsLayout();
  label->layoutIfNeeded();
  double textWidth = plainLike(*label)->sizeThatFits({200, 40}).width;
  // The text is centred at x = 100, so its left edge is at 100 - textWidth / 2. The spinner is 20
  // wide and touches that edge, which puts its centre 10 points further left.
  EXPECT_DOUBLE_EQ(label->spinner()->center().x, 100 - textWidth / 2 - 10);
  EXPECT_EQ(label->spinner()->center().y, 20);
  EXPECT_DOUBLE_EQ(label->spinner()->frame().origin.x + 20, 100 - textWidth / 2);
}

TEST(ZyLabelTest, AtMostOneSpinnerWhateverIsAssigned) {
  auto label = ZyLabel::make({0, 0, 200, 40});
  label->setShowSpinner(false);  // none there: nothing changes
  EXPECT_EQ(label->spinner(), nullptr);
  EXPECT_TRUE(label->subviews().empty());
  label->setShowSpinner(true);
  auto first = label->spinner();
  label->setShowSpinner(true);
  // Assigning true again replaces the spinner instead of keeping it, so a pointer fetched earlier
  // refers to a view that is no longer shown.
  EXPECT_NE(label->spinner(), first);
  EXPECT_EQ(first->superview(), nullptr);  // the old one is not left behind
  EXPECT_EQ(label->subviews().size(), 1u);
  label->setShowSpinner(false);
  EXPECT_EQ(label->spinner(), nullptr);
  EXPECT_TRUE(label->subviews().empty());
}

TEST(LabelSnapshotTest, ZyLabelWithAndWithoutSpinnerAndAnInsetLabel) {
  // The spinner's picture depends on time. With a manual clock it is always taken 0.3 seconds
  // after the spinner was switched on.
  ScopedManualClock clock;
  auto label = ZyLabel::make({0, 0, 200, 40});
  label->setText("Syncing notes");
  label->setTextAlignment(NSTextAlignment::Center);
  label->setTextInsets(kFive);
  EXPECT_SNAPSHOT(render(*label), "zylabel_plain");
  label->setShowSpinner(true);
  clock.clock().advance(0.3);
  EXPECT_SNAPSHOT(render(*label), "zylabel_spinner");

  auto inset = UIInsetLabel::make({0, 0, 200, 60});
  inset->setNumberOfLines(0);
  inset->setTextInsets({5, 20, 5, 20});
  inset->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  inset->setText("Inset text wraps inside its margins");
  EXPECT_SNAPSHOT(render(*inset), "inset_label");
}

}  // namespace
}  // namespace corvane
