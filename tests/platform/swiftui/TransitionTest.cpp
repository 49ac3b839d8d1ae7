/*
 * Puts small views on a 390 x 844 screen, switches them in and out, and reads rendered pixels back
 * to check how transitions move, scale and fade them. Most tests host a view whose content depends
 * on a Boolean State; writing it queues a refresh on the main run loop, which is drained before
 * the clock moves. Time comes from a manual clock, so a test can step to an exact moment, draw,
 * and compare the rectangle and opacity of the blue pixels with expected numbers. Clock and run
 * loop advance separately: a removed view leaves the tree once its time is up and the loop is
 * drained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/AnyTransition.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/EmptyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/State.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/Transaction.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ZStack.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIView.hpp"
#include "tests/support/Snapshot.hpp"

namespace platform::swiftui {
namespace {

// A screen whose body `content` builds from whether `shown` is set.
class Toggled : public ViewBase<Toggled> {
 public:
  Toggled(std::function<AnyView(bool)> content, bool initially)
      : shown(initially), content_(std::move(content)) {}
  AnyView body() const override { return content_(shown.wrappedValue()); }
  // Public so that the fixture can reach its binding through the hosted root view and flip it from
  // outside.
  State<bool> shown;

 private:
  std::function<AnyView(bool)> content_;
};

// `view` in the middle of the screen while shown.
std::function<AnyView(bool)> centred(AnyView view) {
  // The view is captured by value because the returned function outlives this call. An EmptyView
  // takes the place of a hidden view, so the ZStack has one child either way and the frame keeps
  // filling the screen.
  return
      [view](bool shown) { return ZStack({shown ? view : AnyView(EmptyView())}).frame(390, 844); };
}

// The blue square of the tests: 100 x 100, at (145, 372) when centred.
AnyView blueSquare(std::optional<AnyTransition> transition = std::nullopt) {
  AnyView square = Color::blue().frame(100, 100);
  return transition ? AnyView(square.transition(*transition)) : square;
}

// Where a colour is drawn, at least a sixteenth opaque (sampled at the middle of each point, so
// the edges of whole-point rectangles read exactly), and how opaque the middle of it is.
struct Drawn {
  double left = 0, top = 0, right = 0, bottom = 0;
  int alpha = 0;
};

// Scans one sample per point and grows a bounding box around the matches. The image has to be 390
// x 844 points, since each sample is dereferenced unchecked. Returns nullopt when nothing matches,
// which is how tests see that a square is gone.
std::optional<Drawn> drawn(const UIImage& image, bool blue) {
  std::optional<Drawn> found;
  for (int y = 0; y < 844; ++y) {
    for (int x = 0; x < 390; ++x) {
      auto p = *image.pixelAtPoint(x + 0.5, y + 0.5);
      // Faded squares have to match as well, at an alpha of 48 for instance, so this relies on
      // colour channels that are not scaled down by alpha.
      bool matches = blue ? p.blue > 200 && p.red < 60 : p.red > 200 && p.blue < 60;
      if (p.alpha < 16 || !matches) continue;
      // Rows are scanned downwards, so the first match fixes the top for good; left, right and
      // bottom can still change. Right and bottom are the far edges of the point, hence the + 1,
      // which makes right - left the width.
      if (!found) found = Drawn{double(x), double(y), x + 1.0, y + 1.0, 0};
      found->left = std::min(found->left, double(x));
      found->right = std::max(found->right, x + 1.0);
      found->bottom = y + 1.0;
    }
  }
  if (found) {
    // Alpha is read at the middle whatever the colour there, so a text drawn over the square does
    // not disturb it.
    found->alpha =
        image.pixelAtPoint((found->left + found->right) / 2, (found->top + found->bottom) / 2)
            ->alpha;
  }
  return found;
}

void expectDrawnAt(const std::optional<Drawn>& actual, const Drawn& expected) {
  // Leaves this helper before the empty optional is dereferenced; the calling test itself carries
  // on with its next line.
  ASSERT_TRUE(actual) << "nothing drawn";
  EXPECT_NEAR(actual->left, expected.left, 1);
  EXPECT_NEAR(actual->top, expected.top, 1);
  EXPECT_NEAR(actual->right, expected.right, 1);
  EXPECT_NEAR(actual->bottom, expected.bottom, 1);
  // Half opacity is 127.5 of 255, so the expected 128 needs some room for rounding.
  EXPECT_NEAR(actual->alpha, expected.alpha, 3);
}

// Centred: (390 - 100) / 2 = 145 and (844 - 100) / 2 = 372, each plus 100 for the far edge, fully
// opaque.
const Drawn kInPlace{145, 372, 245, 472, 255};

class TransitionTest : public ::testing::Test {
 protected:
  // The main run loop is shared by the tests of the process, so work left over from an earlier one
  // runs before this one starts, and TearDown clears this one's while the clock and controller
  // still exist.
  void SetUp() override { RunLoop::main().runUntilIdle(); }
  void TearDown() override { RunLoop::main().runUntilIdle(); }

  void host(std::function<AnyView(bool)> content, bool shown, bool rightToLeft = false) {
    hosting = UIHostingController::make(Toggled(std::move(content), shown));
    if (rightToLeft) {
      hosting->setEnvironment(
          [](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::rightToLeft; });
    }
    // Reports the screen as appearing, without animation, and then draws it once, so the starting
    // state has been rendered before a test changes it.
    hosting->beginAppearanceTransition(true, false);
    hosting->endAppearanceTransition();
    picture();
  }
  // Shows or hides the content, inside withAnimation when `animation` is given.
  void setShown(bool shown, std::optional<Animation> animation) {
    auto binding = hosting->rootView().as<Toggled>()->shown.projectedValue();
    if (animation) {
      withAnimation(*animation, [&] { binding.setWrappedValue(shown); });
    } else {
      binding.setWrappedValue(shown);
    }
    // Drained with the clock unmoved, so the change takes effect at the present time and a
    // following blueAfter(0.5) is half a second into the animation.
    RunLoop::main().runUntilIdle();
  }
  // A phone screen's picture now: 390 x 844 points at scale 3.
  std::shared_ptr<UIImage> picture() {
    hosting->view()->setFrame({0, 0, 390, 844});
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    // At scale 3 a point spans three pixels each way, and a sample at x + 0.5 falls in the middle
    // one, away from the edges.
    format->setScale(3);
    return UIGraphicsImageRenderer::make({390, 844}, format)
        ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
          hosting->drawInContext(context.CGContext());
        });
  }
  // Steps are relative and add up: two calls with 0.5 look at 0.5 s and then 1 s. The run loop is
  // not drained here, so refreshes that fall due wait for the test to run them.
  std::optional<Drawn> blueAfter(double seconds) {
    time.clock().advance(seconds);
    return drawn(*picture(), true);
  }
  bool anyDeparting() {
    // Searches the placed tree depth first. It is a std::function because the lambda calls itself
    // through the captured name, which an auto variable would not allow.
    std::function<bool(const PlacedView&)> find = [&](const PlacedView& e) {
      if (e.departing) return true;
      for (const auto& child : e.children) {
        if (find(child)) return true;
      }
      return false;
    };
    return find(hosting->placedRoot());
  }

  // Declared before the controller, and so destroyed after it.
  ScopedManualClock time;
  std::shared_ptr<UIHostingController> hosting;
};

TEST_F(TransitionTest, InsertedViewsComeInFromTheModifiedState) {
  struct Case {
    std::string name;
    std::optional<AnyTransition> transition;
    bool rightToLeft;
    Drawn halfWay;  // at half of a linear 1-second animation
  };
  // A move travels the square's own 100 points, so half way it is 50 off: leading gives 145 - 50 =
  // 95, or 145 + 50 = 195 right to left. Scale grows from 0, so half way it is 50 wide about the
  // middle (195, 422), from 170 to 220. From 0.5 it has reached 0.75, so 75 wide from the fixed
  // corner, 145 to 220. With no transition given, the square fades.
  for (const auto& [name, transition, rightToLeft, halfWay] : std::vector<Case>{
           {"default", std::nullopt, false, {145, 372, 245, 472, 128}},
           {"opacity", AnyTransition::opacity(), false, {145, 372, 245, 472, 128}},
           {"move leading", AnyTransition::move(Edge::leading), false, {95, 372, 195, 472, 255}},
           {"move leading, right to left",
            AnyTransition::move(Edge::leading),
            true,
            {195, 372, 295, 472, 255}},
           {"move top", AnyTransition::move(Edge::top), false, {145, 322, 245, 422, 255}},
           {"scale", AnyTransition::scale(), false, {170, 397, 220, 447, 255}},
           {"scale about the top leading corner",
            AnyTransition::scale(0.5, UnitPoint::topLeading()),
            false,
            {145, 372, 220, 447, 255}},
           {"slide", AnyTransition::slide(), false, {95, 372, 195, 472, 255}},
           {"asymmetric",
            AnyTransition::asymmetric(AnyTransition::move(Edge::trailing),
                                      AnyTransition::opacity()),
            false,
            {195, 372, 295, 472, 255}},
           {"combined",
            AnyTransition::opacity().combined(AnyTransition::move(Edge::bottom)),
            false,
            {145, 422, 245, 522, 128}},
           {"identity", AnyTransition::identity(), false, kInPlace},
       }) {
    SCOPED_TRACE(name);
    host(centred(blueSquare(transition)), false, rightToLeft);
    setShown(true, Animation::linear(1));
    expectDrawnAt(blueAfter(0.5), halfWay);
    // The second half second completes the animation, so each case must end exactly in place.
    expectDrawnAt(blueAfter(0.5), kInPlace);
  }
}

TEST_F(TransitionTest, RemovedViewsAnimateToTheModifiedStateThenAreGone) {
  struct Case {
    std::string name;
    std::optional<AnyTransition> transition;
    Drawn halfWay;
  };
  // The way out mirrors the way in except where a transition has two sides: slide came in from 95
  // but leaves through the trailing edge, at 195, and the asymmetric one uses its second part,
  // moving down 50 to 422.
  for (const auto& [name, transition, halfWay] : std::vector<Case>{
           {"default", std::nullopt, {145, 372, 245, 472, 128}},
           {"move leading", AnyTransition::move(Edge::leading), {95, 372, 195, 472, 255}},
           {"scale", AnyTransition::scale(), {170, 397, 220, 447, 255}},
           {"slide", AnyTransition::slide(), {195, 372, 295, 472, 255}},
           {"asymmetric",
            AnyTransition::asymmetric(AnyTransition::opacity(), AnyTransition::move(Edge::bottom)),
            {145, 422, 245, 522, 255}},
       }) {
    SCOPED_TRACE(name);
    host(centred(blueSquare(transition)), true);
    setShown(false, Animation::linear(1));
    // At time 0 the removal has begun, yet the square must not have jumped or faded.
    expectDrawnAt(blueAfter(0), kInPlace);
    expectDrawnAt(blueAfter(0.5), halfWay);
    EXPECT_TRUE(anyDeparting());
    // At the end it is no longer drawn, and the refresh queued for then takes it out of the tree.
    EXPECT_FALSE(blueAfter(0.5));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(anyDeparting());
    EXPECT_FALSE(drawn(*picture(), true));
  }
}

TEST_F(TransitionTest, ADepartingViewTakesNoTapsAndDisappearsWhenItIsGone) {
  int taps = 0, disappeared = 0;
  host(centred(Button([&] { ++taps; }, blueSquare())
                   .onDisappear([&] { ++disappeared; })
                   .transition(AnyTransition::move(Edge::leading))),
       true);
  EXPECT_TRUE(hosting->tapAtPoint({195, 422}));
  setShown(false, Animation::linear(1));
  // The clock has not moved since the removal began, so the button is still drawn from 145 to 245
  // and both points lie inside it. The taps are refused because it is departing.
  EXPECT_FALSE(hosting->tapAtPoint({195, 422})) << "drawn there, but leaving";
  EXPECT_FALSE(hosting->tapAtPoint({150, 422}));
  time.clock().advance(0.9);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(disappeared, 0) << "still on screen";
  time.clock().advance(0.1);
  // The removal ends at 0.9 + 0.1 = 1 s, but onDisappear is expected once the loop has run. The
  // tap count stays at the one made before leaving.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(disappeared, 1);
  EXPECT_EQ(taps, 1);
}

TEST_F(TransitionTest, WithoutAnAnimationViewsComeAndGoAtOnce) {
  int disappeared = 0;
  host(centred(blueSquare(AnyTransition::scale()).onDisappear([&] { ++disappeared; })), false);
  // No animation surrounds the change, so the scale transition is skipped: the square is whole, or
  // gone, with the clock still at its starting time.
  setShown(true, std::nullopt);
  expectDrawnAt(blueAfter(0), kInPlace);
  setShown(false, std::nullopt);
  EXPECT_FALSE(blueAfter(0));
  EXPECT_FALSE(anyDeparting());
  EXPECT_EQ(disappeared, 1);
}

TEST_F(TransitionTest, AnAnimationModifierOverTheChangeRunsTheTransition) {
  host(
      [](bool shown) {
        return ZStack({shown ? blueSquare(AnyTransition::move(Edge::top)) : AnyView(EmptyView())})
            .frame(390, 844)
            .animation(Animation::linear(1), shown);
      },
      false);
  // The write itself carries no animation; the modifier supplies it because the value it watches,
  // shown, changes. The same holds for the removal below.
  setShown(true, std::nullopt);
  expectDrawnAt(blueAfter(0.5), {145, 322, 245, 422, 255});
  expectDrawnAt(blueAfter(0.5), kInPlace);
  setShown(false, std::nullopt);
  expectDrawnAt(blueAfter(0.5), {145, 322, 245, 422, 255});
}

TEST_F(TransitionTest, ARemovedViewStaysWhereItWasWhileTheOthersMove) {
  // A list of a blue square above a red one: the blue goes, the red moves up into the middle.
  host(
      [](bool shown) {
        std::vector<std::string> rows{"red"};
        if (shown) rows.insert(rows.begin(), "blue");
        return VStack(HorizontalAlignment::center, 0,
                      {ForEach<std::string>(
                          rows, [](const std::string& row) { return row; },
                          [](const std::string& row) {
                            return row == "blue" ? blueSquare()
                                                 : AnyView(Color::red().frame(100, 100));
                          })})
            .frame(390, 844);
      },
      true);
  // Two rows make 200 points, so blue starts at 322 and red at 422. Alone, red belongs at 372, and
  // half way it is at 397. Blue fades in place from 322 to 422, but red covers it from 397 down.
  setShown(false, Animation::linear(1));
  // Drawn before the red one, the blue one is under it where they meet.
  expectDrawnAt(blueAfter(0.5), {145, 322, 245, 397, 128});
  expectDrawnAt(drawn(*picture(), false), {145, 397, 245, 497, 255});
}

// A square that counts its taps (shown on it) and its appearances.
class Tapped : public ViewBase<Tapped> {
 public:
  // The counter belongs to the caller and must outlive the view and its onAppear action.
  explicit Tapped(int* appeared) : appeared_(appeared) {}
  AnyView body() const override {
    // The binding, copied into the action, writes the State without holding on to this view value.
    // The count is also the button's label, which lets a test read the State by looking a label
    // up.
    auto taps = this->taps.projectedValue();
    return Button(
               [taps] { taps.setWrappedValue(taps.wrappedValue() + 1); },
               ZStack({Color::blue().frame(100, 100), Text(std::to_string(taps.wrappedValue()))}))
        .onAppear([appeared = appeared_] { ++*appeared; });
  }
  State<int> taps{0};

 private:
  int* appeared_;
};

TEST_F(TransitionTest, AViewInsertedAgainWhileItLeavesComesBackFromWhereItIs) {
  int appeared = 0;
  host(
      [&appeared](bool shown) {
        AnyView tapped = Tapped(&appeared).transition(AnyTransition::move(Edge::leading));
        return ZStack({shown ? tapped : AnyView(EmptyView())}).frame(390, 844);
      },
      true);
  ASSERT_TRUE(hosting->tapAtPoint({195, 422}));
  RunLoop::main().runUntilIdle();
  setShown(false, Animation::linear(1));
  expectDrawnAt(blueAfter(0.5), {95, 372, 195, 472, 255});
  setShown(true, Animation::linear(1));
  expectDrawnAt(blueAfter(0), {95, 372, 195, 472, 255});
  // The return starts from 95 and takes a full second of its own, so after half of it the square
  // has covered 25 of the remaining 50 points: 95 + 25 = 120.
  expectDrawnAt(blueAfter(0.5), {120, 372, 220, 472, 255});
  expectDrawnAt(blueAfter(0.5), kInPlace);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(anyDeparting());
  EXPECT_TRUE(hosting->frameOfButtonWithLabel("1")) << "its State stayed";
  EXPECT_EQ(appeared, 1) << "it never left";
  // Once a removal has run, the view is gone: shown again, it starts afresh.
  setShown(false, Animation::linear(1));
  // This time the removal runs its full second and the loop takes the view out, so its State is
  // dropped: the label is back at 0 and onAppear runs a second time.
  time.clock().advance(1);
  RunLoop::main().runUntilIdle();
  setShown(true, std::nullopt);
  EXPECT_TRUE(hosting->frameOfButtonWithLabel("0"));
  EXPECT_EQ(appeared, 2);
}

// The blue square inside a group of its own: either can be taken away.
class Nested : public ViewBase<Nested> {
 public:
  AnyView body() const override {
    AnyView group = ZStack({inner.wrappedValue() ? blueSquare() : AnyView(EmptyView())});
    return ZStack({outer.wrappedValue() ? group : AnyView(EmptyView())}).frame(390, 844);
  }
  State<bool> outer{true}, inner{true};
};

TEST_F(TransitionTest, AViewLeavingInsideOneThatLeavesGoesOnAsItWas) {
  // Hosted directly, as the fixture's helpers work on a Toggled root. Both States are then written
  // through the root view the controller holds.
  hosting = UIHostingController::make(Nested());
  picture();
  const Nested& nested = *hosting->rootView().as<Nested>();
  withAnimation(Animation::linear(1), [&] { nested.inner.setWrappedValue(false); });
  RunLoop::main().runUntilIdle();
  expectDrawnAt(blueAfter(0.5), {145, 372, 245, 472, 128});
  withAnimation(Animation::linear(1), [&] { nested.outer.setWrappedValue(false); });
  RunLoop::main().runUntilIdle();
  // Starting the group's removal must neither restart nor cut short the one already running inside
  // it.
  expectDrawnAt(blueAfter(0), {145, 372, 245, 472, 128});
  // Three quarters gone in a group a quarter gone.
  expectDrawnAt(blueAfter(0.25), {145, 372, 245, 472, 48});
  // The inner square reaches the end of its own second here, though its group is only half way
  // through leaving.
  EXPECT_FALSE(blueAfter(0.25));
}

TEST_F(TransitionTest, AScreenAThirdOfTheWayThroughItsTransitions) {
  // Three squares coming in together, a third of the way: moving down from above, growing from
  // their middle, and fading in while growing from a bottom corner.
  host(
      [](bool shown) {
        auto maybe = [shown](AnyView view) { return shown ? view : AnyView(EmptyView()); };
        return ZStack(
                   {Color::white(),
                    HStack(
                        VerticalAlignment::center, 20,
                        {maybe(Color::red().frame(100, 100).transition(
                             AnyTransition::move(Edge::top))),
                         maybe(Color::green().frame(100, 100).transition(AnyTransition::scale())),
                         maybe(Color::blue().frame(100, 100).transition(
                             AnyTransition::opacity().combined(
                                 AnyTransition::scale(0.2, UnitPoint::bottomTrailing()))))})})
            .frame(390, 844);
      },
      false);
  // One second of three: red still has two thirds of its 100 points to come down, green is a third
  // of its size, and blue is a third opaque at a scale of 0.2 + 0.8 / 3, about 0.47.
  setShown(true, Animation::linear(3));
  time.clock().advance(1);
  EXPECT_SNAPSHOT(picture(), "transitions_one_third");
}

}  // namespace
}  // namespace platform::swiftui
