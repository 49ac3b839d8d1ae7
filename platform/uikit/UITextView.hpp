#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSNotification.hpp"
#include "platform/uikit/NSText.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIGeometry.hpp"
#include "platform/uikit/UIScrollView.hpp"

namespace platform {

class UITextContainer;

inline const NSNotificationName UITextViewTextDidBeginEditingNotification{
    "UITextViewTextDidBeginEditingNotification"};
inline const NSNotificationName UITextViewTextDidChangeNotification{
    "UITextViewTextDidChangeNotification"};
inline const NSNotificationName UITextViewTextDidEndEditingNotification{
    "UITextViewTextDidEndEditingNotification"};

// Text input the keyboard can type into (the platform's key-input protocol).
class UIKeyInput {
 public:
  virtual ~UIKeyInput() = default;
  virtual bool hasText() const = 0;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
};

// A scrolling, multi-line, editable text.
//
// The text is laid out by the text layer (wrapped by words at the width inside
// textContainerInset, less 5 points of line-fragment padding on each side) and drawn from the top
// of the content, in textColor (the label colour when unset) and font (the 12-point system font
// when unset). Editing: the view can become first responder (tapping it does that too); while it
// is first responder the keyboard types into it (UIKeyInput, at the end of the text) and it posts
// the text view notifications with itself as object. contentSize follows the text at each layout.
// Main thread only.
class UITextView : public UIScrollView, public UIKeyInput {
 public:
  // The platform's initWithFrame:textContainer: (null: a container of the view's own).
  static std::shared_ptr<UITextView> make(
      const CGRect& frame = CGRectZero,
      const std::shared_ptr<UITextContainer>& container = nullptr);
  explicit UITextView(const CGRect& frame = CGRectZero);

  // The text; never absent (setting an absent text empties it, as on the platform).
  const std::string& text() const { return text_; }
  void setText(const std::optional<std::string>& text);
  const std::optional<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::optional<UIColor> color);
  const std::optional<UIFont>& font() const { return font_; }
  void setFont(std::optional<UIFont> font);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  // Margins between the view's content area and its text; (8, 0, 8, 0) by default.
  const UIEdgeInsets& textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(const UIEdgeInsets& insets);
  // Space at each end of every line, inside the container (5 points).
  double lineFragmentPadding() const { return lineFragmentPadding_; }
  void setLineFragmentPadding(double padding);

  // The size that shows the whole text at the proposal's width: that width and the text's height
  // with the container insets (one line of the font when empty).
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void drawRect(const CGRect& rect) override;

  bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

  // UIKeyInput.
  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  // Removes the last character: a grapheme cluster (a flag, an emoji with its modifiers or joined
  // parts, a letter with its combining marks), not a code point.
  void deleteBackward() override;

 private:
  UIFont effectiveFont() const;
  void textDidChange();

  std::string text_;
  std::optional<UIColor> textColor_;
  std::optional<UIFont> font_;
  NSTextAlignment alignment_ = NSTextAlignment::Natural;
  UIEdgeInsets textContainerInset_{8, 0, 8, 0};
  double lineFragmentPadding_ = 5;
  bool editable_ = true;
  bool selectable_ = true;
  bool editing_ = false;
};

// The region a text view lays its text out in (the platform's text container). Only its
// existence matters here: the view's own insets and padding describe the region.
class UITextContainer : public NSObject {
 public:
  static std::shared_ptr<UITextContainer> make(CGSize size = CGSizeZero) {
    auto container = std::shared_ptr<UITextContainer>(new UITextContainer());
    container->size_ = size;
    return container;
  }
  CGSize size() const { return size_; }

 private:
  UITextContainer() = default;
  CGSize size_;
};

}  // namespace platform
