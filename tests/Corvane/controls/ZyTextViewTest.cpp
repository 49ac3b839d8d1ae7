/*
 * Checks a text view that shows a placeholder as ordinary text, centres its content vertically
 * outside editing, and makes room for the keyboard. Editing is started by a tap or by becoming
 * first responder, and text arrives through the simulated keyboard; ending the editing decides
 * whether the placeholder returns. The keyboard part works through notifications, which the tests
 * trigger with the keyboard itself or post by hand after avoidKeyboard() has registered the view.
 */
#include <gtest/gtest.h>

#include "Corvane/controls/ZyTextView.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSValue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

class ZyTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = UIWindow::make(CGRect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    view = ZyTextView::make({0, 0, 300, 200});
    view->setFont(UIFont::systemFontOfSize(17));
    window->addSubview(view);
  }
  // The keyboard is shared by the tests, so one left showing would carry over into the next.
  void TearDown() override {
    view->resignFirstResponder();
    UIKeyboard::hide();
  }
  // The top inset that centres the current content vertically.
  double centringInset() {
    auto probe = UITextView::make(view->bounds());
    probe->setFont(view->font());
    probe->setText(view->text());
    probe->setTextContainerInset(UIEdgeInsetsZero);
    return (view->bounds().size.height - probe->sizeThatFits(view->bounds().size).height) / 2;
  }
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<ZyTextView> view;
};

TEST_F(ZyTextViewTest, ThePlaceholderShowsCentredOutsideEditingAndGoesWhenEditingBegins) {
  EXPECT_EQ(view->normalTextColor(), UIColor::labelColor());
  EXPECT_EQ(view->placeholderTextColor(), UIColor::lightGrayColor());
  view->setPlaceholderString("Write something");
  EXPECT_EQ(view->text(), "Write something");
  EXPECT_EQ(view->textColor(), UIColor::lightGrayColor());
  // Makes sure that the comparison below is not met by an inset that is simply zero.
  EXPECT_GT(centringInset(), 0);
  EXPECT_DOUBLE_EQ(view->textContainerInset().top, centringInset());
  EXPECT_EQ(view->textContainerInset().bottom, 0);

  // The middle of the view, which fills {0, 0, 300, 200}. Starting to edit must undo all three
  // parts of the placeholder state: the text, its colour and the centring inset.
  window->tapAtPoint({150, 100});  // the user starts editing
  EXPECT_TRUE(view->isFirstResponder());
  EXPECT_EQ(view->text(), "");
  EXPECT_EQ(view->textColor(), UIColor::labelColor());
  EXPECT_EQ(view->textContainerInset(), UIEdgeInsetsZero);

  UIKeyboard::typeText(" \n  ");  // only blanks: the placeholder comes back at the end
  view->resignFirstResponder();
  EXPECT_EQ(view->text(), "Write something");
  EXPECT_EQ(view->textColor(), UIColor::lightGrayColor());
}

TEST_F(ZyTextViewTest, RealTextStaysCentredAndTextEqualToThePlaceholderIsEmptiedOnEditing) {
  view->setPlaceholderString("Note");
  view->becomeFirstResponder();
  UIKeyboard::typeText("Buy milk");
  view->resignFirstResponder();
  EXPECT_EQ(view->text(), "Buy milk");
  // The colour and the text belong to the user now, but the centring applies to real text as well
  // once editing ends.
  EXPECT_DOUBLE_EQ(view->textContainerInset().top, centringInset());

  view->setText("Note");  // typed text that reads like the placeholder
  view->becomeFirstResponder();
  EXPECT_EQ(view->text(), "");
}

TEST_F(ZyTextViewTest, WithoutPlaceholderBlankTextIsClearedAndTallTextGetsNoInset) {
  view->setText("   ");
  view->setNeedsLayout();
  view->layoutIfNeeded();  // the decision runs at each layout pass
  EXPECT_EQ(view->text(), "");
  EXPECT_EQ(view->textColor(), UIColor::lightGrayColor());

  // Thirty lines at 17 points are far taller than the 200-point view. Half the leftover space
  // would be negative here and push the text up out of sight, so the inset has to stop at zero.
  std::string tall;
  for (int i = 0; i < 30; ++i) tall += "line\n";
  view->setText(tall);
  // Called directly, this runs the same decision as a layout pass without waiting for one.
  view->togglePlaceholderVisibility();
  EXPECT_EQ(view->textContainerInset(), UIEdgeInsetsZero);
}

TEST_F(ZyTextViewTest, TheKeyboardInsetFollowsDidShowAndDidHideOnce) {
  ScopedManualClock clock;
  view->avoidKeyboard();
  view->avoidKeyboard();  // registered twice: the guard keeps every change single
  UIKeyboard::hide();     // did-hide without did-show: nothing
  EXPECT_EQ(view->contentInset().bottom, 0);

  UIKeyboard::show(336);
  EXPECT_EQ(view->contentInset().bottom, 336);
  EXPECT_EQ(view->verticalScrollIndicatorInsets().bottom, 336);
  // The inset is already on, so the new height of 400 is not taken over and 336 stays. Hiding then
  // clears both the content inset and the scroll indicator inset in one step.
  UIKeyboard::show(400);  // a second did-show while the inset is on
  EXPECT_EQ(view->contentInset().bottom, 336);
  UIKeyboard::hide();
  EXPECT_EQ(view->contentInset(), UIEdgeInsetsZero);
  EXPECT_EQ(view->verticalScrollIndicatorInsets(), UIEdgeInsetsZero);
  RunLoop::main().advanceBy(0.3);
}

TEST_F(ZyTextViewTest, DidShowWithoutAFrameValueIsIgnored) {
  view->avoidKeyboard();
  auto center = NSNotificationCenter::defaultCenter();
  // The first notification has no user info, the second has a plain number in place of a
  // rectangle. Neither may mark the inset as being on, or the valid notification after them would
  // be ignored.
  center->postNotificationName(UIKeyboardDidShowNotification);
  center->postNotificationName(UIKeyboardDidShowNotification, nullptr,
                               NSNotification::UserInfo{{UIKeyboardFrameEndUserInfoKey, 336.0}});
  EXPECT_EQ(view->contentInset().bottom, 0);
  // A value posted by a host as an NSValue works like the keyboard's own.
  center->postNotificationName(
      UIKeyboardDidShowNotification, nullptr,
      NSNotification::UserInfo{
          {UIKeyboardFrameEndUserInfoKey, NSValue::valueWithCGRect(CGRect{0, 400, 320, 216})}});
  // The inset is the height of the posted rectangle, 216, not its position.
  EXPECT_EQ(view->contentInset().bottom, 216);
  center->postNotificationName(UIKeyboardDidHideNotification);
  EXPECT_EQ(view->contentInset().bottom, 0);
}

TEST_F(ZyTextViewTest, AViewThatIsGoneNoLongerListens) {
  auto center = NSNotificationCenter::defaultCenter();
  // Compared as a difference, since other observers may already be registered.
  std::size_t before = center->observerCount();
  {
    auto other = ZyTextView::make({0, 0, 100, 100});
    other->avoidKeyboard();
    // One observer for did-show and one for did-hide. Both must go when the view is destroyed at
    // the end of this scope.
    EXPECT_EQ(center->observerCount(), before + 2);
  }
  EXPECT_EQ(center->observerCount(), before);
  UIKeyboard::show(336);  // nothing left to call
}

TEST_F(ZyTextViewTest, SnapshotsOfThePlaceholderAndOfEditing) {
  // The lower frame changes the space left over, so the render's layout pass has to centre the
  // placeholder in 120 points.
  view->setFrame({0, 0, 300, 120});
  view->setTextAlignment(NSTextAlignment::Center);
  view->setPlaceholderString("Tell us what you think");
  EXPECT_SNAPSHOT(render(*view), "textview_placeholder");
  view->becomeFirstResponder();
  UIKeyboard::typeText("Great app, but I miss a dark theme for the editor.");
  EXPECT_SNAPSHOT(render(*view), "textview_editing");
}

}  // namespace
}  // namespace corvane
