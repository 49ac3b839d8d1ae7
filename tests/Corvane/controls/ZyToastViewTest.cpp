/*
 * Checks a toast view that shows an image with wrapped text below it: its first styling, the
 * constraints it installs on entering a superview, the initialiser from an archive, which ends the
 * process, and a picture of the result. The layout tests add the toast to a plain host, because
 * nothing is pinned until it has a superview, then read its constraints or lay the host out and
 * compare frames. Expected text heights come from a separate label measured in the same font, so
 * they follow the font's metrics instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "Corvane/controls/ZyToastView.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

// A 24-point image: a filled green circle.
std::shared_ptr<UIImage> badge() {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  // The same scale as render() uses, so the badge's 24 points are 48 pixels in both.
  format->setScale(2);
  return UIGraphicsImageRenderer::make({24, 24}, format)
      ->imageWithActions([](UIGraphicsImageRendererContext& context) {
        cairo_t* cr = context.CGContext().cairo();
        // Radius 11 around the centre (12, 12) leaves one point free on each side; the angle runs
        // from 0 to a full turn.
        cairo_arc(cr, 12, 12, 11, 0, 6.283185307179586);
        cairo_set_source_rgb(cr, 0.2, 0.7, 0.3);
        cairo_fill(cr);
      });
}

// The height of `text` in the toast's footnote font wrapped at `width`, as a label measures it.
double footnoteHeight(const std::string& text, double width) {
  auto label = UILabel::make();
  label->setNumberOfLines(0);
  label->setFont(UIFont::preferredFontForTextStyle(UIFontTextStyleFootnote));
  label->setText(text);
  // The proposed height of 0 does not limit the answer: with numberOfLines 0 it is the height of
  // all the wrapped lines.
  return label->sizeThatFits({width, 0}).height;
}

// Finds the label's fixed height among the constraints the toast holds. Having no second item
// tells it apart from a constraint that ties the label's height to another view. Null when there
// is none, so callers assert before reading the constant.
std::shared_ptr<NSLayoutConstraint> heightConstraintOf(const UIView& toast, const UIView& label) {
  for (const auto& c : toast.constraints()) {
    if (c->firstItem().get() == &label && c->firstAttribute() == NSLayoutAttribute::Height &&
        !c->secondItem())
      return c;
  }
  return nullptr;
}

TEST(ZyToastViewTest, StylesItsSubviewsAndSetsNothingElse) {
  auto toast = ZyToastView::make({0, 0, 300, 200});
  // Comparing the vectors checks the order too: the image view comes first, the label second.
  EXPECT_EQ(toast->subviews(),
            (std::vector<std::shared_ptr<UIView>>{toast->imageView(), toast->textLabel()}));
  EXPECT_EQ(toast->imageView()->contentMode(), UIViewContentMode::Center);
  EXPECT_EQ(toast->imageView()->image(), nullptr);
  const auto& label = *toast->textLabel();
  EXPECT_EQ(label.numberOfLines(), 0);
  EXPECT_EQ(label.lineBreakMode(), NSLineBreakMode::ByWordWrapping);
  EXPECT_EQ(label.textAlignment(), NSTextAlignment::Center);
  EXPECT_EQ(label.textInsets(), (UIEdgeInsets{5, 5, 5, 5}));
  EXPECT_EQ(label.font(), UIFont::preferredFontForTextStyle(UIFontTextStyleFootnote));
  EXPECT_EQ(label.textColor(), UIColor::secondaryLabelColor());
  EXPECT_FALSE(label.translatesAutoresizingMaskIntoConstraints());
  EXPECT_FALSE(toast->imageView()->translatesAutoresizingMaskIntoConstraints());
  EXPECT_EQ(toast->backgroundColor(), std::nullopt);
  EXPECT_EQ(toast->frame(), (CGRect{0, 0, 300, 200}));
  EXPECT_TRUE(toast->constraints().empty());  // nothing pinned before it enters a superview
}

TEST(ZyToastViewTest, EnteringASuperviewPinsTheImageCentreAndTheMeasuredTextBelowIt) {
  auto host = UIView::make({0, 0, 400, 400});
  auto toast = ZyToastView::make({50, 100, 300, 200});
  toast->imageView()->setImage(badge());
  std::string text = "Saved";
  toast->textLabel()->setText(text);
  host->addSubview(toast);

  // The label's fitting height for (300, 200): the text at 290 points plus the 5-point insets.
  double h = footnoteHeight(text, 290) + 10;
  auto height = heightConstraintOf(*toast, *toast->textLabel());
  ASSERT_TRUE(height);
  EXPECT_DOUBLE_EQ(height->constant(), h);
  EXPECT_EQ(toast->imageView()->contentHuggingPriorityForAxis(UILayoutConstraintAxis::Vertical),
            UILayoutPriorityRequired);

  host->layoutIfNeeded();
  // Centred in 300 x 200, the 24-point image starts at x = (300 - 24) / 2 = 138 and y = (200 - 24)
  // / 2 = 88. The label begins where the image ends, 88 + 24 = 112, and is inset 20 on both sides:
  // 300 - 40 = 260.
  EXPECT_EQ(toast->imageView()->frame(), (CGRect{138, 88, 24, 24}));
  EXPECT_EQ(toast->textLabel()->frame(), (CGRect{20, 112, 260, h}));

  // Moving again replaces the set instead of adding to it.
  std::size_t count = toast->constraints().size();
  toast->removeFromSuperview();
  host->addSubview(toast);
  EXPECT_EQ(toast->constraints().size(), count);
}

// A replaced label or image view is not the toast's subview: the toast pins only what it holds,
// entering and leaving a superview alike.
TEST(ZyToastViewTest, ReplacedSubviewsAreLeftOutOfTheConstraints) {
  auto host = UIView::make({0, 0, 400, 400});
  for (bool replaceLabel : {true, false}) {
    SCOPED_TRACE(replaceLabel ? "label replaced" : "image view replaced");
    auto toast = ZyToastView::make({0, 0, 300, 200});
    // Kept to show at the end that the setter changes the property alone: the first view is still
    // the toast's subview.
    auto original = replaceLabel ? std::shared_ptr<UIView>(toast->textLabel())
                                 : std::shared_ptr<UIView>(toast->imageView());
    auto replaceFor = [&] {
      if (replaceLabel) {
        toast->setTextLabel(ZyLabel::make());
      } else {
        toast->setImageView(UIImageView::make());
      }
    };
    replaceFor();
    host->addSubview(toast);
    ASSERT_EQ(toast->superview(), host);
    for (const auto& c : toast->constraints()) {
      for (const auto& item : {c->firstItem(), c->secondItem()}) {
        // A null item is the empty second side of a fixed size. A replacement has no superview, so
        // a constraint naming it would fail here.
        EXPECT_TRUE(!item || item == toast || item->superview() == toast);
      }
    }
    EXPECT_FALSE(toast->constraints().empty());  // the one still in place is pinned
    host->layoutIfNeeded();
    // Replaced again while shown, then taken away.
    replaceFor();
    toast->removeFromSuperview();
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(original->superview(), toast);
  }
}

TEST(ZyToastViewTest, TheVerticalFormatWritesTheHeightInItsShortestRoundTripForm) {
  // A whole number keeps its ".0", and 61 / 3 needs all 17 digits to read back as the same double.
  EXPECT_EQ(ZyToastView::verticalFormatForTextHeight(27), "V:[image][text(27.0)]");
  EXPECT_EQ(ZyToastView::verticalFormatForTextHeight(20.5), "V:[image][text(20.5)]");
  EXPECT_EQ(ZyToastView::verticalFormatForTextHeight(61.0 / 3),
            "V:[image][text(20.333333333333332)]");
}

TEST(ZyToastViewTest, AZeroFrameMeasuresForAZeroProposal) {
  auto host = UIView::make({0, 0, 100, 100});
  auto toast = ZyToastView::make();
  toast->textLabel()->setText("Hi");
  host->addSubview(toast);
  auto height = heightConstraintOf(*toast, *toast->textLabel());
  ASSERT_TRUE(height);
  // A zero proposal (less the insets) does not wrap: one line plus the insets.
  EXPECT_DOUBLE_EQ(height->constant(), footnoteHeight("Hi", 0) + 10);
}

TEST(ZyToastViewDeathTest, AnArchiveCannotMakeAToast) {
  // The statement runs in a child process, so its end does not stop the other tests; the pattern
  // is matched against the child's standard error.
  EXPECT_DEATH(
      {
        auto data = NSKeyedArchiver::archivedDataWithRootPropertyList(PlistValue(true), false);
        auto coder = NSKeyedUnarchiver::makeForReadingFromData(data);
        ZyToastView::makeWithCoder(*coder);
      },
      "^init\\(coder:\\) has not been implemented\n$");
}

TEST(ZyToastViewTest, SnapshotOfAToastWithAnImageAndTwoWrappedLines) {
  // Ten points larger than the toast on each side, so the rounded corners show against render()'s
  // white.
  auto host = UIView::make({0, 0, 220, 120});
  auto toast = ZyToastView::make({10, 10, 200, 100});
  toast->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  toast->layer()->setCornerRadius(12);
  toast->imageView()->setImage(badge());
  toast->textLabel()->setText("Your note was saved and shared");
  host->addSubview(toast);
  EXPECT_SNAPSHOT(render(*host), "toast");
}

}  // namespace
}  // namespace corvane
