/*
 * Applies one set of insets in three places that have to agree: drawing, natural size and wrapping
 * width.
 */
#include "Corvane/controls/UIInsetLabel.hpp"

namespace corvane {

using platform::CGRect;
using platform::CGSize;

std::shared_ptr<UIInsetLabel> UIInsetLabel::make(const CGRect& frame) {
  return create<UIInsetLabel>(frame);
}

std::shared_ptr<UIInsetLabel> UIInsetLabel::makeWithCoder(platform::NSCoder&) {
  return create<UIInsetLabel>(platform::CGRectZero);
}

void UIInsetLabel::drawTextInRect(const CGRect& rect) {
  const auto& i = textInsets_;
  // With insets of 8 at the sides and 4 above and below, a 100 by 30 rectangle at the origin
  // becomes 84 by 22 at (8, 4).
  platform::UILabel::drawTextInRect({rect.origin.x + i.left, rect.origin.y + i.top,
                                     rect.size.width - (i.left + i.right),
                                     rect.size.height - (i.top + i.bottom)});
}

CGSize UIInsetLabel::intrinsicContentSize() const {
  CGSize base = platform::UILabel::intrinsicContentSize();
  const auto& i = textInsets_;
  return {base.width + i.left + i.right, base.height + i.top + i.bottom};
}

void UIInsetLabel::setBounds(const CGRect& bounds) {
  // The base call comes first because the next line reads the stored width back.
  platform::UILabel::setBounds(bounds);
  setPreferredMaxLayoutWidth(this->bounds().size.width - (textInsets_.left + textInsets_.right));
}

}  // namespace corvane
