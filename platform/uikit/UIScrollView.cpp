/*
 * Scrolls by moving the bounds origin and keeping the bounds size, so the offset needs no field of
 * its own.
 */
#include "platform/uikit/UIScrollView.hpp"

namespace platform {

std::shared_ptr<UIScrollView> UIScrollView::make(const CGRect& frame) {
  return create<UIScrollView>(frame);
}

void UIScrollView::setContentOffset(CGPoint offset) {
  CGRect b = bounds();
  setBounds({offset, b.size});
}

void UIScrollView::setScrollIndicatorInsets(const UIEdgeInsets& insets) {
  verticalIndicatorInsets_ = insets;
  horizontalIndicatorInsets_ = insets;
}

}  // namespace platform
