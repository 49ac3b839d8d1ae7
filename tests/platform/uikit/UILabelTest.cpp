/*
 * Expected sizes are measured with the text layer directly, then compared with what labels and
 * buttons report, so no font metrics are written down here. Drawing is checked by rendering a
 * view's layer into an image and counting coloured pixels, or by comparing encoded pictures. The
 * spinner's picture depends on time, so its test installs a manual clock before it starts the
 * animation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/TextLayout.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"

namespace platform {
namespace {

// It has to wrap at the widths of 120 and 150 used below; a shorter text would give the one-line
// and the wrapped checks the same answer.
const std::string kLong = "A sentence long enough to need more than one line in a narrow label";

// Measures `text` without a label, as the reference for the tests. A `width` of 0 means no
// wrapping limit and `lines` of 0 means no maximum, so (0, 1) gives the natural single line.
CGSize layoutSize(const std::string& text, const UIFont& font, double width, int lines) {
  TextLayoutOptions options;
  options.widthLimit = width;
  options.maximumLines = lines;
  return TextLayout(text, font.textFont(), options).size();
}

TEST(UILabelTest, SizesAreTheTextLayersSizesInTheFont) {
  auto label = UILabel::make();
  EXPECT_EQ(label->font(), UIFont::systemFontOfSize(17));
  EXPECT_EQ(label->textColor(), UIColor::labelColor());
  EXPECT_EQ(label->sizeThatFits({100, 100}), CGSizeZero);  // no text
  label->setText(kLong);
  label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);  // the helper's mode
  CGSize oneLine = layoutSize(kLong, label->font(), 0, 1);
  // One line: the proposal does not wrap it.
  EXPECT_EQ(label->sizeThatFits({120, 10}), oneLine);
  EXPECT_EQ(label->intrinsicContentSize(), oneLine);

  label->setNumberOfLines(0);
  // The proposed height of 10 does not cut the result: only the width of 120 shapes it.
  EXPECT_EQ(label->sizeThatFits({120, 10}), layoutSize(kLong, label->font(), 120, 0));
  EXPECT_EQ(label->intrinsicContentSize(), oneLine);  // no wrapping width yet
  // The intrinsic size has no proposal to wrap to, so this width stands in for one.
  label->setPreferredMaxLayoutWidth(150);
  EXPECT_EQ(label->intrinsicContentSize(), layoutSize(kLong, label->font(), 150, 0));
  label->setNumberOfLines(2);
  EXPECT_EQ(label->sizeThatFits({120, 0}), layoutSize(kLong, label->font(), 120, 2));
}

TEST(UILabelTest, TextRectIsAtTheOriginAndNeverLargerThanTheBounds) {
  auto label = UILabel::make();
  label->setText(kLong);
  CGSize wrapped = layoutSize(kLong, label->font(), 120, 0);
  // The second argument is the line limit, 0 for none. The origin (10, 20) is carried over from
  // the bounds, while the size shrinks to the text.
  EXPECT_EQ(label->textRectForBounds({10, 20, 120, 500}, 0), (CGRect{{10, 20}, wrapped}));
  // A height of 30 is less than the wrapped text needs, so the rectangle is cut to exactly 30 and
  // not to a smaller fitting size.
  CGRect cut = label->textRectForBounds({0, 0, 120, 30}, 0);
  EXPECT_EQ(cut.size.height, 30);
  EXPECT_LE(cut.size.width, 120);
  // Only heights are compared: this label was not given the helper's line break mode, so a cut
  // line may differ in width.
  EXPECT_EQ(label->textRectForBounds({0, 0, 120, 500}, 1).size.height,
            layoutSize(kLong, label->font(), 120, 1).height);
}

TEST(UILabelTest, DrawsItsTextInItsColour) {
  auto label = UILabel::make({0, 0, 60, 30});
  // Solid blocks have large interiors of full coverage, which keep the exact text colour; blended
  // edge pixels fail the strict test in the loop.
  label->setText("■■■");
  label->setTextColor(UIColor::redColor());
  label->setFont(UIFont::boldSystemFontOfSize(24));
  auto image = UIGraphicsImageRenderer::make({60, 30})->imageWithActions(
      [&](UIGraphicsImageRendererContext& context) {
        label->layer()->renderInContext(context.CGContext());
      });
  int red = 0;
  // The loops run over pixels, not points, so they cover the image at whatever scale the default
  // format has. `pixelAt` can come back empty, hence the test of `p`.
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      auto p = image->pixelAt(x, y);
      if (p && p->alpha == 255 && p->red == 255 && p->green == 0) ++red;
    }
  }
  EXPECT_GT(red, 50);
}

// Natural alignment puts the text on the leading side: the right, right to left. Left and right
// name their sides whatever the direction.
TEST(UILabelTest, NaturalAlignmentFollowsTheLayoutDirection) {
  struct Case {
    UISemanticContentAttribute attribute;
    NSTextAlignment alignment;
    bool onTheRight;
  };
  for (auto [attribute, alignment, onTheRight] : std::vector<Case>{
           {UISemanticContentAttribute::Unspecified, NSTextAlignment::Natural, false},
           {UISemanticContentAttribute::ForceRightToLeft, NSTextAlignment::Natural, true},
           {UISemanticContentAttribute::ForceRightToLeft, NSTextAlignment::Left, false},
           {UISemanticContentAttribute::ForceLeftToRight, NSTextAlignment::Right, true}}) {
    // Packs both enum values into one number, the attribute in the tens and the alignment in the
    // units, so that a failure names its case.
    SCOPED_TRACE(static_cast<int>(attribute) * 10 + static_cast<int>(alignment));
    auto label = UILabel::make({0, 0, 200, 30});
    label->setSemanticContentAttribute(attribute);
    label->setTextAlignment(alignment);
    label->setText("■");
    label->setTextColor(UIColor::redColor());
    auto image = UIGraphicsImageRenderer::make({200, 30})->imageWithActions(
        [&](UIGraphicsImageRendererContext& context) {
          label->layer()->renderInContext(context.CGContext());
        });
    int left = 0, right = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
      for (int x = 0; x < image->pixelWidth(); ++x) {
        auto p = image->pixelAt(x, y);
        // Both branches are int variables, so the conditional yields the variable itself and `++`
        // raises the counter of the half that `x` lies in.
        if (p && p->alpha > 128 && p->red > 200 && p->green < 60)
          ++(x < image->pixelWidth() / 2 ? left : right);
      }
    }
    EXPECT_GT(onTheRight ? right : left, 20);
    // The other half must be empty, so a centred block, which would spill into both halves, fails
    // here too.
    EXPECT_EQ(onTheRight ? left : right, 0);
  }
}

TEST(UIKitNaturalSizesTest, ButtonsImagesAndSpinnersSizeToTheirContent) {
  // Nothing is drawn: the image matters only for its size of 12 by 30.
  auto image = UIGraphicsImageRenderer::make({12, 30})->imageWithActions([](auto&) {});
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setTitle("Tap", UIControlStateNormal);
  CGSize title = layoutSize("Tap", button->titleLabel()->font(), 0, 1);
  EXPECT_EQ(button->intrinsicContentSize(), title);
  button->setImage(image, UIControlStateNormal);
  button->sizeToFit();
  // The widths add up with no gap between them, and the height is the taller of the two, here the
  // image's 30.
  EXPECT_EQ(button->frame().size, (CGSize{title.width + 12, 30}));
  // The positions of the subviews are settled by layout, so it has to run before their frames are
  // read.
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame().origin.x, 0);
  EXPECT_EQ(button->titleLabel()->frame().origin.x, 12);

  EXPECT_EQ(UIImageView::makeWithImage(image)->frame(), (CGRect{0, 0, 12, 30}));
  EXPECT_EQ(UIImageView::make()->intrinsicContentSize(),
            (CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}));
  // Centring keeps the size and halves the spare room: (100 - 12) / 2 = 44 and (50 - 30) / 2 = 10.
  EXPECT_EQ(
      UIImageView::imageRectForContentMode(UIViewContentMode::Center, {12, 30}, {0, 0, 100, 50}),
      (CGRect{44, 10, 12, 30}));
  // The smaller of the ratios 100 / 12 and 60 / 30 wins, so the scale is 2 and the size 24 by 60.
  // The spare width is split, (100 - 24) / 2 = 38.
  EXPECT_EQ(UIImageView::imageRectForContentMode(UIViewContentMode::ScaleAspectFit, {12, 30},
                                                 {0, 0, 100, 60}),
            (CGRect{38, 0, 24, 60}));

  for (auto [style, side] : std::vector<std::pair<UIActivityIndicatorViewStyle, double>>{
           {UIActivityIndicatorViewStyle::Medium, 20},
           {UIActivityIndicatorViewStyle::Large, 37},
           {UIActivityIndicatorViewStyle::WhiteLarge, 37},
           {UIActivityIndicatorViewStyle::Gray, 20}}) {
    auto spinner = UIActivityIndicatorView::makeWithActivityIndicatorStyle(style);
    EXPECT_EQ(spinner->frame().size, (CGSize{side, side}));
    EXPECT_TRUE(spinner->isHidden());  // stopped and hidden until it animates
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
  }
  // Pins the raw number too, so that reordering the enum shows up here.
  EXPECT_EQ(static_cast<int>(UIActivityIndicatorViewStyle::Medium), 100);
}

// The spin is a duration since startAnimating: setting the date neither turns nor stops it.
TEST(UIActivityIndicatorViewTest, TheSpinFollowsTheMonotonicClock) {
  ScopedManualClock clock;
  auto spinner = UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::Large);
  spinner->startAnimating();
  auto drawn = [&] {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(1);
    return UIGraphicsImageRenderer::make(spinner->bounds().size, format)
        ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
          spinner->layer()->renderInContext(context.CGContext());
        })
        ->pngData();
  };
  // Taken at the moment of starting. Comparing PNG bytes works because equal pixels at the same
  // size and scale encode alike.
  auto first = drawn();
  clock.clock().setDate(clock.clock().now() - 0.4);
  EXPECT_EQ(drawn(), first);
  // That is 0.125 s a spoke. The step must not be a whole turn, which would bring the first
  // picture back.
  clock.clock().advance(0.375);  // three spokes on
  EXPECT_NE(drawn(), first);
}

}  // namespace
}  // namespace platform
