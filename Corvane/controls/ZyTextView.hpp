#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSCoder.hpp"
#include "platform/foundation/NSNotification.hpp"
#include "platform/uikit/UITextView.hpp"

namespace corvane {

// A text view with a placeholder and keyboard avoidance.
//
// Placeholder: the placeholder is the view's own text in placeholderTextColor. The view decides
// from its text alone: outside editing, blank text (only white space and newlines) is replaced by
// the placeholder and the content is centred vertically (a top container inset of half the free
// height); when editing begins over the placeholder the text is emptied and takes
// normalTextColor, and the content starts at the top. The decision runs at each layout pass, at
// each change of first responder and at each assignment of placeholderString.
//
// Keyboard: after avoidKeyboard(), a did-show notification adds the keyboard's height (the height
// of its end frame as delivered) as the bottom content and scroll-indicator inset, and did-hide
// takes it away, both in a 0.3-second animation; a second did-show while the inset is on, or a
// did-hide while it is off, changes nothing. The registrations last as long as the view and are
// removed when it goes.
class ZyTextView : public platform::UITextView {
 public:
  static std::shared_ptr<ZyTextView> make(
      const platform::CGRect& frame = platform::CGRectZero,
      const std::shared_ptr<platform::UITextContainer>& container = nullptr);
  static std::shared_ptr<ZyTextView> makeWithCoder(platform::NSCoder& coder);

  explicit ZyTextView(const platform::CGRect& frame = platform::CGRectZero);
  ~ZyTextView() override;

  const platform::UIColor& normalTextColor() const { return normalTextColor_; }
  void setNormalTextColor(const platform::UIColor& color) { normalTextColor_ = color; }
  const platform::UIColor& placeholderTextColor() const { return placeholderTextColor_; }
  void setPlaceholderTextColor(const platform::UIColor& color) { placeholderTextColor_ = color; }
  const std::optional<std::string>& placeholderString() const { return placeholderString_; }
  void setPlaceholderString(std::optional<std::string> placeholder);

  // Follows the keyboard from now on (each call registers once more).
  void avoidKeyboard();
  // Puts in or takes away the placeholder and sets the container inset.
  void togglePlaceholderVisibility();

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void layoutSubviews() override;

 private:
  void keyboardDidShow(const platform::NSNotification& notification);
  void keyboardDidHide(const platform::NSNotification& notification);
  void updateTextViewSizeForKeyboardHeight(double keyboardHeight);

  platform::UIColor normalTextColor_;
  platform::UIColor placeholderTextColor_;
  std::optional<std::string> placeholderString_;
  bool keyboardVisible_ = false;
  std::vector<std::shared_ptr<platform::NSObject>> observers_;
};

}  // namespace corvane
