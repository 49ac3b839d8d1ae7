/*
 * Checks the app icon picker end to end against a throwaway bundle instead of a fake model. A test
 * first installs a set of icons, which writes the property list and preview images, then makes the
 * picker, lays it out and reads the button frames from the placed view tree. Those frames serve
 * both to check the grid's shape and to aim taps. The tap tests then drain the main run loop
 * before reading the outcome from the shared application object, which the fixture resets before
 * and after each test.
 */
#include "Corvane/appicon/AppIconView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "tests/support/Snapshot.hpp"
#include "tests/support/TemporaryBundle.hpp"
#include "tests/support/TestImages.hpp"

namespace corvane {
namespace {

namespace ui = platform::swiftui;
using platform::PlistValue;
using platform::RunLoop;

struct Icon {
  std::string name;
  // When false, the icon is still declared in the bundle but no image is written, and the colours
  // below go unused.
  bool hasPreview;
  double red, green, blue;
};

// A bundle declaring `icons` and shipping a @3x preview of those that have one, with a hosting
// controller of the picker at 390 x 844 points, scale 3.
class AppIconViewTest : public ::testing::Test {
 protected:
  // Call this before makePicker, as the tests here do, so that the picker is built over a finished
  // bundle. An empty list still writes the alternate icons dictionary, with nothing in it.
  void install(const std::vector<Icon>& icons) {
    PlistValue::Dictionary alternates;
    for (const auto& icon : icons) {
      alternates[icon.name] = PlistValue(PlistValue::Dictionary{});
      if (icon.hasPreview)
        bundle_.writeResource(icon.name + "-preview@3x.png",
                              testing::solidColorPNG(180, 180, icon.red, icon.green, icon.blue));
    }
    bundle_.writeInfo(
        {{"CFBundleIdentifier", PlistValue("com.example.picker")},
         {"CFBundleIcons",
          PlistValue(PlistValue::Dictionary{{"CFBundleAlternateIcons", PlistValue(alternates)}})}});
  }

  std::shared_ptr<ui::UIHostingController> makePicker(AppIconView::Selection selection = nullptr) {
    auto controller = std::dynamic_pointer_cast<ui::UIHostingController>(
        AppIconViewController::makeViewController(std::move(selection)));
    // The buttons are measured without a window, so the view needs its size set by hand; the
    // column arithmetic in the tests relies on the width of 390.
    controller->view()->setFrame({0, 0, 390, 844});
    return controller;
  }

  // The frames of the laid-out buttons, in tree order.
  static std::vector<platform::CGRect> buttonFrames(ui::UIHostingController& picker) {
    std::vector<platform::CGRect> frames;
    // A std::function rather than auto, because the lambda calls itself by name. A node is
    // recorded before its children, which gives the tree order.
    std::function<void(const ui::PlacedView&)> visit = [&](const ui::PlacedView& e) {
      if (e.node && e.level == 0 && e.node->sourceAs<ui::Button>()) frames.push_back(e.frame);
      for (const auto& child : e.children) visit(child);
    };
    visit(picker.placedRoot());
    return frames;
  }

  // The screen and the application are process-wide objects, so their state is set here instead of
  // being inherited from an earlier test.
  void SetUp() override {
    platform::UIScreen::mainScreen()->setBounds({0, 0, 390, 844});
    platform::UIScreen::mainScreen()->setScale(3);
    app->reset();
  }
  void TearDown() override {
    // Drain the loop before the reset; work still queued could otherwise change the shared
    // application after it was cleaned up.
    RunLoop::main().runUntilIdle();
    app->reset();
  }

  testing::TemporaryBundle bundle_;
  std::shared_ptr<platform::UIApplication> app = platform::UIApplication::sharedApplication();
};

// Cobalt and Gold have no preview, so the buttons are Amber, Berry, Dark, Fern and Lilac at
// indexes 0 to 4. The tap tests depend on these positions.
const std::vector<Icon> kSeven = {{"Amber", true, 1.0, 0.75, 0.0}, {"Berry", true, 0.6, 0.1, 0.4},
                                  {"Cobalt", false, 0, 0, 1},      {"Dark", true, 0.1, 0.1, 0.1},
                                  {"Fern", true, 0.2, 0.6, 0.2},   {"Gold", false, 1, 1, 0},
                                  {"Lilac", true, 0.7, 0.6, 0.9}};

TEST_F(AppIconViewTest, IconsWithoutAPreviewTakeNoCellAndTheOthersCloseUp) {
  install({{"Dark", true, 0, 0, 0}, {"Light", false, 1, 1, 1}, {"blue", true, 0, 0, 1}});
  auto picker = makePicker();
  const auto frames = buttonFrames(*picker);
  ASSERT_EQ(frames.size(), 2u);
  // Dark then blue, side by side in the first two of three columns of the first row.
  EXPECT_NEAR(frames[0].origin.y, frames[1].origin.y, 1e-9);
  EXPECT_LT(frames[0].origin.x, frames[1].origin.x);
  // The first two columns end at 390 * 2 / 3 = 260, so a right edge below that shows the second
  // button is not in the third column.
  EXPECT_LT(frames[1].origin.x + frames[1].size.width, 390.0 * 2 / 3);
  EXPECT_GE(frames[0].size.height, 40);
}

TEST_F(AppIconViewTest, SevenIconsFiveWithPreviewsFillTwoRows) {
  install(kSeven);
  auto picker = makePicker();
  const auto frames = buttonFrames(*picker);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_NEAR(frames[0].origin.y, frames[2].origin.y, 1e-9);
  // Three columns put buttons 0 to 2 in the first row and 3 and 4 in the second, where button 3
  // starts again at the left edge of button 0.
  EXPECT_LT(frames[2].origin.y, frames[3].origin.y);
  EXPECT_NEAR(frames[3].origin.y, frames[4].origin.y, 1e-9);
  EXPECT_NEAR(frames[0].origin.x, frames[3].origin.x, 1e-9);
  EXPECT_EQ(picker->navigationItem()->title(), "Change App Icon");
  EXPECT_SNAPSHOT(toImage(*picker->view(), true), "appicon_picker_seven_icons");
}

TEST_F(AppIconViewTest, ATapTellsTheHostFirstThenSwitchesUnlessTheIconIsCurrent) {
  install(kSeven);
  std::vector<std::string> events;
  // The callback notes which icon is active at the moment it runs. "while primary" for the first
  // tap therefore proves that the host hears of the choice before the switch happens.
  auto picker = makePicker([&](const std::string& id) {
    events.push_back("selected " + id + " while " + app->alternateIconName().value_or("primary"));
  });
  const auto frames = buttonFrames(*picker);
  ASSERT_EQ(frames.size(), 5u);
  const auto centre = [](const platform::CGRect& r) {
    return platform::CGPoint{platform::CGRectGetMidX(r), platform::CGRectGetMidY(r)};
  };
  EXPECT_TRUE(picker->tapAtPoint(centre(frames[1])));  // Berry
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(app->alternateIconName(), "Berry");
  EXPECT_TRUE(picker->tapAtPoint(centre(frames[1])));  // again: no second switch
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"selected Berry while primary",
                                              "selected Berry while Berry"}));
  // Two taps gave two events but one request: the host hears about the current icon too, while the
  // application is not asked again.
  EXPECT_EQ(app->alternateIconRequests().size(), 1u);
  // Between the cells there is nothing to tap.
  EXPECT_FALSE(picker->tapAtPoint({frames[0].origin.x - 1, frames[0].origin.y - 1}));
}

TEST_F(AppIconViewTest, WithoutACallbackATapStillSwitchesAndTheTitleIsTranslated) {
  install(kSeven);
  bundle_.writeStrings("en", "\"Change App Icon\" = \"Pick an icon\";");
  auto picker = makePicker();
  const auto frames = buttonFrames(*picker);
  ASSERT_FALSE(frames.empty());
  // Index 3 counts buttons, not declared icons: in kSeven that index is Dark, but with Cobalt left
  // out it is Fern.
  EXPECT_TRUE(picker->tapAtPoint(
      {platform::CGRectGetMidX(frames[3]), platform::CGRectGetMidY(frames[3])}));  // Fern
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(app->alternateIconName(), "Fern");
  EXPECT_EQ(picker->title(), "Pick an icon");
}

TEST_F(AppIconViewTest, NoDeclaredIconsGiveAnEmptyGrid) {
  install({});
  auto picker = makePicker();
  EXPECT_TRUE(buttonFrames(*picker).empty());
}

}  // namespace
}  // namespace corvane
