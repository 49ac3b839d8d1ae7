#pragma once

#include <memory>

#include "platform/uikit/UIGeometry.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// A view whose bounds origin is the visible part of a larger content (contentOffset), with
// margins around the content (contentInset) and around its scroll indicators. Scrolling here is
// setting the offset (which lays the view out again); there is no deceleration or bouncing. It
// clips its content to its bounds, as on the platform. Main thread only.
class UIScrollView : public UIView {
 public:
  static std::shared_ptr<UIScrollView> make(const CGRect& frame = CGRectZero);
  explicit UIScrollView(const CGRect& frame = CGRectZero) : UIView(frame) {}

  // The content point shown at the view's top left: the bounds origin.
  CGPoint contentOffset() const { return bounds().origin; }
  void setContentOffset(CGPoint offset);
  CGSize contentSize() const { return contentSize_; }
  void setContentSize(CGSize size) { contentSize_ = size; }
  const UIEdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const UIEdgeInsets& insets) { contentInset_ = insets; }
  // The inset the content is laid out with (the content inset; no safe area here).
  UIEdgeInsets adjustedContentInset() const { return contentInset_; }
  const UIEdgeInsets& verticalScrollIndicatorInsets() const { return verticalIndicatorInsets_; }
  void setVerticalScrollIndicatorInsets(const UIEdgeInsets& insets) {
    verticalIndicatorInsets_ = insets;
  }
  const UIEdgeInsets& horizontalScrollIndicatorInsets() const { return horizontalIndicatorInsets_; }
  void setHorizontalScrollIndicatorInsets(const UIEdgeInsets& insets) {
    horizontalIndicatorInsets_ = insets;
  }
  // Sets both indicator insets.
  void setScrollIndicatorInsets(const UIEdgeInsets& insets);
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

 protected:
  void initialize() override;

 private:
  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  UIEdgeInsets verticalIndicatorInsets_;
  UIEdgeInsets horizontalIndicatorInsets_;
  bool scrollEnabled_ = true;
};

}  // namespace platform
