/*
 * Shows a placeholder as ordinary text and keeps the content clear of the keyboard. Focus changes,
 * layout passes and placeholder changes all lead to togglePlaceholderVisibility, which works out
 * the state afresh from the text and the focus, so it can run any number of times. Keyboard
 * notifications take a separate path through keyboardVisible_ to one animated inset update, and
 * the observer tokens kept here end that path in the destructor.
 */
#include "Corvane/controls/ZyTextView.hpp"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSScanner.hpp"
#include "platform/foundation/NSValue.hpp"
#include "platform/foundation/UTF8.hpp"
#include "platform/uikit/UIKeyboard.hpp"

namespace corvane {

using platform::UIEdgeInsets;

namespace {

constexpr double kKeyboardAnimationDuration = 0.3;

// Whether nothing is left of `text` once white space and newlines are trimmed from both ends.
bool isBlank(const std::string& text) {
  static const auto whitespace = platform::NSScanner::whitespaceAndNewlineCharacterSet();
  const std::u32string scalars = platform::utf8::decode(text);
  return std::all_of(scalars.begin(), scalars.end(), whitespace);
}

}  // namespace

std::shared_ptr<ZyTextView> ZyTextView::make(const platform::CGRect& frame,
                                             const std::shared_ptr<platform::UITextContainer>&) {
  return create<ZyTextView>(frame);
}

std::shared_ptr<ZyTextView> ZyTextView::makeWithCoder(platform::NSCoder&) {
  return create<ZyTextView>(platform::CGRectZero);
}

ZyTextView::ZyTextView(const platform::CGRect& frame)
    : platform::UITextView(frame),
      normalTextColor_(platform::UIColor::labelColor()),
      placeholderTextColor_(platform::UIColor::lightGrayColor()) {}

ZyTextView::~ZyTextView() {
  // The centre keeps a block registered until its token is removed, so without this loop each view
  // that followed the keyboard would leave its blocks behind.
  auto center = platform::NSNotificationCenter::defaultCenter();
  for (const auto& token : observers_) center->removeObserver(token);
}

void ZyTextView::setPlaceholderString(std::optional<std::string> placeholder) {
  // Stored first, because the toggle compares the text with the new value.
  placeholderString_ = std::move(placeholder);
  togglePlaceholderVisibility();
}

void ZyTextView::togglePlaceholderVisibility() {
  // The platform's text is never absent here, so it is blank exactly when its trimmed form is
  // empty, and it shows the placeholder exactly when it equals a present placeholder.
  const bool blank = isBlank(text());
  const bool showingPlaceholder = placeholderString_ && text() == *placeholderString_;
  // While editing, only the placeholder is cleared; text the user typed, blank or not, stays as it
  // is, and the return skips the centring below.
  if (isFirstResponder()) {
    if (showingPlaceholder) {
      setText(std::string());
      setTextColor(normalTextColor_);
    }
    setTextContainerInset(platform::UIEdgeInsetsZero);
    return;
  }
  // A placeholder with visible characters is not blank, so later passes leave it alone and only
  // work out the centring again.
  if (blank) {
    setText(placeholderString_);
    setTextColor(placeholderTextColor_);
  }
  // The inset is cleared before measuring because the fitting height includes it. In a view 100
  // high with content 40 high, top is 30; measured with that 30 still in place, the height would
  // be 70 and the next pass would give 15, so the text would jump between layouts.
  setTextContainerInset(platform::UIEdgeInsetsZero);
  const double fitting = sizeThatFits(bounds().size).height;
  const double top = (bounds().size.height - fitting) * 0.5;
  // Content as high as the view or higher gives zero or less and keeps the zero inset, so it
  // starts at the top and scrolls.
  if (top > 0) setTextContainerInset({top, 0, 0, 0});
}

bool ZyTextView::becomeFirstResponder() {
  // The base call comes first because the toggle reads isFirstResponder, which must already show
  // the new state. The toggle runs even when the change was refused, and then simply confirms the
  // old state.
  const bool result = platform::UITextView::becomeFirstResponder();
  togglePlaceholderVisibility();
  return result;
}

bool ZyTextView::resignFirstResponder() {
  const bool result = platform::UITextView::resignFirstResponder();
  togglePlaceholderVisibility();
  return result;
}

void ZyTextView::layoutSubviews() {
  platform::UITextView::layoutSubviews();
  togglePlaceholderVisibility();
}

void ZyTextView::avoidKeyboard() {
  auto center = platform::NSNotificationCenter::defaultCenter();
  // A strong capture would let the notification centre keep the view alive through the block, so
  // the destructor that removes the observers would never run.
  std::weak_ptr<ZyTextView> weak = sharedAs<ZyTextView>();
  observers_.push_back(center->addObserverForName(platform::UIKeyboardDidShowNotification, nullptr,
                                                  nullptr,
                                                  [weak](const platform::NSNotification& n) {
                                                    if (auto self = weak.lock())
                                                      self->keyboardDidShow(n);
                                                  }));
  observers_.push_back(center->addObserverForName(platform::UIKeyboardDidHideNotification, nullptr,
                                                  nullptr,
                                                  [weak](const platform::NSNotification& n) {
                                                    if (auto self = weak.lock())
                                                      self->keyboardDidHide(n);
                                                  }));
}

void ZyTextView::keyboardDidShow(const platform::NSNotification& notification) {
  if (!notification.userInfo) return;
  auto entry = notification.userInfo->find(platform::UIKeyboardFrameEndUserInfoKey);
  if (entry == notification.userInfo->end()) return;
  auto value = platform::NSValue::fromAny(entry->second);
  if (!value) return;
  // The flag changes only after the frame has been found, so a notification without one leaves the
  // state open for the next. It also makes a second registration harmless, since the repeated call
  // stops here.
  if (keyboardVisible_) return;
  const double height = value->CGRectValue().size.height;
  keyboardVisible_ = true;
  updateTextViewSizeForKeyboardHeight(height);
}

void ZyTextView::keyboardDidHide(const platform::NSNotification&) {
  if (!keyboardVisible_) return;
  keyboardVisible_ = false;
  updateTextViewSizeForKeyboardHeight(0);
}

void ZyTextView::updateTextViewSizeForKeyboardHeight(double keyboardHeight) {
  auto self = sharedAs<ZyTextView>();
  platform::UIView::animateWithDuration(kKeyboardAnimationDuration, [self, keyboardHeight] {
    // The current insets are read, changed at the bottom and written back, so the other three
    // edges keep their values.
    UIEdgeInsets content = self->contentInset();
    content.bottom = keyboardHeight;
    self->setContentInset(content);
    UIEdgeInsets indicators = self->verticalScrollIndicatorInsets();
    indicators.bottom = keyboardHeight;
    self->setVerticalScrollIndicatorInsets(indicators);
  });
}

}  // namespace corvane
