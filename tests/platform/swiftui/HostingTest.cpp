#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/EmptyView.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/Spacer.hpp"
#include "platform/swiftui/State.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/Transaction.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ZStack.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform::swiftui {
namespace {

// A counter screen: its text shows the count; the button adds one; a child with its own appear
// action shows while the count is odd.
class Counter : public ViewBase<Counter> {
 public:
  Counter(int* appeared, int* childAppeared, int* childDisappeared)
      : appeared_(appeared), childAppeared_(childAppeared), childDisappeared_(childDisappeared) {}
  AnyView body() const override {
    int value = count.wrappedValue();
    auto binding = count.projectedValue();
    AnyView child =
        value % 2 == 1
            ? AnyView(Text("odd").onAppear([this] { ++*childAppeared_; }).onDisappear([this] {
                ++*childDisappeared_;
              }))
            : AnyView(EmptyView());
    return VStack({Text(std::to_string(value)),
                   Button([binding] { binding.setWrappedValue(binding.wrappedValue() + 1); },
                          Text("Add")),
                   child})
        .onAppear([this] { ++*appeared_; });
  }
  State<int> count{0};

 private:
  int* appeared_;
  int* childAppeared_;
  int* childDisappeared_;
};

std::vector<std::string> texts(UIHostingController& hosting) {
  std::vector<std::string> found;
  std::function<void(const PlacedView&)> visit = [&](const PlacedView& e) {
    if (e.node && e.level == 0) {
      if (const auto* t = e.node->sourceAs<Text>()) found.push_back(t->content());
    }
    for (const auto& child : e.children) visit(child);
  };
  visit(hosting.placedRoot());
  return found;
}

class HostingTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().runUntilIdle(); }
  void TearDown() override { RunLoop::main().runUntilIdle(); }

  // A presenter in no window: appearance is driven by the controller's transitions.
  void appear(UIViewController& controller) {
    controller.beginAppearanceTransition(true, false);
    controller.endAppearanceTransition();
  }
  void disappear(UIViewController& controller) {
    controller.beginAppearanceTransition(false, false);
    controller.endAppearanceTransition();
  }

  int appeared = 0, childAppeared = 0, childDisappeared = 0;
};

TEST_F(HostingTest, StateSurvivesEvaluationsAndSetsFromOtherThreadsRefreshOnce) {
  auto hosting = UIHostingController::make(Counter(&appeared, &childAppeared, &childDisappeared));
  EXPECT_EQ(texts(*hosting)[0], "0");
  ASSERT_TRUE(hosting->pressButtonWithLabel("Add"));
  EXPECT_EQ(texts(*hosting)[0], "0") << "the refresh is queued, not run at once";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(texts(*hosting)[0], "1");

  // Many sets from other threads: one refresh, showing the last value.
  const Counter* root = hosting->rootView().as<Counter>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([root] {
      for (int i = 0; i < 50; ++i) root->count.setWrappedValue(1000);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
  EXPECT_EQ(texts(*hosting)[0], "1000");
  EXPECT_EQ(hosting->rootView().as<Counter>()->count.wrappedValue(), 1000);
}

TEST_F(HostingTest, AppearActionsRunOncePerAppearance) {
  auto hosting = UIHostingController::make(Counter(&appeared, &childAppeared, &childDisappeared));
  hosting->placedRoot();
  EXPECT_EQ(appeared, 0) << "laid out, not yet on screen";
  appear(*hosting);
  EXPECT_EQ(appeared, 1);
  hosting->refresh();
  EXPECT_EQ(appeared, 1) << "a refresh is no new appearance";
  // A child that comes into the tree while shown appears, and disappears when it leaves.
  hosting->pressButtonWithLabel("Add");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(childAppeared, 1);
  hosting->pressButtonWithLabel("Add");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(childDisappeared, 1);
  disappear(*hosting);
  appear(*hosting);
  EXPECT_EQ(appeared, 2);
  EXPECT_EQ(childAppeared, 1);
}

// A tally of its own, counting its taps and its appearances.
class Tally : public ViewBase<Tally> {
 public:
  explicit Tally(int* appeared) : appeared_(appeared) {}
  AnyView body() const override {
    auto taps = this->taps.projectedValue();
    return Button([taps] { taps.setWrappedValue(taps.wrappedValue() + 1); },
                  Text("tally " + std::to_string(taps.wrappedValue())))
        .onAppear([appeared = appeared_] { ++*appeared; });
  }
  State<int> taps{0};

 private:
  int* appeared_;
};

// Shows the tally while `shown` is set; a button toggles it.
class TallyScreen : public ViewBase<TallyScreen> {
 public:
  explicit TallyScreen(int* appeared) : appeared_(appeared) {}
  AnyView body() const override {
    auto shown = this->shown.projectedValue();
    return VStack(
        {Button([shown] { shown.setWrappedValue(!shown.wrappedValue()); }, Text("Toggle")),
         shown.wrappedValue() ? AnyView(Tally(appeared_)) : AnyView(EmptyView())});
  }
  State<bool> shown{true};

 private:
  int* appeared_;
};

TEST_F(HostingTest, StateAndAppearanceEndWithTheirPlaceInTheTree) {
  auto hosting = UIHostingController::make(TallyScreen(&childAppeared));
  appear(*hosting);
  auto tap = [&](const std::string& label) {
    auto frame = hosting->frameOfButtonWithLabel(label);
    ASSERT_TRUE(frame) << label;
    ASSERT_TRUE(hosting->tapAtPoint({CGRectGetMidX(*frame), CGRectGetMidY(*frame)}));
    RunLoop::main().runUntilIdle();
  };
  tap("tally 0");
  tap("tally 1");
  EXPECT_EQ(texts(*hosting).back(), "tally 2");
  EXPECT_EQ(childAppeared, 1);
  tap("Toggle");
  EXPECT_EQ(texts(*hosting).back(), "Toggle");
  tap("Toggle");
  EXPECT_EQ(texts(*hosting).back(), "tally 0") << "back in the tree, the tally starts over";
  EXPECT_EQ(childAppeared, 2) << "and appears again";
  tap("tally 0");
  EXPECT_EQ(texts(*hosting).back(), "tally 1");
}

TEST_F(HostingTest, TapsReachTheTopmostButtonDrawnThere) {
  std::vector<std::string> pressed;
  auto button = [&](std::string name, double width) {
    return Button([&pressed, name] { pressed.push_back(name); }, Color::red().frame(width, 40));
  };
  AnyView screen =
      VStack(HorizontalAlignment::leading, 0,
             {ZStack(Alignment::topLeading(), {button("under", 200), button("over", 100)}),
              ScrollView(VStack({button("scrolled", 300), Spacer(1000)})).frame(300, 100),
              Color::blue().frame(300, 40).overlay(button("overlay", 20))});
  auto hosting = UIHostingController::make(screen);
  hosting->view()->setFrame({0, 0, 300, 180});
  // The root (300 x 180) fills the view.
  for (auto [point, expected] : std::vector<std::pair<CGPoint, std::string>>{
           {{50, 20}, "over"},    // both buttons are there: the later one is on top
           {{150, 20}, "under"},  // only the wider one
           {{150, 60}, "scrolled"},
           {{150, 160}, "overlay"},  // the overlay over its content
       }) {
    pressed.clear();
    EXPECT_TRUE(hosting->tapAtPoint(point));
    EXPECT_EQ(pressed, std::vector<std::string>{expected});
  }
  EXPECT_FALSE(hosting->tapAtPoint({20, 160}));  // the blue colour is no button
  // UIKit touches: a button runs when the touch ends inside the button it began in.
  pressed.clear();
  hosting->touchDown({50, 20});
  hosting->touchUp({150, 20});
  EXPECT_TRUE(pressed.empty());
  hosting->touchDown({150, 20});
  hosting->touchUp({160, 30});
  EXPECT_EQ(pressed, std::vector<std::string>{"under"});
  // Scrolled out of the scroll view, the button cannot be tapped through the views below.
  hosting->setScrollOffset({0, 200});
  pressed.clear();
  EXPECT_FALSE(hosting->tapAtPoint({150, 60}));
  EXPECT_TRUE(pressed.empty());
}

TEST_F(HostingTest, TapsFollowClipShapesAndNeverReachAMasksContents) {
  std::vector<std::string> pressed;
  auto button = [&](std::string name) {
    return Button([&pressed, name] { pressed.push_back(name); }, Color::red());
  };
  AnyView screen = HStack(VerticalAlignment::top, 0,
                          {button("round").frame(100, 100).clipShape(Circle()),
                           Color::blue().frame(100, 100).mask(button("in the mask")),
                           button("under a mask").frame(100, 100).mask(Color::black())});
  auto hosting = UIHostingController::make(screen);
  hosting->view()->setFrame({0, 0, 300, 100});
  for (auto [point, expected] : std::vector<std::pair<CGPoint, std::string>>{
           {{50, 50}, "round"},
           {{5, 5}, ""},  // inside the circle's bounding square, outside the circle
           {{150, 50}, ""},
           {{250, 50}, "under a mask"},
       }) {
    SCOPED_TRACE(expected);
    pressed.clear();
    EXPECT_EQ(hosting->tapAtPoint(point), !expected.empty());
    EXPECT_EQ(pressed,
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
  }
}

// A red square that moves right when `moved` is set, animated.
class Mover : public ViewBase<Mover> {
 public:
  explicit Mover(Animation animation) : animation_(std::move(animation)) {}
  AnyView body() const override {
    bool isMoved = moved.wrappedValue();
    return Color::red()
        .frame(10, 10)
        .offset(isMoved ? 100 : 0, 0)
        .animation(animation_, isMoved)
        .frame(200, 10, Alignment::leading());
  }
  State<bool> moved{false};

 private:
  Animation animation_;
};

// The left edge of the red square drawn now, in points (to a third of a point).
double redLeftEdge(UIHostingController& hosting) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(3);
  auto image = UIGraphicsImageRenderer::make({200, 10}, format)
                   ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
                     hosting.drawInContext(context.CGContext());
                   });
  for (int x = 0; x < image->pixelWidth(); ++x) {
    auto p = *image->pixelAt(x, 15);
    if (p.red > 128 && p.alpha > 128) return x / 3.0;
  }
  return -1;
}

TEST_F(HostingTest, AnimationsInterpolateOnThePlatformClock) {
  struct Case {
    Animation animation;
    std::vector<std::pair<double, double>> moments;  // seconds after the change, left edge
  };
  for (const auto& [animation, moments] : std::vector<Case>{
           {Animation::linear(1), {{0, 0}, {0.25, 25}, {0.5, 50}, {1, 100}, {3, 100}}},
           {Animation::easeInOut(1), {{0.25, 12.9}, {0.5, 50}, {0.75, 87.1}, {1, 100}}},
           {Animation::linear(1).delay(0.5), {{0.25, 0}, {1, 50}, {1.5, 100}}},
           {Animation::linear(1).repeatForever(true),
            {{0.5, 50}, {1.5, 50}, {1.75, 25}, {2.25, 25}}},
           {Animation::linear(1).repeatForever(false), {{0.5, 50}, {1.25, 25}}},
       }) {
    ScopedManualClock time;
    auto hosting = UIHostingController::make(Mover(animation));
    hosting->view()->setFrame({0, 0, 200, 10});
    EXPECT_NEAR(redLeftEdge(*hosting), 0, 0.34);
    hosting->rootView().as<Mover>()->moved.setWrappedValue(true);
    RunLoop::main().runUntilIdle();
    double elapsed = 0;
    for (auto [at, left] : moments) {
      time.clock().advance(at - elapsed);
      elapsed = at;
      EXPECT_NEAR(redLeftEdge(*hosting), left, 0.7) << "at " << at;
    }
  }
}

// A gradient band whose end points move and a square that fades, both animated by one value.
class Fader : public ViewBase<Fader> {
 public:
  AnyView body() const override {
    double phase = this->phase.wrappedValue();
    return VStack(HorizontalAlignment::leading, 0,
                  {LinearGradient(Gradient({Color::black(), Color::white()}), UnitPoint{phase, 0},
                                  UnitPoint{phase + 0.01, 0})
                       .frame(200, 10),
                   Color::red().frame(10, 10).opacity(1 - phase)})
        .animation(Animation::linear(2), phase);
  }
  State<double> phase{0};
};

TEST_F(HostingTest, OpacitiesAndGradientPointsAnimate) {
  ScopedManualClock time;
  auto hosting = UIHostingController::make(Fader());
  hosting->view()->setFrame({0, 0, 200, 20});
  auto picture = [&] {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(1);
    return UIGraphicsImageRenderer::make({200, 20}, format)
        ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
          hosting->drawInContext(context.CGContext());
        });
  };
  picture();
  hosting->rootView().as<Fader>()->phase.setWrappedValue(1);
  RunLoop::main().runUntilIdle();
  time.clock().advance(1);  // half way
  auto image = picture();
  // The band's edge has moved half way: black left of x = 100, white right of it.
  EXPECT_LT(image->pixelAt(90, 5)->red, 30);
  EXPECT_GT(image->pixelAt(110, 5)->red, 225);
  EXPECT_NEAR(image->pixelAt(5, 15)->alpha, 128, 3);  // half faded
  time.clock().advance(1);
  image = picture();
  EXPECT_LT(image->pixelAt(190, 5)->red, 30);
  EXPECT_EQ(image->pixelAt(5, 15)->alpha, 0);
}

TEST_F(HostingTest, ChangesOutsideAnAnimationShowAtOnce) {
  ScopedManualClock time;
  auto hosting = UIHostingController::make(Mover(Animation::linear(1)));
  hosting->view()->setFrame({0, 0, 200, 10});
  redLeftEdge(*hosting);
  // A refresh without a change of the watched value animates nothing.
  hosting->refresh();
  time.clock().advance(0.5);
  EXPECT_NEAR(redLeftEdge(*hosting), 0, 0.34);
}

// A phone screen's picture: 390 x 844 points at scale 3.
std::shared_ptr<UIImage> screenPicture(UIHostingController& hosting) {
  hosting.view()->setFrame({0, 0, 390, 844});
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(3);
  return UIGraphicsImageRenderer::make({390, 844}, format)
      ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
        hosting.drawInContext(context.CGContext());
      });
}

bool isBlue(const UIImage& image, double x, double y) {
  auto p = *image.pixelAtPoint(x, y);
  return p.blue > 200 && p.red < 100;
}

TEST_F(HostingTest, AHigherLayoutPriorityIsSizedFirst) {
  // A colour that takes at most 300 points beside one that takes anything: without a priority
  // both are offered half; with one, the bounded colour takes its 300 first.
  for (bool prioritised : {false, true}) {
    SCOPED_TRACE(prioritised);
    AnyView bounded = Color::blue().frame(FlexibleFrame{.minWidth = 0, .maxWidth = 300});
    auto hosting = UIHostingController::make(
        HStack(VerticalAlignment::center, 0,
               {Color::red(), prioritised ? AnyView(bounded.layoutPriority(1)) : bounded}));
    auto picture = screenPicture(*hosting);
    EXPECT_EQ(isBlue(*picture, 150, 400), prioritised);
    EXPECT_TRUE(isBlue(*picture, 380, 400));
    EXPECT_FALSE(isBlue(*picture, 80, 400));
  }
}

// A blue bar whose width follows `wide`, with no animation modifier of its own.
class Bar : public ViewBase<Bar> {
 public:
  AnyView body() const override {
    return Color::blue()
        .frame(wide.wrappedValue() ? 390 : 0, 100)
        .frame(390, 844, Alignment::leading());
  }
  State<bool> wide{false};
};

TEST_F(HostingTest, ChangesMadeInsideWithAnimationAnimate) {
  ScopedManualClock time;
  auto hosting = UIHostingController::make(Bar());
  screenPicture(*hosting);
  auto wide = hosting->rootView().as<Bar>()->wide.projectedValue();
  withAnimation(Animation::linear(2), [&] { wide.setWrappedValue(true); });
  RunLoop::main().runUntilIdle();
  time.clock().advance(1);
  auto half = screenPicture(*hosting);
  EXPECT_TRUE(isBlue(*half, 190, 422));
  EXPECT_FALSE(isBlue(*half, 200, 422)) << "half way at half time";
  time.clock().advance(1);
  EXPECT_TRUE(isBlue(*screenPicture(*hosting), 385, 422));
  // A change outside withAnimation shows at once.
  wide.setWrappedValue(false);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(isBlue(*screenPicture(*hosting), 10, 422));
}

}  // namespace
}  // namespace platform::swiftui
