#include "platform/uikit/UITextView.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/TextLayout.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

namespace {

constexpr double kDefaultFontSize = 12;

// The start of the last code point of `text` (its lead byte).
std::size_t lastScalarStart(const std::string& text) {
  std::size_t i = text.size();
  while (i > 0) {
    --i;
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) break;
  }
  return i;
}

// The start of the last character of `text`, a grapheme cluster as ICU's break iterator finds it
// (a flag, an emoji with its modifier or joined sequence, a letter with its combining marks);
// the last code point should ICU fail, or for a text beyond the iterator's 32-bit offsets.
std::size_t lastCharacterStart(const std::string& text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return lastScalarStart(text);
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  if (U_SUCCESS(status)) ubrk_setUText(breaks, utext, &status);
  // Offsets on a UTF-8 text are byte offsets.
  int32_t start =
      U_SUCCESS(status) ? ubrk_preceding(breaks, static_cast<int32_t>(text.size())) : UBRK_DONE;
  ubrk_close(breaks);
  utext_close(utext);
  if (start == UBRK_DONE || start < 0) return lastScalarStart(text);
  return static_cast<std::size_t>(start);
}

}  // namespace

std::shared_ptr<UITextView> UITextView::make(const CGRect& frame,
                                             const std::shared_ptr<UITextContainer>&) {
  return create<UITextView>(frame);
}

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) {}

void UITextView::setText(const std::optional<std::string>& text) {
  std::string next = text.value_or("");
  // Equal text costs no new layout or drawing; absent and empty text compare equal here.
  if (next == text_) return;
  text_ = std::move(next);
  setNeedsLayout();
  setNeedsDisplay();
}

void UITextView::setTextColor(std::optional<UIColor> color) {
  textColor_ = std::move(color);
  setNeedsDisplay();
}

void UITextView::setFont(std::optional<UIFont> font) {
  font_ = std::move(font);
  setNeedsLayout();
  setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void UITextView::setEditable(bool editable) {
  editable_ = editable;
  // Giving up first responder here also ends the editing session, so the end notification is
  // posted.
  if (!editable && isFirstResponder()) resignFirstResponder();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& insets) {
  if (insets == textContainerInset_) return;
  textContainerInset_ = insets;
  // The content grows with the inset at once; nothing else is laid out again.
  CGSize b = bounds().size;
  // sizeThatFits reads textContainerInset_, so the new insets must be stored before this call.
  setContentSize({b.width, sizeThatFits(b).height});
  setNeedsDisplay();
}

void UITextView::setLineFragmentPadding(double padding) {
  // Negative, infinite and NaN paddings all become 0, which keeps the line width computed from it
  // finite for a finite view width.
  lineFragmentPadding_ = std::isfinite(padding) && padding > 0 ? padding : 0;
  setNeedsLayout();
}

UIFont UITextView::effectiveFont() const {
  // The fallback is chosen at each call and not stored, so font() stays absent until one is set.
  return font_ ? *font_ : UIFont::systemFontOfSize(kDefaultFontSize);
}

CGSize UITextView::sizeThatFits(CGSize size) const {
  const auto& inset = textContainerInset_;
  // With the default insets and padding, a width of 320 leaves 320 - 0 - 0 - 2 * 5 = 310 for the
  // lines.
  double lineWidth = size.width - inset.left - inset.right - 2 * lineFragmentPadding_;
  TextFont font = effectiveFont().textFont();
  // Empty text keeps this one line, so with the default insets its height is the line height plus
  // 16.
  double textHeight = TextLayout::lineHeight(font);
  if (!text_.empty()) {
    TextLayoutOptions options;
    options.widthLimit = std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 0;
    options.lineBreakMode = TextLineBreakMode::wordWrap;
    textHeight = TextLayout(text_, font, options).size().height;
    // A final line feed opens an empty last line, as the caret would show.
    if (text_.back() == '\n') textHeight += TextLayout::lineHeight(font);
  }
  return {size.width, textHeight + inset.top + inset.bottom};
}

void UITextView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  CGSize b = bounds().size;
  setContentSize({b.width, sizeThatFits(b).height});
}

void UITextView::drawRect(const CGRect&) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context || text_.empty()) return;
  const auto& inset = textContainerInset_;
  CGRect b = bounds();
  double lineWidth = b.size.width - inset.left - inset.right - 2 * lineFragmentPadding_;
  // Unlike measuring, which passes a limit of 0 in this case, drawing stops when no width is left.
  if (lineWidth <= 0) return;
  TextLayoutOptions options;
  options.widthLimit = lineWidth;
  options.lineBreakMode = TextLineBreakMode::wordWrap;
  options.alignment = textAlignmentFor(alignment_);
  TextLayout layout(text_, effectiveFont().textFont(), options);
  UIColor color = textColor_.value_or(UIColor::labelColor());
  // A colour that yields no RGB components is drawn fully transparent.
  auto rgba = color.getRed().value_or(UIColor::RGBA{0, 0, 0, 0});
  // Content coordinates: the bounds origin is the scroll offset.
  layout.draw(*context, {inset.left + lineFragmentPadding_, inset.top},
              {rgba.red, rgba.green, rgba.blue, rgba.alpha});
}

bool UITextView::becomeFirstResponder() {
  bool became = UIScrollView::becomeFirstResponder();
  // The flag keeps a repeated call on a view already being edited from posting a second begin
  // notification.
  if (became && !editing_) {
    editing_ = true;
    NSNotificationCenter::defaultCenter()->postNotificationName(
        UITextViewTextDidBeginEditingNotification, shared_from_this());
  }
  return became;
}

bool UITextView::resignFirstResponder() {
  bool resigned = UIScrollView::resignFirstResponder();
  if (resigned && editing_) {
    editing_ = false;
    NSNotificationCenter::defaultCenter()->postNotificationName(
        UITextViewTextDidEndEditingNotification, shared_from_this());
  }
  return resigned;
}

void UITextView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // A tap puts the caret into an editable text view.
  if (editable_ && !isFirstResponder()) {
    // The tap is used up here even if first responder status is refused; the scroll view doesn't
    // see its end.
    becomeFirstResponder();
    return;
  }
  UIScrollView::touchesEnded(touches, event);
}

void UITextView::insertText(const std::string& text) {
  if (!editable_ || text.empty()) return;
  text_ += text;
  textDidChange();
}

void UITextView::deleteBackward() {
  if (!editable_ || text_.empty()) return;
  // Erases from the lead byte to the end, so a multi-byte character goes whole and the text stays
  // valid UTF-8.
  text_.erase(lastCharacterStart(text_));
  textDidChange();
}

void UITextView::textDidChange() {
  setNeedsLayout();
  setNeedsDisplay();
  NSNotificationCenter::defaultCenter()->postNotificationName(UITextViewTextDidChangeNotification,
                                                              shared_from_this());
}

}  // namespace platform
