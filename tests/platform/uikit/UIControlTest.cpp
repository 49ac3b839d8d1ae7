/*
 * Sends taps, drags and changes from code to controls and checks which events come out and in what
 * order. Most tests hook the Recorder or a logging closure to control events, touch the window at
 * a point, and compare the log with the exact list expected, so an extra event fails as surely as
 * a lost one. The window finds the view under the point, and tapAtPoint returns it, which lets a
 * test tell a missed control from a silent one. The fixture gives each test a new window and
 * recorder; the first responder test builds its own window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UISegmentedControl.hpp"
#include "platform/uikit/UISwitch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {
namespace {

// A target that writes down every action it receives, with the sender.
class Recorder : public UIView {
 public:
  // The zero frame is enough when the recorder serves just as a target. Being a view lets it also
  // stand in the responder chain, as the targetless action test needs.
  Recorder() : UIView(CGRectZero) {}
  void tapped(const std::shared_ptr<NSObject>& sender) {
    log.push_back("tapped");
    // Holds the sender strongly, so a recorded control lives at least as long as the recorder.
    senders.push_back(sender);
  }
  void down() { log.push_back("down"); }
  void changed() { log.push_back("changed"); }
  std::vector<std::string> log;
  std::vector<std::shared_ptr<NSObject>> senders;
};

// The colon marks an action that takes the sender, matching the parameter of tapped; the two below
// take none. The name is also what actionsForTarget reports, so changing it breaks that check.
const Selector kTapped = Selector::make("tapped:", &Recorder::tapped);
const Selector kDown = Selector::make("down", &Recorder::down);
const Selector kChanged = Selector::make("changed", &Recorder::changed);

// Provides a visible 320 x 480 window at the origin, so points given to it equal the coordinates
// of views placed directly in it.
class UIControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = UIWindow::make(CGRect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    recorder = UIView::create<Recorder>();
  }
  // Puts `view` into the window at `frame`.
  template <typename T>
  std::shared_ptr<T> place(std::shared_ptr<T> view, const CGRect& frame) {
    // The frame is in window coordinates because the view becomes a direct child of the window.
    // The same pointer comes back with its own type, so a test can create, place and keep a
    // control in one statement.
    view->setFrame(frame);
    window->addSubview(view);
    return view;
  }
  std::shared_ptr<UIWindow> window;
  // Controls hold their targets weakly, so this pointer is what keeps the recorder alive during a
  // test. It is not in the window until a test adds it.
  std::shared_ptr<Recorder> recorder;
};

// Touch times measure durations (between a press and its release, between taps): they read the
// monotonic clock, which setting the date does not move.
TEST_F(UIControlTest, TouchTimestampsReadTheMonotonicClock) {
  ScopedManualClock clock;
  // Moves the date back one day before the press, so the date and the monotonic clock have already
  // drifted apart when the first timestamp is taken.
  clock.clock().setDate(clock.clock().now() - 86400);
  auto touch = window->touchDownAtPoint({10, 10});
  EXPECT_EQ(touch->timestamp(), clock.clock().monotonicNow());
  clock.clock().advance(0.5);
  // Half a second really passes, then the date jumps an hour. A timestamp taken from the date
  // would make this touch last 3600.5 seconds instead of 0.5.
  clock.clock().setDate(clock.clock().now() + 3600);
  window->touchUpAtPoint(touch, {10, 10});
  // The same touch object now carries the time of the release, so a caller that needs the press
  // time must save it beforehand.
  EXPECT_DOUBLE_EQ(touch->timestamp(), clock.clock().monotonicNow());
}

TEST_F(UIControlTest, TapSendsTouchDownThenTouchUpInsideToTheTargetsOfEachEvent) {
  auto control = place(UIControl::make(), {10, 10, 100, 40});
  control->addTarget(recorder, kDown, UIControlEventTouchDown);
  control->addTarget(recorder, kTapped, UIControlEventTouchUpInside);
  // If the pair were stored twice, the log below would hold "tapped" twice.
  control->addTarget(recorder, kTapped, UIControlEventTouchUpInside);  // kept once

  // The control covers x from 10 to 110 and y from 10 to 50, so this point is inside and (200,
  // 300) further down is not.
  EXPECT_EQ(window->tapAtPoint({50, 30}), control);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"down", "tapped"}));
  EXPECT_EQ(recorder->senders.front(), control);
  EXPECT_FALSE(control->isHighlighted());

  recorder->log.clear();
  EXPECT_EQ(window->tapAtPoint({200, 300}), window);  // outside: the control hears nothing
  EXPECT_TRUE(recorder->log.empty());
}

// A touch stays with the control it began on. That is why the control still reports drags and the
// release when the finger is far outside its frame.
TEST_F(UIControlTest, HighlightFollowsTheFingerAndLiftingOutsideSendsTouchUpOutside) {
  auto control = place(UIControl::make(), {10, 10, 100, 40});
  std::vector<UIControlEvents> seen;
  for (UIControlEvents e : {UIControlEventTouchDragExit, UIControlEventTouchDragEnter,
                            UIControlEventTouchUpOutside, UIControlEventTouchUpInside}) {
    // The event is captured by value because the loop variable changes on each round, while the
    // list is shared by reference. Touch-up-inside is registered too, so that sending it by
    // mistake would show in the list.
    control->addAction(UIAction::actionWithHandler([&seen, e](UIAction&) { seen.push_back(e); }),
                       e);
  }
  auto touch = window->touchDownAtPoint({20, 20});
  EXPECT_TRUE(control->isHighlighted());
  window->touchMoveToPoint(touch, {300, 300});
  EXPECT_FALSE(control->isHighlighted());
  window->touchMoveToPoint(touch, {30, 30});
  EXPECT_TRUE(control->isHighlighted());
  window->touchMoveToPoint(touch, {300, 300});
  window->touchUpAtPoint(touch, {300, 300});
  EXPECT_EQ(seen, (std::vector<UIControlEvents>{
                      UIControlEventTouchDragExit, UIControlEventTouchDragEnter,
                      UIControlEventTouchDragExit, UIControlEventTouchUpOutside}));
}

TEST_F(UIControlTest, TargetsAreWeakListedOnceAndRemovable) {
  auto control = UIControl::make();
  EXPECT_TRUE(control->allTargets().empty());
  control->addTarget(recorder, kTapped, UIControlEventTouchUpInside);
  control->addTarget(recorder, kDown, UIControlEventTouchDown);
  // The control can be its own target. It serves here as the entry that must outlast the
  // recorder's.
  control->addTarget(control, kChanged, UIControlEventValueChanged);
  EXPECT_EQ(control->allTargets(), (std::vector<std::shared_ptr<NSObject>>{recorder, control}));
  EXPECT_EQ(control->actionsForTarget(recorder, UIControlEventTouchUpInside),
            (std::vector<std::string>{"tapped:"}));

  // Removes one action for one event. The recorder's touch-down entry remains, so the event mask
  // still has that bit beside value-changed.
  control->removeTarget(recorder, kTapped, UIControlEventTouchUpInside);
  EXPECT_EQ(control->allControlEvents(), UIControlEventTouchDown | UIControlEventValueChanged);
  // The weak pointer watches the recorder without owning it. Resetting the fixture's pointer drops
  // the last strong reference, since the recorder was not put in the window in this test.
  std::weak_ptr<Recorder> weak = recorder;
  recorder.reset();
  EXPECT_TRUE(weak.expired());  // the control does not keep its targets alive
  EXPECT_EQ(control->allTargets(), (std::vector<std::shared_ptr<NSObject>>{control}));
  control->sendActionsForControlEvents(UIControlEventAllEvents);  // a gone target is skipped
}

TEST_F(UIControlTest, ATargetlessActionGoesUpTheResponderChain) {
  auto control = UIControl::make({0, 0, 50, 50});
  recorder->setFrame({0, 0, 200, 200});
  window->addSubview(recorder);
  recorder->addSubview(control);
  // A null target means the receiver is looked up when the event is sent. The search climbs from
  // the control to its superview, the recorder, which has the action. The entry still counts as a
  // target and is listed as null.
  control->addTarget(nullptr, kTapped, UIControlEventTouchUpInside);
  EXPECT_EQ(control->allTargets(), (std::vector<std::shared_ptr<NSObject>>{nullptr}));
  window->tapAtPoint({10, 10});
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"tapped"}));
}

TEST_F(UIControlTest, DisabledOrHiddenControlsLetTouchesThrough) {
  auto control = place(UIControl::make(), {0, 0, 100, 100});
  control->addTarget(recorder, kTapped, UIControlEventTouchUpInside);
  control->setEnabled(false);
  EXPECT_EQ(control->state(), UIControlStateDisabled);
  EXPECT_EQ(window->tapAtPoint({10, 10}), window);
  // Enabled again before hiding, so that the second miss can be due to hiding alone.
  control->setEnabled(true);
  control->setHidden(true);
  EXPECT_EQ(window->tapAtPoint({10, 10}), window);
  EXPECT_TRUE(recorder->log.empty());
  // With the window itself hidden there is no view left to hit, not even the window, so the result
  // is null.
  window->setHidden(true);
  EXPECT_EQ(window->tapAtPoint({10, 10}), nullptr);
}

// The primary action is given at creation, before the touch-up action is added, yet it runs
// second. The order follows the events, not the order of registration.
TEST_F(UIControlTest, ButtonRunsItsPrimaryActionAfterTouchUpInside) {
  std::vector<std::string> log;
  auto action = UIAction::actionWithTitle("Go", nullptr, "go", [&log](UIAction& a) {
    log.push_back("primary from " + std::string(a.sender() ? "button" : "nobody"));
  });
  auto button = place(UIButton::buttonWithType(UIButtonType::System, action), {0, 0, 80, 40});
  button->addAction(UIAction::actionWithHandler([&log](UIAction&) { log.push_back("up"); }),
                    UIControlEventTouchUpInside);
  // No title was set on the button; it comes from the action.
  EXPECT_EQ(button->titleForState(UIControlStateNormal), "Go");
  window->tapAtPoint({40, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"up", "primary from button"}));
}

TEST_F(UIControlTest, ButtonValuesFallBackToTheNormalState) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setTitle("Normal", UIControlStateNormal);
  button->setTitle("Pressed", UIControlStateHighlighted);
  button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
  // No title was set for the selected state and no colour for the highlighted one, so both lookups
  // give the normal value.
  EXPECT_EQ(button->titleForState(UIControlStateSelected), "Normal");
  EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), UIColor::redColor());
  // The label follows the state at once: the button is in no window and no layout is requested
  // between the change and the check.
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitle(), "Pressed");
  EXPECT_EQ(button->titleLabel()->text(), "Pressed");
  button->setHighlighted(false);
  EXPECT_EQ(button->titleLabel()->text(), "Normal");
  EXPECT_EQ(UIButton::buttonWithType(UIButtonType::System)->currentTitleColor(),
            UIColor::systemBlueColor());
}

TEST_F(UIControlTest, MenuAsPrimaryActionOpensOnTapAndRunsTheChosenAction) {
  std::vector<std::string> log;
  // "Date" sits in a nested menu, so choosing it by title shows that the search goes into
  // submenus.
  auto menu = UIMenu::menuWithTitle(
      "Sort",
      {UIAction::actionWithTitle("Name", nullptr, "", [&log](UIAction&) { log.push_back("name"); }),
       UIMenu::menuWithChildren(
           {UIAction::actionWithTitle("Date", nullptr, "", [&log](UIAction& a) {
             log.push_back(a.sender() ? "date from button" : "date");
           })})});
  auto button = place(UIButton::buttonWithType(UIButtonType::System), {0, 0, 80, 40});
  button->setMenu(menu);
  button->addAction(UIAction::actionWithHandler([&log](UIAction&) { log.push_back("opened"); }),
                    UIControlEventMenuActionTriggered);
  window->tapAtPoint({40, 20});
  EXPECT_TRUE(log.empty());  // a menu that is not the primary action does not open on a tap
  EXPECT_EQ(button->presentedMenu(), nullptr);

  button->setShowsMenuAsPrimaryAction(true);
  window->tapAtPoint({40, 20});
  EXPECT_EQ(button->presentedMenu(), menu);
  // An unknown title runs nothing and leaves the menu open, as the successful choice on the next
  // line shows.
  EXPECT_FALSE(button->chooseMenuActionWithTitle("Missing"));
  // Runs the action with the button as its sender and closes the menu.
  EXPECT_TRUE(button->chooseMenuActionWithTitle("Date"));
  EXPECT_EQ(button->presentedMenu(), nullptr);
  EXPECT_FALSE(button->chooseMenuActionWithTitle("Name"));  // closed now
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "date from button"}));
}

TEST_F(UIControlTest, SwitchFlipsOnEachTapAndReportsValueChanged) {
  auto toggle = place(UISwitch::make({10, 10, 200, 200}), {10, 10, 51, 31});
  // A switch keeps the origin it is given but not the size: 200 x 200 becomes 51 x 31.
  EXPECT_EQ(UISwitch::make({5, 6, 200, 200})->frame(), (CGRect{5, 6, 51, 31}));
  toggle->addTarget(recorder, kChanged, UIControlEventValueChanged);
  // Leaves the switch on, so the first tap turns it off and the second turns it on again.
  toggle->setOn(true);  // from code: no event
  EXPECT_TRUE(recorder->log.empty());
  window->tapAtPoint({20, 20});
  EXPECT_FALSE(toggle->isOn());
  window->tapAtPoint({20, 20});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"changed", "changed"}));
}

TEST_F(UIControlTest, SegmentTapSelectsTheSegmentUnderTheFinger) {
  auto segments = UISegmentedControl::makeWithItems(
      {std::string("One"), std::string("Two"), std::string("Three")});
  EXPECT_EQ(segments->numberOfSegments(), 3u);
  EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
  EXPECT_EQ(segments->titleForSegmentAtIndex(2), "Three");
  // Three segments share 300 points, 100 each: x = 250 falls in the last one and x = 50 in the
  // first.
  place(segments, {0, 100, 300, 32});
  segments->addTarget(recorder, kChanged, UIControlEventValueChanged);

  window->tapAtPoint({250, 110});
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  window->tapAtPoint({250, 110});  // already selected: no change
  window->tapAtPoint({50, 110});
  EXPECT_EQ(segments->selectedSegmentIndex(), 0);
  // Three taps but two events, because the repeated tap at 250 changed nothing.
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"changed", "changed"}));

  segments->setSelectedSegmentIndex(7);  // out of range: ignored
  EXPECT_EQ(segments->selectedSegmentIndex(), 0);
  // Removing the selected segment clears the selection; it does not pass to the segment that moves
  // into index 0.
  segments->removeSegmentAtIndex(0, false);
  EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
}

TEST_F(UIControlTest, TapsReachControlsInTheRootControllersViewAtWindowPoints) {
  auto controller = UIViewController::make();
  // Offsets add up through the views: the button at y = 20 inside content at y = 200 covers y from
  // 220 to 260 in the window.
  auto content = UIView::make({0, 200, 320, 100});
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setFrame({10, 20, 100, 40});
  button->addTarget(recorder, kTapped, UIControlEventTouchUpInside);
  content->addSubview(button);
  controller->view()->addSubview(content);
  window->setRootViewController(controller);
  EXPECT_EQ(window->tapAtPoint({50, 240}), button);  // (10, 20) in content at (0, 200)
  // This point lies above content, so the touch falls to the controller's own view behind it, not
  // to the window.
  EXPECT_EQ(window->tapAtPoint({50, 20}), controller->view());
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"tapped"}));
}

// Becoming first responder makes the previous one resign, and a view that leaves its window gives
// the role up with no successor.
TEST(UIResponderTest, OneFirstResponderAtATimeAndLeavingTheWindowResigns) {
  class Field : public UIView {
   public:
    using UIView::UIView;
    bool canBecomeFirstResponder() const override { return true; }
  };
  auto window = UIWindow::make(CGRect{0, 0, 100, 100});
  auto a = UIView::create<Field>(CGRectZero), b = UIView::create<Field>(CGRectZero);
  window->addSubview(a);
  window->addSubview(b);
  EXPECT_FALSE(UIView::make()->becomeFirstResponder());  // plain views refuse
  EXPECT_TRUE(a->becomeFirstResponder());
  EXPECT_TRUE(b->becomeFirstResponder());
  EXPECT_FALSE(a->isFirstResponder());
  EXPECT_EQ(UIResponder::currentFirstResponder(), b);
  // The local pointer keeps the view alive after removal, so the checks show that it resigned and
  // was not merely destroyed.
  b->removeFromSuperview();
  EXPECT_FALSE(b->isFirstResponder());
  EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

}  // namespace
}  // namespace platform
