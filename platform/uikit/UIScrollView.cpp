#include "platform/uikit/UIScrollView.hpp"

namespace platform {

std::shared_ptr<UIScrollView> UIScrollView::make(const CGRect& frame) {
  return create<UIScrollView>(frame);
}

void UIScrollView::setContentOffset(CGPoint offset) {
  CGRect b = bounds();
  setBounds({offset, b.size});
  // What shows depends on the offset (a table places the rows that come into view).
  setNeedsLayout();
}

void UIScrollView::initialize() {
  UIView::initialize();
  setClipsToBounds(true);
}

void UIScrollView::setScrollIndicatorInsets(const UIEdgeInsets& insets) {
  verticalIndicatorInsets_ = insets;
  horizontalIndicatorInsets_ = insets;
}

}  // namespace platform
