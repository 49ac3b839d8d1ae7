#include "Corvane/swiftui/Shimmer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Corvane/swiftui/ViewExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/Font.hpp"
#include "platform/swiftui/ModifiedContent.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

namespace ui = platform::swiftui;
using platform::RunLoop;
using Direction = ui::LayoutDirection;

// Compares with a tolerance, because sums such as 1 + 0.3 need not match a decimal literal to the
// last bit.
void expectPoint(const ui::UnitPoint& actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, 1e-12);
  EXPECT_NEAR(actual.y, y, 1e-12);
}

// With a band of 0.3, left to right, the start moves from (-0.3, -0.3) to (1, 1) and the end from
// (0, 0) to (1.3, 1.3). Right to left mirrors x as 1 - x, so -0.3 becomes 1.3 and 0 becomes 1,
// while y is unchanged. A band of 0 makes both points coincide.
TEST(Shimmer, GradientPointsForBothDirectionsAndStates) {
  struct Case {
    double band;
    Direction direction;
    bool initial;
    double sx, sy, ex, ey;
  };
  for (const auto& c : std::vector<Case>{
           {0.3, Direction::leftToRight, true, -0.3, -0.3, 0, 0},
           {0.3, Direction::leftToRight, false, 1, 1, 1.3, 1.3},
           {0.3, Direction::rightToLeft, true, 1.3, -0.3, 1, 0},
           {0.3, Direction::rightToLeft, false, 0, 1, -0.3, 1.3},
           {0, Direction::leftToRight, true, 0, 0, 0, 0},
           {0, Direction::leftToRight, false, 1, 1, 1, 1},
       }) {
    SCOPED_TRACE(::testing::Message()
                 << "band " << c.band << " rtl " << (c.direction == Direction::rightToLeft)
                 << " initial " << c.initial);
    const Shimmer shimmer(Shimmer::defaultAnimation(), Shimmer::defaultGradient(), c.band);
    EXPECT_DOUBLE_EQ(shimmer.min, -c.band);
    EXPECT_DOUBLE_EQ(shimmer.max, 1 + c.band);
    const auto [start, end] = shimmer.gradientPoints(c.initial, c.direction);
    expectPoint(start, c.sx, c.sy);
    expectPoint(end, c.ex, c.ey);
  }
}

TEST(Shimmer, DefaultsAndTheSecondFormsChoices) {
  EXPECT_EQ(Shimmer::defaultAnimation(), ui::Animation::linear(5).delay(0).repeatForever(false));
  ASSERT_EQ(Shimmer::defaultGradient().stops.size(), 3u);
  EXPECT_DOUBLE_EQ(Shimmer::defaultGradient().stops[1].location, 0.5);

  const ui::AnyView view = ui::Text("Loading");
  const ui::AnyView plain = shimmering(view, false, 2, false, 1);
  // The cast succeeds only if the outermost view is the Text, so no modifier may be wrapped around
  // it.
  EXPECT_NE(plain.as<ui::Text>(), nullptr) << "inactive: the view itself";

  const ui::AnyView shimmered = shimmering(view, true, 2, false, 1);
  const auto* applied = shimmered.as<ui::ModifiedView<Shimmer>>();
  ASSERT_NE(applied, nullptr);
  // The 2 and the 1 passed above come back as duration and delay. Band and mode are not passed, so
  // the checks below pin their defaults: 0.3, giving -0.3 and 1.3, and the mask.
  EXPECT_EQ(applied->modifier().animation, ui::Animation::linear(2).delay(1).repeatForever(false));
  EXPECT_DOUBLE_EQ(applied->modifier().min, -0.3);
  EXPECT_DOUBLE_EQ(applied->modifier().max, 1.3);
  EXPECT_EQ(applied->modifier().mode, Shimmer::Mode::mask());
  EXPECT_NE(applied->content().as<ui::Text>(), nullptr);
}

// A view shimmering with 5-second sweeps in a 240 x 60 hosting controller (on white) on the
// manual clock.
class ShimmerSweepTest : public ::testing::Test {
 protected:
  // Builds the hosted view but does not make it appear, so no sweep runs until the test calls
  // appear and drains the main loop. The band is fixed at 0.3, and the closure copies `direction`
  // because it may be called after this function returns.
  std::shared_ptr<ui::UIHostingController> host(
      Shimmer::Mode mode, Direction direction,
      const ui::AnyView& content = ui::Rectangle().foregroundColor(ui::Color::red()),
      const ui::Gradient& gradient = Shimmer::defaultGradient()) {
    auto hosting = ui::UIHostingController::make(shimmering(
        content, true, ui::Animation::linear(5).repeatForever(false), gradient, 0.3, mode));
    hosting->setEnvironment(
        [direction](ui::EnvironmentValues& e) { e.layoutDirection = direction; });
    hosting->view()->setFrame({0, 0, 240, 60});
    return hosting;
  }
  void appear(platform::UIViewController& controller) {
    controller.beginAppearanceTransition(true, false);
    controller.endAppearanceTransition();
  }
  // Renders the view as it stands at the clock's present time, as an opaque image.
  std::shared_ptr<platform::UIImage> frame(ui::UIHostingController& hosting) {
    return toImage(*hosting.view(), true);
  }
  // How much of the white behind shows through the masked red (255, 59, 48) at the view's
  // centre: the green channel there, 59 for the red fully visible, 0.3 * 59 + 0.7 * 255 at the
  // band's 30 % middle.
  int whiteThroughCentre(ui::UIHostingController& hosting) {
    // (120, 30) is the middle of the 240 x 60 frame set by host.
    return frame(hosting)->pixelAtPoint(120, 30)->green;
  }

  // A fixture member outlives the test body's locals, so the manual clock is still in place when a
  // hosting controller is destroyed.
  platform::ScopedManualClock time;
};

TEST_F(ShimmerSweepTest, TheBandCrossesOnlyAfterAppearingAndEveryRepetitionStartsOver) {
  constexpr int kRedVisible = 59;
  // 17.7 + 178.5 = 196.2, far enough from 59 that the tolerance of 4 used below cannot confuse the
  // two.
  constexpr double kBandMiddle = 0.3 * 59 + 0.7 * 255;
  auto hosting = host(Shimmer::Mode::mask(), Direction::leftToRight);
  EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible) << "initial points: the last colour, opaque";
  // This time passes before the view appears and must not count towards the sweep, whose halfway
  // point is measured from the later start.
  time.clock().advance(2.5);
  EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible) << "nothing moves before the view appears";

  appear(*hosting);
  EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible)
      << "the change waits for a later turn of the queue";
  RunLoop::main().runUntilIdle();
  EXPECT_NEAR(whiteThroughCentre(*hosting), kRedVisible, 4);
  // At half of 5 s the start point is at -0.3 + 0.5 * 1.3 = 0.35 and the end point at 0.65, so the
  // middle stop lies at 0.5, the centre of the view.
  time.clock().advance(2.5);  // halfway: the band's middle (30 %) is over the centre
  EXPECT_NEAR(whiteThroughCentre(*hosting), kBandMiddle, 4);
  // 4.9 s of 5: the start point is at -0.3 + 0.98 * 1.3 = 0.974, so the centre lies before the
  // gradient and takes its first colour.
  time.clock().advance(2.4);  // nearly done: the band has passed
  EXPECT_NEAR(whiteThroughCentre(*hosting), kRedVisible, 4);
  // 4.9 + 2.6 = 7.5 s, which is 2.5 s into the second sweep.
  time.clock().advance(2.6);  // halfway through the second sweep, in the same direction
  EXPECT_NEAR(whiteThroughCentre(*hosting), kBandMiddle, 4);
}

TEST_F(ShimmerSweepTest, FramesOfASweepInEachModeAndDirection) {
  // A highlight for the overlay: transparent white at both ends (white, so the band fades
  // without turning grey), so only the band shows over the view.
  const ui::Gradient highlight(std::vector<ui::Color>{ui::Color::white().opacity(0),
                                                      ui::Color::white().opacity(0.8),
                                                      ui::Color::white().opacity(0)});
  // `gradient` has a default, so only the overlay row has to supply its own.
  struct Case {
    const char* name;
    Shimmer::Mode mode;
    Direction direction;
    ui::Gradient gradient = Shimmer::defaultGradient();
  };
  for (const auto& c : std::vector<Case>{
           {"mask_ltr", Shimmer::Mode::mask(), Direction::leftToRight},
           {"mask_rtl", Shimmer::Mode::mask(), Direction::rightToLeft},
           {"overlay_ltr", Shimmer::Mode::overlay(), Direction::leftToRight, highlight},
           {"background_ltr", Shimmer::Mode::background(), Direction::leftToRight},
       }) {
    SCOPED_TRACE(c.name);
    const ui::AnyView title =
        ui::Text("Shimmer").font(ui::Font::title()).bold().foregroundColor(ui::Color::blue());
    // Each row hosts a new view. The clock is shared and keeps running from row to row, but a
    // sweep counts from its own view's start, so the frames stay comparable.
    auto hosting = host(c.mode, c.direction, title, c.gradient);
    appear(*hosting);
    RunLoop::main().runUntilIdle();
    // Start, middle and end of a sweep: 1.25 s in, halfway, 1.25 s before the end.
    time.clock().advance(1.25);
    // The row's name becomes part of the snapshot's name, as in shimmer_mask_ltr_start, so names
    // must differ between rows.
    EXPECT_SNAPSHOT(frame(*hosting), std::string("shimmer_") + c.name + "_start");
    time.clock().advance(1.25);
    EXPECT_SNAPSHOT(frame(*hosting), std::string("shimmer_") + c.name + "_middle");
    time.clock().advance(1.25);
    EXPECT_SNAPSHOT(frame(*hosting), std::string("shimmer_") + c.name + "_end");
  }
}

// A screen whose placeholder shimmers while `active` is true (2-second sweeps after a 1-second
// pause, as shimmering(active:duration:bounce:delay:) makes them).
class Placeholder : public ui::ViewBase<Placeholder> {
 public:
  ui::AnyView body() const override {
    return shimmering(ui::Rectangle().foregroundColor(ui::Color::red()), active.wrappedValue(), 2,
                      false, 1);
  }
  std::string typeName() const override { return "Placeholder"; }
  ui::State<bool> active{true};
};

TEST_F(ShimmerSweepTest, EveryRepetitionPausesAndASecondShowingSweepsAgain) {
  constexpr int kRedVisible = 59;
  constexpr double kBandMiddle = 0.3 * 59 + 0.7 * 255;
  auto hosting = ui::UIHostingController::make(Placeholder());
  hosting->view()->setFrame({0, 0, 240, 60});
  appear(*hosting);
  RunLoop::main().runUntilIdle();
  auto sweepsFromNow = [&](const char* when) {
    SCOPED_TRACE(when);
    // Each repetition: a 1-second pause at the start, then the 2-second sweep.
    time.clock().advance(0.5);
    EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible) << "pausing";
    time.clock().advance(1.5);  // 1 s into the sweep: its middle over the centre
    EXPECT_NEAR(whiteThroughCentre(*hosting), kBandMiddle, 4);
    time.clock().advance(1.5);  // 3.5 s: the second repetition's pause
    EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible) << "the second repetition pauses too";
    time.clock().advance(1.5);  // 5 s: halfway through the second sweep
    EXPECT_NEAR(whiteThroughCentre(*hosting), kBandMiddle, 4);
  };
  sweepsFromNow("first showing");

  auto active = hosting->rootView().as<Placeholder>()->active.projectedValue();
  active.setWrappedValue(false);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(whiteThroughCentre(*hosting), kRedVisible) << "inactive: the plain red view";
  active.setWrappedValue(true);
  RunLoop::main().runUntilIdle();
  sweepsFromNow("shown again: a fresh modifier starts from its first points");
}

// On a phone screen whose bars take 47 points at the top and 34 at the bottom: content stays in
// the safe area unless it ignores it, and the shimmer's overlay covers the safe area wherever its
// content reaches it.
TEST_F(ShimmerSweepTest, ContentStaysInTheSafeAreaAndTheOverlayCoversIt) {
  const ui::Gradient blue(std::vector<ui::Color>{ui::Color::blue(), ui::Color::blue()});
  struct Case {
    const char* name;
    ui::AnyView view;
    bool redInBar, blueInBar;
  };
  const ui::AnyView red = ui::Rectangle().foregroundColor(ui::Color::red());
  for (const auto& c : std::vector<Case>{
           {"plain", red, false, false},
           {"ignoring the safe area", red.ignoresSafeArea(), true, false},
           {"shimmering over it",
            shimmering(red, true, Shimmer::defaultAnimation(), blue, 0.3, Shimmer::Mode::overlay()),
            false, true},
       }) {
    SCOPED_TRACE(c.name);
    auto window = platform::UIWindow::make(platform::CGRect{0, 0, 390, 844});
    window->setSafeAreaInsets({47, 0, 34, 0});
    auto hosting = ui::UIHostingController::make(c.view);
    window->setRootViewController(hosting);
    window->makeKeyAndVisible();
    hosting->view()->setFrame({0, 0, 390, 844});
    auto picture = toImage(*hosting->view(), true);
    auto bar = *picture->pixelAtPoint(195, 20), middle = *picture->pixelAtPoint(195, 422);
    EXPECT_EQ(bar.red > 200 && bar.blue < 100, c.redInBar);
    EXPECT_EQ(bar.blue > 200 && bar.red < 100, c.blueInBar);
    EXPECT_TRUE(middle.red > 200 || middle.blue > 200) << "the content fills the safe area";
  }
}

}  // namespace
}  // namespace corvane
