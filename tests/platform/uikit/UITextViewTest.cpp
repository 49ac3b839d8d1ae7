/*
 * Input is driven as a user would: a tap on the window makes the text view first responder, and
 * `UIKeyboard` then edits whichever view holds that role. Results are read from the view's text
 * and from the notifications it posts. Fitting heights are checked against a separate text layout,
 * and the keyboard's own frames against the screen's bounds. Observers are registered with the
 * shared default center, so they are removed before the vectors they write to go away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSValue.hpp"
#include "platform/quartz/TextLayout.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {
namespace {

TEST(UITextViewTest, ATapMakesItFirstResponderAndTheKeyboardTypesIntoIt) {
  auto window = UIWindow::make(CGRect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  auto view = UITextView::make({0, 0, 320, 200});
  window->addSubview(view);
  std::vector<std::string> posted;
  auto center = NSNotificationCenter::defaultCenter();
  std::vector<std::shared_ptr<NSObject>> tokens;
  for (const auto& name :
       {UITextViewTextDidBeginEditingNotification, UITextViewTextDidChangeNotification,
        UITextViewTextDidEndEditingNotification}) {
    // Passing `view` as the object limits the observer to notifications from this view.
    tokens.push_back(center->addObserverForName(
        name, view, nullptr,
        [&posted](const NSNotification& n) { posted.push_back(n.name.rawValue); }));
  }
  EXPECT_FALSE(UIKeyboard::typeText("lost"));  // nobody to type into

  // The point lies inside the view's 320 by 200 frame, so the window's hit test reaches it.
  window->tapAtPoint({100, 100});
  EXPECT_TRUE(view->isFirstResponder());
  EXPECT_TRUE(UIKeyboard::typeText("Hé"));
  EXPECT_TRUE(UIKeyboard::deleteBackward());  // one character, two bytes
  EXPECT_TRUE(UIKeyboard::typeText("llo"));
  EXPECT_EQ(view->text(), "Hllo");
  EXPECT_TRUE(view->resignFirstResponder());
  EXPECT_EQ(posted.front(), UITextViewTextDidBeginEditingNotification.rawValue);
  EXPECT_EQ(posted.back(), UITextViewTextDidEndEditingNotification.rawValue);
  // One begin, three changes (typing, deleting, typing) and one end. Each call to `typeText`
  // counts once, however many characters it carries.
  EXPECT_EQ(posted.size(), 5u);
  // The blocks hold a reference to `posted`, and the center outlives this test.
  for (const auto& t : tokens) center->removeObserver(t);

  view->setText(std::nullopt);  // absent text empties it
  EXPECT_EQ(view->text(), "");
}

// A character here is what a reader sees as one, not a byte or a code point. The family is five
// code points in 18 bytes and goes in one step. Flags are pairs of regional indicators, so of the
// four in "two flags" only the last two may go, leaving the first flag whole.
TEST(UITextViewTest, DeletingBackwardsRemovesOneWholeCharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::string after;
  } cases[] = {
      {"ASCII", "ok", "o"},
      {"skin-tone modifier", "ok\U0001F44D\U0001F3FD", "ok"},
      {"flag", "ok\U0001F1EB\U0001F1F7", "ok"},
      {"two flags", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"},
      {"ZWJ family", "ok\U0001F468\u200D\U0001F469\u200D\U0001F467", "ok"},
      {"combining marks", "oke\u0301\u0323", "ok"},
      {"Hangul jamo", "ok\u1100\u1161\u11A8", "ok"},
      {"CR LF", "ok\r\n", "ok"},
      {"one character", "\U0001F44D\U0001F3FD", ""},
  };
  auto window = UIWindow::make(CGRect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  auto view = UITextView::make({0, 0, 320, 200});
  window->addSubview(view);
  window->tapAtPoint({100, 100});
  // Without the first responder `deleteBackward` has no target, and the whole table would fail for
  // that one reason.
  ASSERT_TRUE(view->isFirstResponder());
  for (const auto& c : cases) {
    // Replacing the text leaves the insertion point at its end, which is where the deletion then
    // acts.
    view->setText(c.text);
    EXPECT_TRUE(UIKeyboard::deleteBackward());
    EXPECT_EQ(view->text(), c.after) << c.name;
  }
}

TEST(UITextViewTest, FittingHeightIsTheWrappedTextPlusTheContainerInsets) {
  auto view = UITextView::make({0, 0, 200, 100});
  view->setFont(UIFont::systemFontOfSize(17));
  TextFont font = UIFont::systemFontOfSize(17).textFont();
  // Empty text still takes one line's height; the 16 is the top and bottom insets together.
  EXPECT_DOUBLE_EQ(view->sizeThatFits({200, 100}).height, TextLayout::lineHeight(font) + 16);

  std::string text = "A few words that wrap onto several lines in a narrow view";
  view->setText(text);
  TextLayoutOptions options;
  // The text wraps at 190, not 200: 10 points of the width are kept free at the sides.
  options.widthLimit = 200 - 10;
  CGSize fits = view->sizeThatFits({200, 100});
  // The width comes back as proposed, even if the longest wrapped line is shorter.
  EXPECT_EQ(fits.width, 200);
  EXPECT_DOUBLE_EQ(fits.height, TextLayout(text, font, options).size().height + 16);
  // Guards the test itself: text that fitted on one line would prove nothing about wrapping.
  EXPECT_GT(fits.height, 2 * TextLayout::lineHeight(font));
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentSize(), fits);
}

TEST(UIKeyboardTest, ShowAndHidePostTheFramesAsValues) {
  std::vector<std::pair<std::string, CGRect>> seen;
  auto center = NSNotificationCenter::defaultCenter();
  auto token =
      center->addObserverForName(std::nullopt, nullptr, nullptr, [&seen](const NSNotification& n) {
        // With no name given, the observer hears every notification. `rfind` from position 0 is a
        // prefix test, which keeps the "Did" ones and drops the "Will" ones.
        if (n.name.rawValue.rfind("UIKeyboardDid", 0) != 0 || !n.userInfo) return;
        auto value = NSValue::fromAny(n.userInfo->at(UIKeyboardFrameEndUserInfoKey));
        // A missing value is recorded as a zero rectangle, so it shows as a mismatch below rather
        // than as a null dereference.
        seen.emplace_back(n.name.rawValue, value ? value->CGRectValue() : CGRectZero);
      });
  CGRect screen = UIScreen::mainScreen()->bounds();
  UIKeyboard::hide();  // not shown: nothing
  UIKeyboard::show(336);
  UIKeyboard::show(336);  // unchanged: nothing
  EXPECT_TRUE(UIKeyboard::isVisible());
  UIKeyboard::hide();
  center->removeObserver(token);
  CGRect shown{0, screen.size.height - 336, screen.size.width, 336};
  // Hiding keeps the size and moves the frame just below the screen. On a screen 480 high, y goes
  // from 144 to 480.
  CGRect gone{0, screen.size.height, screen.size.width, 336};
  // The order counts as well: the frame change comes before the show or the hide.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, CGRect>>{
                      {"UIKeyboardDidChangeFrameNotification", shown},
                      {"UIKeyboardDidShowNotification", shown},
                      {"UIKeyboardDidChangeFrameNotification", gone},
                      {"UIKeyboardDidHideNotification", gone}}));
}

}  // namespace
}  // namespace platform
