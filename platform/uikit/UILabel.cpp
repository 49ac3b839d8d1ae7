/*
 * Measures and draws a view's text through one path: layoutFor turns the font, modes, width and
 * line limit into a TextLayout, and both the size queries and the drawing build on it. A width of
 * 0 stands for no wrapping, and a line count of 0 for no limit. Setters store a value, then
 * request a redraw, a new intrinsic size or both, depending on what the value affects. Layouts are
 * rebuilt per call, so there is no cached one to go stale.
 */
#include "platform/uikit/UILabel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/TextLayout.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

namespace {

// A colour that yields no RGB components falls back to fully transparent black, so its text does
// not show.
TextColor toTextColor(const UIColor& color, double alphaFactor) {
  auto rgba = color.getRed().value_or(UIColor::RGBA{0, 0, 0, 0});
  return {rgba.red, rgba.green, rgba.blue, rgba.alpha * alphaFactor};
}

int lineLimit(long lines) {
  // The cap of 1 << 20 (1048576) is applied before the cast, so a huge long cannot overflow int.
  return lines <= 0 ? 0 : static_cast<int>(std::min<long>(lines, 1 << 20));
}

}  // namespace

std::shared_ptr<UILabel> UILabel::make(const CGRect& frame) { return create<UILabel>(frame); }

UILabel::UILabel(const CGRect& frame)
    : UIView(frame), font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::labelColor()) {
  setUserInteractionEnabled(false);
}

void UILabel::setText(std::optional<std::string> text) {
  text_ = std::move(text);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UILabel::setFont(const UIFont& font) {
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UILabel::setTextColor(const UIColor& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
  lineBreakMode_ = mode;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UILabel::setNumberOfLines(long lines) {
  numberOfLines_ = std::max(0L, lines);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UILabel::setPreferredMaxLayoutWidth(double width) {
  // NaN, infinite, zero and negative widths become 0, which intrinsicContentSize reads as no
  // preferred width.
  preferredMaxLayoutWidth_ = std::isfinite(width) && width > 0 ? width : 0;
  invalidateIntrinsicContentSize();
}

void UILabel::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(std::optional<UIColor> color) {
  highlightedTextColor_ = std::move(color);
  setNeedsDisplay();
}

namespace {

TextLayout layoutFor(const std::string& text, const UIFont& font, NSLineBreakMode mode,
                     NSTextAlignment alignment, double width, long lines) {
  TextLayoutOptions options;
  options.widthLimit = std::isfinite(width) && width > 0 ? width : 0;
  options.maximumLines = lineLimit(lines);
  options.lineBreakMode = textLineBreakModeFor(mode);
  options.alignment = textAlignmentFor(alignment);
  return TextLayout(text, font.textFont(), options);
}

}  // namespace

// Used for drawing; measureText passes the stored alignment instead.
NSTextAlignment UILabel::effectiveAlignment() const {
  if (alignment_ == NSTextAlignment::Natural &&
      effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::RightToLeft)
    return NSTextAlignment::Right;
  return alignment_;
}

CGSize UILabel::measureText(double width, long lines) const {
  if (!text_ || text_->empty()) return CGSizeZero;
  return layoutFor(*text_, font_, lineBreakMode_, alignment_, width, lines).size();
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, long numberOfLines) const {
  CGRect b = CGRectStandardize(bounds);
  CGSize size = measureText(b.size.width, numberOfLines);
  // A negative bounds width was made positive above. With zero width the text is measured
  // unwrapped, then the width is cut to 0.
  double width = std::min(size.width, std::max(0.0, b.size.width));
  // A zero bounds height means unlimited: text 40 high gives 40 in bounds of height 0, but 30 in
  // bounds of height 30.
  double height = b.size.height > 0 ? std::min(size.height, b.size.height) : size.height;
  return {b.origin, {width, height}};
}

void UILabel::drawTextInRect(const CGRect& rect) {
  CGContext* context = UIGraphicsGetCurrentContext();
  CGRect r = CGRectStandardize(rect);
  // The block the text takes, centred vertically in the rectangle.
  CGRect block = textRectForBounds(r, numberOfLines_);
  if (!context || !text_ || text_->empty() || r.size.width <= 0 || r.size.height <= 0) return;
  // As many lines as the rectangle has room for (at least one), within numberOfLines.
  long lines = numberOfLines_;
  auto layout = layoutFor(*text_, font_, lineBreakMode_, effectiveAlignment(), r.size.width, lines);
  // Text too tall for the rectangle is laid out again with fewer lines, so the line break mode
  // applies to the last line that fits. With lines ending at 20, 40 and 60 in a height of 50, two
  // fit and the limit becomes 2.
  if (layout.size().height > r.size.height && layout.lineCount() > 1) {
    long fitting = 0;
    for (const auto& line : layout.lineRects()) {
      // The 0.01 slack keeps a line whose bottom edge passes the rectangle through rounding.
      if (CGRectGetMaxY(line) > r.size.height + 0.01) break;
      ++fitting;
    }
    // One line is kept even when the first is taller than the rectangle.
    lines = std::max(1L, fitting);
    layout = layoutFor(*text_, font_, lineBreakMode_, effectiveAlignment(), r.size.width, lines);
  }
  double height = std::min(block.size.height, layout.size().height);
  // For example, 40 points of text in a rectangle at y 10 with height 100 start at 10 + (100 - 40)
  // / 2 = 40.
  double top = r.origin.y + (r.size.height - height) / 2;
  const UIColor& color =
      highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  layout.drawInRect(*context, {r.origin.x, top, r.size.width, layout.size().height},
                    toTextColor(color, enabled_ ? 1.0 : 0.5));
}

void UILabel::drawRect(const CGRect& rect) { drawTextInRect(rect); }

CGSize UILabel::sizeThatFits(CGSize size) const {
  // A one-line label ignores the proposed width and reports its full unwrapped width, even if that
  // is wider than the proposal.
  double width = numberOfLines_ == 1 ? 0 : size.width;
  return measureText(width, numberOfLines_);
}

CGSize UILabel::intrinsicContentSize() const {
  double width = numberOfLines_ == 1 ? 0 : preferredMaxLayoutWidth_;
  return measureText(width, numberOfLines_);
}

CGSize UILabel::intrinsicContentSizeForWidth(double width) const {
  // Written as !(width > 0) so that NaN also takes this branch, which a test for width <= 0 would
  // miss.
  if (numberOfLines_ == 1 || preferredMaxLayoutWidth_ > 0 || !(width > 0)) {
    return intrinsicContentSize();
  }
  return measureText(width, numberOfLines_);
}

}  // namespace platform
