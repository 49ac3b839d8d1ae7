/*
 * Draws images in image views, a button and a tab bar, then reads single pixels back to see which
 * colour they took. The source images are pure red, so red on the screen means the image kept its
 * own pixels, and another colour means a tint replaced them. Expected colours go through the same
 * path in both tests: drawOnWhite makes the picture, and drawnAs compares one point of it with a
 * Pixel. Positions are in points, while the pictures hold three pixels per point.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UITabBarController.hpp"
#include "platform/uikit/UITabBarItem.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/platform/uikit/ScreenPicture.hpp"
#include "tests/support/Snapshot.hpp"
#include "tests/support/TestImages.hpp"

namespace platform {
namespace {

using Pixel = UIImage::Pixel;

std::shared_ptr<UIImage> redSquare(double points) {
  // The image's scale divides this out again: 24 points become 72 pixels, and an image of scale 3
  // reports 24 points. The cast drops any fraction, so the size should be a whole number of
  // pixels.
  const int pixels = static_cast<int>(points * testing::kPhoneScale);
  const std::string png = corvane::testing::solidColorPNG(pixels, pixels, 1, 0, 0);
  return UIImage::imageWithData(Data(png.data(), png.size()), testing::kPhoneScale);
}

// Turns a colour into the bytes expected in a picture. The alpha is set to 255 whatever the
// colour's own is, so this suits opaque colours; the colour must also have RGBA components, since
// the result is dereferenced unchecked.
Pixel pixelOf(const UIColor& color) {
  auto c = *color.CGColor().rgba();
  // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 128, 0.2 gives 51 and 0.8
  // gives 204, so purple below is (128, 51, 204).
  auto byte = [](double v) { return static_cast<std::uint8_t>(v * 255 + 0.5); };
  return {byte(c.red), byte(c.green), byte(c.blue), 255};
}

// Whether the drawn pixel under the point is `expected`, within one step per channel.
::testing::AssertionResult drawnAs(const UIImage& picture, CGPoint point, const Pixel& expected) {
  auto got = picture.pixelAtPoint(point.x, point.y);
  if (!got) return ::testing::AssertionFailure() << "outside the picture";
  // The bytes widen to int here, so the subtraction can go below zero and both directions are
  // tested. One step of slack absorbs rounding differences between pixelOf and the renderer. Alpha
  // is not compared.
  auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
  if (near(got->red, expected.red) && near(got->green, expected.green) &&
      near(got->blue, expected.blue)) {
    return ::testing::AssertionSuccess();
  }
  // Without the int casts the stream would print the bytes as characters.
  return ::testing::AssertionFailure() << "drawn " << int(got->red) << "," << int(got->green) << ","
                                       << int(got->blue) << " instead of " << int(expected.red)
                                       << "," << int(expected.green) << "," << int(expected.blue);
}

TEST(TintedImagesTest, TemplatesTakeTheNearestTintAndOriginalsKeepTheirColours) {
  // Declared first so that it is destroyed last: the main screen gets its old bounds and scale
  // back after the window and its views are gone.
  testing::PhoneScreen phone;
  const UIColor green = UIColor::colorWithRed(0.1, 0.7, 0.3, 1);
  const UIColor purple = UIColor::colorWithRed(0.5, 0.2, 0.8, 1);
  const UIColor gray = UIColor::systemGrayColor();

  auto window = UIWindow::make(testing::kPhoneScreen);
  window->setSafeAreaInsets({47, 0, 34, 0});
  auto tabs = UITabBarController::make();
  auto home = UIViewController::make();
  home->setTabBarItem(UITabBarItem::make(
      "Home", redSquare(24)->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate)));
  auto photos = UIViewController::make();
  photos->setTabBarItem(UITabBarItem::make("Photos", redSquare(24)));  // original: stays red
  auto search = UIViewController::make();
  search->setTitle("Search");  // the controller's title when the item has none
  search->tabBarItem()->setImage(UIImage::systemImageNamed("xmark"));
  tabs->setViewControllers({home, photos, search});
  // Nearer to the tab items than the window's tint, so the selected tab shows purple while content
  // without a tint of its own shows green.
  tabs->tabBar()->setTintColor(purple);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();

  auto content = home->view();
  content->setBackgroundColor(UIColor::whiteColor());
  window->setTintColor(green);
  auto templated = redSquare(60)->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
  auto inherited = UIImageView::makeWithImage(templated);
  inherited->setFrame({40, 120, 60, 60});
  auto original = UIImageView::makeWithImage(redSquare(60));
  original->setFrame({140, 120, 60, 60});
  // Shares one image object with the inherited view and the button, so a difference in colour can
  // come only from the view that draws it.
  auto own = UIImageView::makeWithImage(templated);
  own->setFrame({240, 120, 60, 60});
  own->setTintColor(purple);
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setImage(templated, UIControlStateNormal);
  button->setTitle("Share", UIControlStateNormal);
  button->setFrame({40, 240, 200, 60});
  // The list type is spelled out because image views and a button have different pointer types,
  // from which no common element type could be deduced.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<UIView>>{inherited, original, own, button}) {
    content->addSubview(view);
  }

  // Drawing also lays the window out, so the frames of the button's and tabs' inner image views
  // read below are final. The points for the image views are their centres: {40, 120, 60, 60}
  // gives (70, 150).
  auto picture = testing::drawOnWhite(*window);
  EXPECT_TRUE(drawnAs(*picture, {70, 150}, pixelOf(green)));     // from the window, two levels up
  EXPECT_TRUE(drawnAs(*picture, {170, 150}, {255, 0, 0, 255}));  // its own colours
  EXPECT_TRUE(drawnAs(*picture, {270, 150}, pixelOf(purple)));   // its own tint first
  // The button places its image itself, so the centre is looked up instead of written down.
  // Converting to a null view gives window coordinates, which are also the picture's points
  // because the window starts at (0, 0).
  CGRect buttonImage =
      button->imageView()->convertRectToView(button->imageView()->bounds(), nullptr);
  EXPECT_TRUE(
      drawnAs(*picture, {CGRectGetMidX(buttonImage), CGRectGetMidY(buttonImage)}, pixelOf(green)));
  EXPECT_EQ(button->titleLabel()->textColor(), green);

  const auto& tabButtons = tabs->tabBar()->tabButtons();
  // Stops the test here if the count is wrong, before the tabs are indexed.
  ASSERT_EQ(tabButtons.size(), 3u);
  auto imageCentre = [](const UITabBarButton& tab) {
    CGRect frame = tab.imageView()->convertRectToView(tab.imageView()->bounds(), nullptr);
    return CGPoint{CGRectGetMidX(frame), CGRectGetMidY(frame)};
  };
  EXPECT_TRUE(drawnAs(*picture, imageCentre(*tabButtons[0]), pixelOf(purple)));  // selected
  EXPECT_TRUE(drawnAs(*picture, imageCentre(*tabButtons[1]), {255, 0, 0, 255}));
  EXPECT_EQ(tabButtons[0]->titleLabel()->textColor(), purple);
  EXPECT_EQ(tabButtons[2]->titleLabel()->text(), "Search");
  EXPECT_EQ(tabButtons[2]->titleLabel()->textColor(), gray);
  EXPECT_SNAPSHOT(picture, "tinted_images_and_tabs");

  // Choosing another tab moves the tint; taking a tint away inherits again.
  tabs->setSelectedIndex(2);
  // Both tints must go for the blue default to show: with this view's alone cleared, it would
  // inherit the window's green. The tab bar keeps its purple, which is why the newly selected tab
  // is purple and not blue.
  own->setTintColor(std::nullopt);
  window->setTintColor(std::nullopt);
  EXPECT_EQ(tabButtons[0]->titleLabel()->textColor(), gray);
  EXPECT_EQ(tabButtons[2]->titleLabel()->textColor(), purple);
  EXPECT_EQ(own->tintColor(), UIColor::systemBlueColor());
  picture = testing::drawOnWhite(*window);
  EXPECT_TRUE(drawnAs(*picture, imageCentre(*tabButtons[0]), pixelOf(gray)));
}

// Mirroring needs both a flipping image and a right-to-left view; the three cases cover both
// together and each one alone.
TEST(TintedImagesTest, ImagesThatFlipForRightToLeftAreDrawnMirroredThere) {
  testing::PhoneScreen phone;
  // Red on its left half, clear on its right.
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  // The format is not made opaque, so the unpainted right half stays clear and shows white once
  // drawn on white.
  format->setScale(testing::kPhoneScale);
  auto halfRed = UIGraphicsImageRenderer::make({40, 20}, format)
                     ->imageWithActions([](UIGraphicsImageRendererContext& context) {
                       context.CGContext().setFillColor(CGColor::sRGB(1, 0, 0, 1));
                       context.CGContext().fillRect({0, 0, 20, 20});
                     });
  struct Case {
    std::shared_ptr<UIImage> image;
    UISemanticContentAttribute direction;
    bool redOnTheLeft;
  };
  // Gives another image and leaves halfRed unmarked, which the third case relies on. The mark must
  // also survive a change of rendering mode.
  auto flipping = halfRed->imageFlippedForRightToLeftLayoutDirection();
  EXPECT_TRUE(flipping->flipsForRightToLeftLayoutDirection());
  EXPECT_FALSE(halfRed->flipsForRightToLeftLayoutDirection());
  EXPECT_TRUE(flipping->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal)
                  ->flipsForRightToLeftLayoutDirection());
  for (const auto& c : {Case{flipping, UISemanticContentAttribute::ForceLeftToRight, true},
                        Case{flipping, UISemanticContentAttribute::ForceRightToLeft, false},
                        Case{halfRed, UISemanticContentAttribute::ForceRightToLeft, true}}) {
    auto view = UIImageView::make({0, 0, 40, 20});
    view->setImage(c.image);
    view->setSemanticContentAttribute(c.direction);
    auto picture = testing::drawOnWhite(*view);
    // The points 10 and 30 are the middles of the two halves, and mirroring a width of 40 swaps
    // them: 40 - 10 = 30. Checking the white half too rules out an image that is red all over.
    EXPECT_TRUE(drawnAs(*picture, {c.redOnTheLeft ? 10.0 : 30.0, 10}, {255, 0, 0, 255}));
    EXPECT_TRUE(drawnAs(*picture, {c.redOnTheLeft ? 30.0 : 10.0, 10}, {255, 255, 255, 255}));
  }
}

}  // namespace
}  // namespace platform
