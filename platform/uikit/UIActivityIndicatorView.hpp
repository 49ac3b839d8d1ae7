#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"

namespace platform {

// Looks of the activity indicator (raw values as the platform's).
enum class UIActivityIndicatorViewStyle : int {
  WhiteLarge = 0,
  White = 1,
  Gray = 2,
  Medium = 100,
  Large = 101,
};

// A spinning wheel of eight spokes that shows that work is going on. Its size is fixed by its
// style: 20 by 20 points (medium, white, gray) or 37 by 37 (large, white large), whatever frame
// it is given at creation. While animating, the brightest spoke moves round once a second on the
// platform clock, so a picture taken at a moment of the manual clock is exact. When stopped it is
// hidden (hidesWhenStopped, true by default). Main thread only.
class UIActivityIndicatorView : public UIView {
 public:
  // The platform's initWithActivityIndicatorStyle:.
  static std::shared_ptr<UIActivityIndicatorView> makeWithActivityIndicatorStyle(
      UIActivityIndicatorViewStyle style);
  // The platform's initWithFrame: (medium style; the frame keeps its origin and gets the style's
  // size).
  static std::shared_ptr<UIActivityIndicatorView> make(const CGRect& frame = CGRectZero);
  // The same as makeWithActivityIndicatorStyle.
  static std::shared_ptr<UIActivityIndicatorView> make(UIActivityIndicatorViewStyle style) {
    return makeWithActivityIndicatorStyle(style);
  }

  UIActivityIndicatorView(const CGRect& frame, UIActivityIndicatorViewStyle style);

  // The side of the square the style draws in.
  static double sideForStyle(UIActivityIndicatorViewStyle style);

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
  const UIColor& color() const { return color_; }
  void setColor(const UIColor& color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  void drawRect(const CGRect& rect) override;

 private:
  UIActivityIndicatorViewStyle style_;
  UIColor color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  double animationStart_ = 0;
};

}  // namespace platform
