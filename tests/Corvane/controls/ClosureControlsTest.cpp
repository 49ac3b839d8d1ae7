/*
 * Drives the closure-taking controls with taps on a window and checks which closures run, in what
 * order and how often. The fixture gives each control test a fresh key window; place() puts a
 * control into it, tapAtPoint() sends the touch, and the closures write into local logs or
 * counters that the test then compares. Changes made from code are mixed in with the taps to show
 * that they stay silent. The table cell test at the end needs no window and only asks for fitting
 * sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Corvane/controls/BaseTableViewCell.hpp"
#include "Corvane/controls/UIActionSegmentedControl.hpp"
#include "Corvane/controls/UIActionSwitch.hpp"
#include "Corvane/controls/UIMenuButton.hpp"
#include "Corvane/controls/ZyButton.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace corvane {
namespace {

using namespace platform;

class ClosureControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = UIWindow::make(CGRect{0, 0, 320, 480});
    window->makeKeyAndVisible();
  }
  // Returns the view so that a control can be made and placed in one expression. The view is a
  // direct child of the window, so frames and tap points share one coordinate system: a frame of
  // {0, 100, 200, 32} is hit by a tap at (150, 110).
  template <typename T>
  std::shared_ptr<T> place(std::shared_ptr<T> view, const CGRect& frame) {
    view->setFrame(frame);
    window->addSubview(view);
    return view;
  }
  std::shared_ptr<UIWindow> window;
};

TEST_F(ClosureControlsTest, ZyButtonIsWiredOnceByItsFirstHandler) {
  auto button = place(ZyButton::make(), {0, 0, 100, 40});
  window->tapAtPoint({50, 20});  // no handler yet: not even wired
  EXPECT_TRUE(button->allTargets().empty());

  button->setHandler(nullptr);  // an absent handler still wires the button
  // The target is the button itself, so a tap reaches the handler through the button's own action
  // method, and swapping the handler needs no change to the target list.
  EXPECT_EQ(button->allTargets(), (std::vector<std::shared_ptr<NSObject>>{button}));
  window->tapAtPoint({50, 20});

  std::vector<std::string> calls;
  button->setHandler([&calls] { calls.push_back("first"); });
  button->setHandler([&calls] { calls.push_back("second"); });  // replaces, no second wiring
  window->tapAtPoint({50, 20});
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  EXPECT_EQ(button->actionsForTarget(button, UIControlEventTouchUpInside),
            (std::vector<std::string>{"executeHandler:"}));
}

TEST_F(ClosureControlsTest, ZyButtonWithAnotherTargetStillRunsItsHandlerOncePerTap) {
  auto button = place(ZyButton::make(), {0, 0, 100, 40});
  int other = 0, handled = 0;
  button->addAction(UIAction::actionWithHandler([&other](UIAction&) { ++other; }),
                    UIControlEventTouchUpInside);
  auto keeper = UIView::make();
  // With this the button already has a foreign target when setHandler runs. Wiring must look for
  // the button's own entry and not for an empty list, or handled would stay at 0.
  button->addTarget(keeper, Selector::make("noop", &UIView::setNeedsLayout),
                    UIControlEventTouchUpInside);
  button->setHandler([&handled] { ++handled; });
  window->tapAtPoint({50, 20});
  window->tapAtPoint({50, 20});
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(other, 2);
}

TEST_F(ClosureControlsTest, SwitchAndSegmentsCallTheirActionWithThemselvesOnUserChanges) {
  std::vector<std::string> calls;
  auto toggle = place(UIActionSwitch::make(), {10, 10, 51, 31});
  window->tapAtPoint({20, 20});  // no action: nothing happens, the value still flips
  EXPECT_TRUE(toggle->isOn());
  // Comparing the argument with the local pointer proves that the closure receives the very
  // control that was tapped. The captures are references, so calls and toggle must still be in
  // scope whenever a tap fires the action.
  toggle->setAction([&](const std::shared_ptr<UIActionSwitch>& s) {
    calls.push_back(s == toggle ? (s->isOn() ? "switch on" : "switch off") : "?");
  });
  // The switch is on here, so this tap turns it off and logs. setOn(true) turns it on again
  // without an entry, and the next tap turns it off once more, hence two "switch off" entries and
  // no "switch on".
  window->tapAtPoint({20, 20});
  toggle->setOn(true);  // from code: no value change
  window->tapAtPoint({20, 20});

  auto segments =
      place(UIActionSegmentedControl::makeWithItems({std::string("A"), std::string("B")}),
            {0, 100, 200, 32});
  segments->setAction([&](const std::shared_ptr<UIActionSegmentedControl>& c) {
    calls.push_back(c == segments ? "segment " + std::to_string(c->selectedSegmentIndex()) : "?");
  });
  // Two segments share 200 points, so x = 150 falls in the second one, index 1.
  window->tapAtPoint({150, 110});
  window->tapAtPoint({150, 110});  // the selected segment again: no change
  segments->setSelectedSegmentIndex(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"switch off", "switch off", "segment 1"}));
}

TEST_F(ClosureControlsTest, OtherInitialisersSetTheControlsUpTheSameWay) {
  // The archive holds one plain string and no control data. It only serves to obtain a coder, so
  // the wiring checked below cannot come from archived values.
  auto archive =
      NSKeyedArchiver::archivedDataWithRootPropertyList(PlistValue(std::string("x")), false);
  auto coder = NSKeyedUnarchiver::makeForReadingFromData(archive);
  ASSERT_TRUE(coder);
  int calls = 0;
  auto toggle = place(UIActionSwitch::makeWithCoder(*coder), {0, 0, 51, 31});
  toggle->setAction([&calls](const auto&) { ++calls; });
  auto segments = place(UIActionSegmentedControl::make(), {0, 100, 200, 32});
  // Made without items, this control needs its two segments inserted before a tap at x = 150 can
  // select the second.
  segments->insertSegmentWithTitle("A", 0, false);
  segments->insertSegmentWithTitle("B", 1, false);
  segments->setAction([&calls](const auto&) { ++calls; });
  window->tapAtPoint({10, 10});
  window->tapAtPoint({150, 110});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(BaseTableViewCell::make()->minimumHeight(), 60);
}

// Logs each delegate call and tells a call with a button from one with null. It keeps a reference
// to the log, so the log must outlive it.
class RecordingDelegate : public UIMenuButtonDelegate {
 public:
  explicit RecordingDelegate(std::vector<std::string>& log) : log_(log) {}
  void didTriggerMenuAction(const std::shared_ptr<UIMenuButton>& button) override {
    log_.push_back(button ? "delegate" : "delegate without button");
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ClosureControlsTest, MenuButtonReportsEachOpeningToDelegateThenCallbackThenTheBase) {
  std::vector<std::string> log;
  auto menu = UIMenu::menuWithChildren({UIAction::actionWithTitle(
      "Share", nullptr, "", [&log](UIAction&) { log.push_back("share"); })});
  auto button = UIMenuButton::makeWithMenu(menu);
  EXPECT_EQ(button->frame(), CGRectZero);
  EXPECT_TRUE(button->showsMenuAsPrimaryAction());
  // The button was made with an empty frame, so no tap could land on it before this step.
  place(button, {0, 0, 100, 40});
  auto delegate = std::make_shared<RecordingDelegate>(log);
  button->setDelegate(delegate);
  button->setOpenMenuAction([&log] { log.push_back("callback"); });
  button->addAction(UIAction::actionWithHandler([&log](UIAction&) { log.push_back("base"); }),
                    UIControlEventMenuActionTriggered);
  button->addAction(UIAction::actionWithHandler([&log](UIAction&) { log.push_back("tap"); }),
                    UIControlEventTouchUpInside);

  // One tap causes two events: touch-up-inside comes first and reaches only the action registered
  // for it, then the menu event runs the delegate, the callback and last the registered action.
  window->tapAtPoint({50, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"tap", "delegate", "callback", "base"}));
  EXPECT_TRUE(button->chooseMenuActionWithTitle("Share"));

  // Emptied so that neither the first opening nor the chosen menu action counts in the next
  // comparison.
  log.clear();
  delegate.reset();  // held weakly: gone, and skipped
  button->sendActionsForControlEvents(UIControlEventMenuActionTriggered);
  button->sendActionsForControlEvents(UIControlEventTouchUpInside);  // other events: base only
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "base", "tap"}));
}

TEST(BaseTableViewCellTest, FittingHeightIsNeverBelowTheMinimumAndTheWidthIsKept) {
  auto cell = BaseTableViewCell::makeWithStyle(UITableViewCellStyle::Default, "cell");
  EXPECT_EQ(cell->minimumHeight(), 60);
  // A cell without constrained content fits at its own height, 44.
  EXPECT_EQ(UITableViewCell::makeWithStyle(UITableViewCellStyle::Default, "plain")
                ->systemLayoutSizeFittingSize({375, 0}, UILayoutPriorityRequired,
                                              UILayoutPriorityFittingSizeLevel),
            (CGSize{375, 44}));
  // The plain fit of 44 lies below the minimum, so the result is max(44, 60) = 60.
  EXPECT_EQ(cell->systemLayoutSizeFittingSize({375, 0}, UILayoutPriorityRequired,
                                              UILayoutPriorityFittingSizeLevel),
            (CGSize{375, 60}));

  // Content 88 points high.
  auto tall = BaseTableViewCell::makeWithStyle(UITableViewCellStyle::Subtitle, "tall");
  auto block = UIView::make();
  // Otherwise the block's autoresizing mask would become constraints of its own, which conflict
  // with the anchors below.
  block->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto content = tall->contentView();
  content->addSubview(block);
  // Pinning all four edges ties the content view to the block, so the fixed height of 88 becomes
  // the height of the content.
  NSLayoutConstraint::activateConstraints(
      {block->topAnchor().constraintEqualToAnchor(content->topAnchor()),
       block->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
       block->leftAnchor().constraintEqualToAnchor(content->leftAnchor()),
       block->rightAnchor().constraintEqualToAnchor(content->rightAnchor()),
       block->heightAnchor().constraintEqualToConstant(88)});
  // The width of 375 is required while the height of 0 is only a weak wish, so the height follows
  // the content. 88 is above the minimum of 60 and stays; once the minimum is 100, that wins.
  CGSize fitted = tall->systemLayoutSizeFittingSize({375, 0}, UILayoutPriorityRequired,
                                                    UILayoutPriorityFittingSizeLevel);
  EXPECT_EQ(fitted, (CGSize{375, 88}));
  tall->setMinimumHeight(100);
  EXPECT_EQ(tall->systemLayoutSizeFittingSize({375, 0}, UILayoutPriorityRequired,
                                              UILayoutPriorityFittingSizeLevel),
            (CGSize{375, 100}));
}

}  // namespace
}  // namespace corvane
