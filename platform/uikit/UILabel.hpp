#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NSText.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// A view that shows a read-only text: one line by default, or several (numberOfLines, 0 for no
// limit), wrapped and cut by lineBreakMode, aligned by textAlignment. Sizes are the real sizes of
// the text laid out in the font by the text layer (pango on the pinned fonts), so a string
// measures the same in a label, a text view and a SwiftUI text.
//
// Drawing follows the platform: drawRect draws drawTextInRect(bounds); drawTextInRect lays the
// text into textRectForBounds(rect, numberOfLines) and centres that block vertically in `rect`.
// Subclasses override drawTextInRect and textRectForBounds to inset or move the text, and
// sizeThatFits / intrinsicContentSize to report what they add.
//
// Under Auto Layout a multi-line label's natural height depends on its width: it wraps at
// preferredMaxLayoutWidth when that is above 0, otherwise at the width layout gives it (a label
// without either reports its unwrapped size). Labels take no touches by default. Main thread only.
class UILabel : public UIView {
 public:
  static std::shared_ptr<UILabel> make(const CGRect& frame = CGRectZero);
  explicit UILabel(const CGRect& frame = CGRectZero);

  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text);
  const UIFont& font() const { return font_; }
  // The platform's default is the system font at 17 points.
  void setFont(const UIFont& font);
  const UIColor& textColor() const { return textColor_; }
  void setTextColor(const UIColor& color);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode);
  // Most lines shown; 0 means no limit. Negative values count as 0.
  long numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(long lines);
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width);
  bool isEnabled() const { return enabled_; }
  // A disabled label draws its text dimmed.
  void setEnabled(bool enabled);
  // Drawn in highlightedTextColor when set and the label is highlighted.
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  const std::optional<UIColor>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<UIColor> color);

  // The rectangle the text takes when laid out in `bounds` with at most `numberOfLines` lines (0:
  // no limit): at bounds' origin, as wide and high as the laid-out text (never wider than bounds,
  // never higher when bounds' height is positive). An empty text gives a zero size.
  virtual CGRect textRectForBounds(const CGRect& bounds, long numberOfLines) const;
  // Draws the text laid out into textRectForBounds(rect, numberOfLines), centred vertically in
  // `rect`, in the current context.
  virtual void drawTextInRect(const CGRect& rect);

  // The text's size for a proposal: wrapped at size.width when that is positive (and the label
  // has more than one line), otherwise unwrapped; the proposed height does not limit it.
  CGSize sizeThatFits(CGSize size) const override;
  // The text's size unwrapped, or wrapped at preferredMaxLayoutWidth (or the width layout gave)
  // for a multi-line label.
  CGSize intrinsicContentSize() const override;
  // Under Auto Layout: a multi-line label without preferredMaxLayoutWidth wraps at the width
  // layout gives it.
  CGSize intrinsicContentSizeForWidth(double width) const override;
  void drawRect(const CGRect& rect) override;

  // The natural size of the text laid out at `width` (0 or less: no wrapping) with at most
  // `lines` lines, using this label's font and modes. What textRectForBounds and sizeThatFits
  // build on; exposed for subclasses and hosts that measure.
  CGSize measureText(double width, long lines) const;

 private:
  // The alignment the text is laid out with: natural follows the label's layout direction (the
  // leading side), the others are the sides they name.
  NSTextAlignment effectiveAlignment() const;

  std::optional<std::string> text_;
  UIFont font_;
  UIColor textColor_;
  std::optional<UIColor> highlightedTextColor_;
  NSTextAlignment alignment_ = NSTextAlignment::Natural;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
  long numberOfLines_ = 1;
  double preferredMaxLayoutWidth_ = 0;
  bool enabled_ = true;
  bool highlighted_ = false;
};

}  // namespace platform
