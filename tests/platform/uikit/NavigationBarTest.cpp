/*
 * Checks a navigation bar through what a user sees and touches: tests push and pop screens, draw
 * the window, read pixels and tap through the window. The fixture holds a window of phone size and
 * a manual clock, so a slide can be stopped part way by advancing the main run loop in steps. A
 * test builds its controllers, has the fixture show and lay them out, and only then reads frames
 * or draws. Points are taken in window coordinates, so one point serves for a tap and for a pixel
 * of the drawn window.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UINavigationBar.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/platform/uikit/ScreenPicture.hpp"
#include "tests/support/Snapshot.hpp"
#include "tests/support/TestImages.hpp"

namespace platform {
namespace {

// A screen with a title, a coloured background and a label naming it.
std::shared_ptr<UIViewController> screen(const std::string& title, const UIColor& color) {
  auto controller = UIViewController::make();
  controller->setTitle(title);
  controller->view()->setBackgroundColor(color);
  auto label = UILabel::make({20, 20, 300, 30});
  label->setText(title + " content");
  controller->view()->addSubview(label);
  return controller;
}

// Converting to a null view gives window coordinates; a button's own frame is relative to its
// superview, and its centre would miss when tapped.
CGPoint centreInWindow(const UIView& view) {
  CGRect frame = view.convertRectToView(view.bounds(), nullptr);
  return {CGRectGetMidX(frame), CGRectGetMidY(frame)};
}

struct Editor : NSObject {
  void edit() { ++edits; }
  int edits = 0;
};

class NavigationBarTest : public ::testing::Test {
 protected:
  // The insets go in before the root, so the first layout already sees them: the top 47 is added
  // to the bar's 44 points. The closing layout makes frames readable at once.
  void show(const std::shared_ptr<UIViewController>& root) {
    window->setSafeAreaInsets({47, 0, 34, 0});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  // Runs while the clock and the window still exist: the window lets go of the root, then the run
  // loop finishes queued work, so it does not spill into the next test.
  void TearDown() override {
    window->setRootViewController(nullptr);
    RunLoop::main().runUntilIdle();
  }

  // Members are built in this order and destroyed in reverse, so the screen and the clock are in
  // place before the window is made and outlast it.
  testing::PhoneScreen phone;
  ScopedManualClock clock;
  std::shared_ptr<UIWindow> window = UIWindow::make(testing::kPhoneScreen);
};

TEST_F(NavigationBarTest, ThePushedScreenSlidesInBelowABarWithItsTitleAndTheWayBack) {
  auto settings = screen("Settings", UIColor::colorWithRed(0.85, 0.93, 1, 1));
  auto account = screen("Account", UIColor::colorWithRed(1, 0.95, 0.85, 1));
  auto editor = std::make_shared<Editor>();
  account->navigationItem()->setRightBarButtonItem(UIBarButtonItem::make(
      "Edit", UIBarButtonItemStyle::Plain, editor, Selector::make("edit", &Editor::edit)));
  auto navigation = UINavigationController::make(settings);
  show(navigation);
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(bar->frame(), (CGRect{0, 0, 390, 47 + 44}));  // over the safe area
  EXPECT_EQ(settings->view()->frame(), (CGRect{0, 91, 390, 844 - 91}));
  EXPECT_EQ(bar->titleLabel()->text(), "Settings");
  EXPECT_TRUE(bar->backButton()->isHidden());

  // The bar takes on the new title and back button at once, while the pushed view still shows one
  // screen width, 390 points, to the right.
  navigation->pushViewController(account, true);
  window->layoutIfNeeded();
  EXPECT_EQ(bar->titleLabel()->text(), "Account");
  EXPECT_FALSE(bar->backButton()->isHidden());
  EXPECT_EQ(bar->backButton()->currentTitle(), "Settings");
  EXPECT_EQ(account->view()->presentationFrame().origin.x, 390);
  // The two steps add up to 0.375 seconds: the slide must still be running after 0.175 and be over
  // by the end. Half way only a range is checked, so the timing curve does not matter.
  RunLoop::main().advanceBy(0.175);
  const double halfway = account->view()->presentationFrame().origin.x;
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 390);
  EXPECT_LT(settings->view()->presentationFrame().origin.x, 0);
  EXPECT_EQ(settings->view()->superview(), navigation->view());  // still sliding away
  // Drawn mid-way: the covered screen still shows on the left, the new one on the right.
  auto midway = testing::drawOnWhite(*window);
  // Blue tells the two backgrounds apart: 1 × 255 = 255 for Settings, and 0.85 × 255 = 216.75,
  // rounded to 217, for Account.
  EXPECT_EQ(midway->pixelAtPoint(10, 600)->blue, 255);   // the light blue of Settings
  EXPECT_EQ(midway->pixelAtPoint(380, 600)->blue, 217);  // the light yellow of Account
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(account->view()->presentationFrame(), (CGRect{0, 91, 390, 844 - 91}));
  EXPECT_EQ(settings->view()->superview(), nullptr);
  // The last subview is drawn on top, so a pushed view has to go in below the bar, not at the end.
  EXPECT_EQ(navigation->view()->subviews().back(), bar);
  EXPECT_SNAPSHOT(testing::drawOnWhite(*window), "navigation_pushed_screen");

  // The bar's buttons are reached through the window.
  window->tapAtPoint(centreInWindow(*bar->rightItemButtons().at(0)));
  EXPECT_EQ(editor->edits, 1);
  window->tapAtPoint(centreInWindow(*bar->backButton()));
  EXPECT_EQ(navigation->topViewController(), settings);
  EXPECT_EQ(bar->titleLabel()->text(), "Settings");
  RunLoop::main().advanceBy(0.175);
  EXPECT_GT(account->view()->presentationFrame().origin.x, 0);  // leaving to the right
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(account->view()->superview(), nullptr);
  EXPECT_EQ(settings->view()->frame(), (CGRect{0, 91, 390, 844 - 91}));
}

TEST_F(NavigationBarTest, TheBackButtonShowsWhatTheCoveredItemAsksFor) {
  struct Case {
    UINavigationItemBackButtonDisplayMode mode;
    std::optional<std::string> itemTitle, backTitle;
    std::string shown;
  };
  using Mode = UINavigationItemBackButtonDisplayMode;
  // In the Default cases the item's title wins over the controller's, and the back title over
  // both. Generic ignores the given titles, and Minimal shows none although "Mail" is set.
  for (const auto& c :
       {Case{Mode::Default, std::nullopt, std::nullopt, "Inbox"},
        Case{Mode::Default, "Mail", std::nullopt, "Mail"},
        Case{Mode::Default, "Mail", "Boxes", "Boxes"}, Case{Mode::Generic, "Mail", "Boxes", "Back"},
        Case{Mode::Minimal, "Mail", std::nullopt, ""}}) {
    SCOPED_TRACE(c.shown);
    auto inbox = screen("Inbox", UIColor::whiteColor());
    auto navigation = UINavigationController::make(inbox);
    show(navigation);
    // Without animation the bar can be checked without advancing the clock. The item changed next
    // belongs to the covered screen, since the back button names where it leads.
    navigation->pushViewController(screen("Message", UIColor::whiteColor()), false);
    // Changes after the push reach the bar.
    auto item = inbox->navigationItem();
    if (c.itemTitle) item->setTitle(*c.itemTitle);
    item->setBackButtonTitle(c.backTitle);
    item->setBackButtonDisplayMode(c.mode);
    const auto& back = navigation->navigationBar()->backButton();
    EXPECT_EQ(back->currentTitle(), c.shown);
    EXPECT_NE(back->currentImage(), nullptr);  // the chevron, always
    window->layoutIfNeeded();
    EXPECT_GT(back->frame().size.width, 0);
  }
}

TEST_F(NavigationBarTest, BarButtonImagesAreDrawnInTheBarAndTappedThroughTheWindow) {
  auto editor = std::make_shared<Editor>();
  struct Counter : NSObject {
    void count() { ++taps; }
    int taps = 0;
  };
  auto counter = std::make_shared<Counter>();
  // Twenty points' worth of pixels, read back at the same scale, gives an image 20 points wide
  // whatever the scale is.
  const int pixels = static_cast<int>(20 * testing::kPhoneScale);
  const std::string png = corvane::testing::solidColorPNG(pixels, pixels, 1, 0, 0);
  auto redSquare = UIImage::imageWithData(Data(png.data(), png.size()), testing::kPhoneScale);
  auto inbox = screen("Inbox", UIColor::whiteColor());
  inbox->navigationItem()->setRightBarButtonItems(
      {UIBarButtonItem::make(UIImage::systemImageNamed("plus"), UIBarButtonItemStyle::Plain, editor,
                             Selector::make("edit", &Editor::edit)),
       UIBarButtonItem::make(redSquare, UIBarButtonItemStyle::Plain, counter,
                             Selector::make("count", &Counter::count))});
  auto navigation = UINavigationController::make(inbox);
  const auto& bar = navigation->navigationBar();
  bar->setTintColor(UIColor::colorWithRed(0, 0.6, 0, 1));
  show(navigation);
  auto picture = testing::drawOnWhite(*window);
  const auto& buttons = bar->rightItemButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->currentTitle(), std::nullopt);  // the image alone
  // The symbol, a template, in the bar's tint: the middle of the plus is green.
  auto plus = picture->pixelAtPoint(centreInWindow(*buttons[0]).x, centreInWindow(*buttons[0]).y);
  // The tint's green is 0.6 × 255 = 153. The strokes cross at the middle of the plus, so the pixel
  // there has the full tint, not a softened edge.
  EXPECT_EQ(plus->green, 153);
  EXPECT_EQ(plus->red, 0);
  // The original image keeps its red, left of the first item (right items go inwards).
  CGPoint square = centreInWindow(*buttons[1]);
  EXPECT_LT(square.x, centreInWindow(*buttons[0]).x);
  auto red = picture->pixelAtPoint(square.x, square.y);
  EXPECT_EQ(red->red, 255);
  EXPECT_EQ(red->green, 0);
  EXPECT_SNAPSHOT(picture, "navigation_bar_button_images");

  window->tapAtPoint(centreInWindow(*buttons[0]));
  window->tapAtPoint(square);
  // One tap against two: if the buttons' targets were swapped, the counts would come out as 2 and
  // 1.
  window->tapAtPoint(square);
  EXPECT_EQ(editor->edits, 1);
  EXPECT_EQ(counter->taps, 2);
}

// The mean x (in points) of the tinted pixels along one row of `rect` of the picture.
double tintedMeanX(const UIImage& picture, const CGRect& rect, double y) {
  // Steps one device pixel at a time. White and grey have equal blue and red, so the margin of 60
  // drops them and keeps a blue tint; a row without such pixels gives -1.
  double sum = 0;
  int count = 0;
  for (double x = rect.origin.x; x < CGRectGetMaxX(rect); x += 1.0 / testing::kPhoneScale) {
    auto pixel = picture.pixelAtPoint(x, y);
    if (pixel && pixel->blue > pixel->red + 60) {
      sum += x;
      ++count;
    }
  }
  return count ? sum / count : -1;
}

TEST_F(NavigationBarTest, TheBackChevronPointsTheWayBackInEitherLayoutDirection) {
  struct Case {
    UISemanticContentAttribute direction;
    bool pointsLeft;
  };
  for (const auto& c : {Case{UISemanticContentAttribute::ForceLeftToRight, true},
                        Case{UISemanticContentAttribute::ForceRightToLeft, false}}) {
    SCOPED_TRACE(c.pointsLeft ? "left to right" : "right to left");
    // Set on the window alone, before the controller is shown: the bar has to take the direction
    // from its ancestors.
    window->setSemanticContentAttribute(c.direction);
    auto navigation = UINavigationController::make(screen("Inbox", UIColor::whiteColor()));
    show(navigation);
    navigation->pushViewController(screen("Message", UIColor::whiteColor()), false);
    auto picture = testing::drawOnWhite(*window);
    const auto& back = navigation->navigationBar()->backButton();
    // Window coordinates let the three rectangles be compared with each other and used on the
    // picture; 195 is half the screen's width of 390.
    CGRect button = back->convertRectToView(back->bounds(), nullptr);
    CGRect chevron = back->imageView()->convertRectToView(back->imageView()->bounds(), nullptr);
    CGRect title = back->titleLabel()->convertRectToView(back->titleLabel()->bounds(), nullptr);
    // The back button leads: at the left edge, or at the right edge with the chevron to the right
    // of its title.
    EXPECT_EQ(c.pointsLeft, CGRectGetMidX(button) < 195);
    EXPECT_EQ(c.pointsLeft, CGRectGetMidX(chevron) < CGRectGetMidX(title));
    // The chevron's tip, on its middle row, lies on the side it points to; its arms, near its
    // top, on the other.
    double tip = tintedMeanX(*picture, chevron, CGRectGetMidY(chevron));
    // A quarter of the way down, the row crosses the upper arm away from the tip. Pointing left,
    // the tip's row therefore has the smaller mean x; pointing right, the larger.
    double arm = tintedMeanX(*picture, chevron, chevron.origin.y + chevron.size.height * 0.25);
    // Rules out the -1 of a row without tinted pixels, which as a tip would pass for pointing
    // left.
    ASSERT_GT(tip, 0);
    ASSERT_GT(arm, 0);
    EXPECT_EQ(c.pointsLeft, tip < arm) << "tip " << tip << ", arm " << arm;
    if (!c.pointsLeft) {
      EXPECT_SNAPSHOT(picture, "navigation_right_to_left_back");
    }
  }
}

}  // namespace
}  // namespace platform
