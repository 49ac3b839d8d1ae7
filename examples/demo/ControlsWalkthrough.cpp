/*
 * Builds a small settings screen in its own window and drives it with taps at window points, typed
 * text and a manual clock, checking the controls after each step. buildScreen creates the views
 * and wires their callbacks; run then works through one fixed sequence in which later steps rely
 * on earlier ones, such as the typed note that must survive a save. The two share the Screen
 * struct, and a failed check clears ok_, which run returns at the end. Time moves through the run
 * loop, so the countdown is tested without real waiting.
 */
#include "ControlsWalkthrough.hpp"

#include "DemoPictures.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Corvane/controls/CountDownTimer.hpp"
#include "Corvane/controls/UIActionSegmentedControl.hpp"
#include "Corvane/controls/UIActionSwitch.hpp"
#include "Corvane/controls/ZyButton.hpp"
#include "Corvane/controls/ZyLabel.hpp"
#include "Corvane/controls/ZyTextView.hpp"
#include "Corvane/controls/ZyToastView.hpp"
#include "platform/foundation/NSLocale.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIKeyboard.hpp"

namespace demo {

using namespace platform;

namespace {

constexpr double kControlsWidth = 360;
constexpr double kControlsHeight = 545;
// The check on the note's bottom inset expects exactly this value while the keyboard is up.
constexpr double kKeyboardHeight = 216;

// A frame is in its superview's coordinates. The result works as a window point because the
// controls sit directly in the root view, whose origin is the window's origin.
CGPoint centerOf(const UIView& view) {
  CGRect frame = view.frame();
  return {CGRectGetMidX(frame), CGRectGetMidY(frame)};
}

std::shared_ptr<UILabel> caption(const std::string& text, const CGRect& frame) {
  auto label = UILabel::make(frame);
  label->setText(text);
  label->setFont(UIFont::systemFontOfSize(15));
  return label;
}

}  // namespace

// Defined here because the header only declares it. The unique_ptr needs the complete type to
// delete it, so the destructor must stay in this file, below this definition.
struct ControlsWalkthrough::Screen {
  std::shared_ptr<UIView> root;
  std::shared_ptr<corvane::UIActionSwitch> notifications;
  std::shared_ptr<corvane::UIActionSegmentedControl> period;
  std::shared_ptr<corvane::ZyTextView> note;
  std::shared_ptr<corvane::ZyLabel> sync;
  std::shared_ptr<corvane::CountDownTimer> offer;
  std::shared_ptr<corvane::ZyButton> save;
  // Null until the first save; the save handler uses that to add the toast once.
  std::shared_ptr<corvane::ZyToastView> toast;
  int saves = 0;
};

// A fixed start time makes the countdown, which is set relative to this clock, the same on each
// run.
ControlsWalkthrough::ControlsWalkthrough(std::string outDir)
    : outDir_(std::move(outDir)), clock_(1767000000.0), screen_(std::make_unique<Screen>()) {}

// The body runs before the members are destroyed, so the manual clock, window and views still
// exist while the countdown and keyboard are wound down. The last advance gives work that falls
// due within half a second a chance to run while they do.
ControlsWalkthrough::~ControlsWalkthrough() {
  if (screen_->offer) screen_->offer->setDeadline(0);
  UIKeyboard::hide();
  RunLoop::main().advanceBy(0.5);
}

// Creates the window and controls in fixed frames. The tap points in run depend on these frames,
// so moving a control means checking the points written there as numbers.
void ControlsWalkthrough::buildScreen() {
  window_ = UIWindow::make(CGRect{0, 0, kControlsWidth, kControlsHeight});
  auto& s = *screen_;
  s.root = UIView::make({0, 0, kControlsWidth, kControlsHeight});
  s.root->setBackgroundColor(UIColor::systemBackgroundColor());
  window_->addSubview(s.root);

  auto title = caption("Note settings", {20, 20, 320, 30});
  title->setFont(UIFont::boldSystemFontOfSize(22));
  s.root->addSubview(title);

  s.root->addSubview(caption("Reminders", {20, 70, 200, 31}));
  s.notifications = corvane::UIActionSwitch::make({289, 70, 51, 31});
  // The action uses the control passed to it. Capturing the shared pointer instead would make the
  // switch own itself through its own callback.
  s.notifications->setAction([](const std::shared_ptr<corvane::UIActionSwitch>& toggle) {
    std::cout << "    the switch says reminders are " << (toggle->isOn() ? "on" : "off") << "\n";
  });
  s.root->addSubview(s.notifications);

  s.period = corvane::UIActionSegmentedControl::makeWithItems(
      {std::string("Day"), std::string("Week"), std::string("Month")});
  s.period->setFrame({20, 120, 320, 32});
  // Selected before the action is attached, so this initial choice cannot print a line.
  s.period->setSelectedSegmentIndex(0);
  s.period->setAction([](const std::shared_ptr<corvane::UIActionSegmentedControl>& control) {
    std::cout << "    the period is now "
              << control
                     ->titleForSegmentAtIndex(
                         static_cast<std::size_t>(control->selectedSegmentIndex()))
                     .value_or("?")
              << "\n";
  });
  s.root->addSubview(s.period);

  s.note = corvane::ZyTextView::make({20, 170, 320, 110});
  s.note->setFont(UIFont::systemFontOfSize(16));
  s.note->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  s.note->setTextAlignment(NSTextAlignment::Center);
  s.note->setPlaceholderString("Write a note for today");
  s.note->avoidKeyboard();
  s.root->addSubview(s.note);

  s.sync = corvane::ZyLabel::make({20, 290, 320, 30});
  s.sync->setText("Not synced yet");
  s.sync->setTextAlignment(NSTextAlignment::Center);
  s.sync->setTextColor(UIColor::secondaryLabelColor());
  s.root->addSubview(s.sync);

  s.offer = corvane::CountDownTimer::make({20, 325, 320, 30});
  s.offer->setTextAlignment(NSTextAlignment::Center);
  s.offer->setFont(UIFont::boldSystemFontOfSize(15));
  s.offer->setPrefix("Offer ends in ");
  s.root->addSubview(s.offer);

  s.save = corvane::ZyButton::make({120, 370, 120, 44});
  s.save->setTitle("Save", UIControlStateNormal);
  s.save->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  s.save->setBackgroundColor(UIColor::systemBlueColor());
  s.save->layer()->setCornerRadius(10);
  // Captures `this` and reaches the views through screen_, so it must not run after the
  // walkthrough is gone. It ends editing and starts the spinner on each save, while the toast is
  // built on the first one alone.
  s.save->setHandler([this] {
    auto& screen = *screen_;
    ++screen.saves;
    screen.note->resignFirstResponder();
    screen.sync->setText("Syncing your note");
    screen.sync->setShowSpinner(true);
    std::cout << "    the save button ran its handler (" << screen.saves << " so far)\n";
    // The counter and the sync label are already updated here, so a second save still counts but
    // does not stack another toast.
    if (screen.toast) return;
    // The toast spans x 80 to 280 and y 425 to 535. That keeps it below the Save button, which
    // ends at 414, and clear of the later tap at (340, 530).
    screen.toast = corvane::ZyToastView::make({80, 425, 200, 110});
    screen.toast->setBackgroundColor(UIColor::systemBackgroundColor());
    screen.toast->layer()->setCornerRadius(12);
    screen.toast->layer()->setBorderWidth(1);
    screen.toast->layer()->setBorderColor(UIColor::separatorColor().CGColor());
    screen.toast->imageView()->setImage(savedBadge());
    screen.toast->textLabel()->setText("Saved, and shared with your team");
    screen.root->addSubview(screen.toast);
  });
  s.root->addSubview(s.save);
  window_->makeKeyAndVisible();
}

// A tap that hits nothing is reported but is not a failure by itself; the check that follows
// decides.
void ControlsWalkthrough::tap(const std::string& what, CGPoint point) {
  std::cout << "  tap " << what << " at (" << point.x << ", " << point.y << ")\n";
  if (!window_->tapAtPoint(point)) std::cout << "    nothing there\n";
}

// A failure is recorded and the run goes on, so one pass can report several. ok_ is not set back
// to true, so a later success cannot hide an earlier failure.
bool ControlsWalkthrough::check(bool condition, const std::string& what) {
  if (!condition) {
    std::cout << "  FAILED: " << what << "\n";
    ok_ = false;
  }
  return condition;
}

void ControlsWalkthrough::writePicture(const std::string& name) {
  if (outDir_.empty()) return;
  if (const auto path = writePNG(drawWindow(*window_), outDir_, name + ".png"))
    std::cout << "  picture: " << *path << "\n";
}

bool ControlsWalkthrough::run() {
  std::cout << "== Controls: a settings screen used through taps, the keyboard and the clock ==\n";
  // Set before any control is built, because the countdown's text is later compared with an exact
  // string.
  NSLocale::setCurrentLocale("en_US");
  buildScreen();
  auto& s = *screen_;
  const double start = clock_.clock().now();
  // Gives 303.5 s on the clock. The advances below of 1.5, 60 and 300 s add up to 361.5 s, so the
  // deadline has passed by the last check.
  s.offer->setDeadline(start + 5 * 60 + 3.5);
  std::cout << "  countdown at start: \"" << s.offer->text().value_or("") << "\"\n";
  writePicture("controls-before");

  tap("the reminders switch", centerOf(*s.notifications));
  check(s.notifications->isOn(), "the switch turns on");
  // The control is 320 wide from x 20, so its three segments are each about 106.7 wide. Five
  // sixths of the width is the middle of the third one, x 286.7, and y 136 is half of its height
  // of 32 below 120.
  tap("\"Month\"", {20 + 320 * 5 / 6.0, 136});
  check(s.period->selectedSegmentIndex() == 2, "the third segment is selected");

  std::cout << "  the note shows its placeholder: \"" << s.note->text() << "\"\n";
  tap("the note", centerOf(*s.note));
  // Until editing starts, text() returns the placeholder itself, so an empty text here shows that
  // it was removed and will not be mixed into what is typed.
  check(s.note->isFirstResponder() && s.note->text().empty(), "editing empties the placeholder");
  UIKeyboard::show(kKeyboardHeight);
  std::cout << "  the keyboard came up; the note's bottom inset is "
            << s.note->contentInset().bottom << "\n";
  // The full keyboard height is expected, not an overlap: the note ends at y 280, while the bottom
  // 216 points of the window start at 329.
  check(s.note->contentInset().bottom == kKeyboardHeight, "the note makes room for the keyboard");
  UIKeyboard::typeText("Call the printer shop about the invoice");
  std::cout << "  typed: \"" << s.note->text() << "\"\n";

  RunLoop::main().advanceBy(1.5);
  std::cout << "  countdown 1.5 s later: \"" << s.offer->text().value_or("") << "\"\n";

  UIKeyboard::hide();
  std::cout << "  the keyboard went away; the bottom inset is " << s.note->contentInset().bottom
            << "\n";
  tap("Save", centerOf(*s.save));
  // Comparing with exactly 1 catches a handler that ran twice as well as one that did not run.
  check(s.saves == 1 && !s.note->isFirstResponder(), "save runs its handler once");
  check(s.note->text() == "Call the printer shop about the invoice", "the typed note stays");
  check(s.sync->spinner() != nullptr, "the label shows its spinner");
  tap("outside every control", {340, 530});
  check(s.saves == 1, "a tap beside the button does nothing");

  RunLoop::main().advanceBy(60);
  std::cout << "  countdown a minute later: \"" << s.offer->text().value_or("") << "\"\n";
  writePicture("controls-after");
  RunLoop::main().advanceBy(5 * 60);
  std::cout << "  countdown five minutes later: \"" << s.offer->text().value_or("") << "\"\n";
  // The deadline passed 58 s earlier, so this also shows that the countdown stops at zero and does
  // not go negative.
  check(s.offer->text() == "Offer ends in 0:00:00", "the countdown reaches zero");
  std::cout << (ok_ ? "  every control reacted as expected\n" : "") << "\n";
  NSLocale::setCurrentLocale("");
  return ok_;
}

}  // namespace demo
