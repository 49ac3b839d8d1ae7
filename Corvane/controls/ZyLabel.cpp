/*
 * Makes room beside and around a label's text for insets and a spinner. Drawing, measuring and
 * layout all depend on the same two fields, the insets and the spinner, so the space sizeThatFits
 * adds is the space drawTextInRect takes away.
 */
#include "Corvane/controls/ZyLabel.hpp"

namespace corvane {

using platform::CGRect;
using platform::CGSize;

std::shared_ptr<ZyLabel> ZyLabel::make(const CGRect& frame) { return create<ZyLabel>(frame); }

std::shared_ptr<ZyLabel> ZyLabel::makeWithCoder(platform::NSCoder&) {
  return create<ZyLabel>(platform::CGRectZero);
}

void ZyLabel::setShowSpinner(bool show) {
  showSpinner_ = show;
  // One spinner at most: a new one replaces the one shown before.
  if (spinner_) {
    spinner_->removeFromSuperview();
    spinner_.reset();
  }
  if (!show) return;
  auto spinner = platform::UIActivityIndicatorView::makeWithActivityIndicatorStyle(
      platform::UIActivityIndicatorViewStyle::Medium);
  spinner->startAnimating();
  spinner->setColor(platform::UIColor::secondaryLabelColor());
  addSubview(spinner);
  spinner_ = spinner;
}

void ZyLabel::drawTextInRect(const CGRect& rect) {
  const auto& i = textInsets_;
  // With insets of 5 on each side and a spinner 20 wide, a 100 by 30 rect at the origin becomes a
  // 70 by 20 rect at (25, 5).
  double s = spinnerWidth();
  platform::UILabel::drawTextInRect({rect.origin.x + i.left + s, rect.origin.y + i.top,
                                     rect.size.width - (i.left + i.right) - s,
                                     rect.size.height - (i.top + i.bottom)});
}

CGSize ZyLabel::sizeThatFits(CGSize size) const {
  const auto& i = textInsets_;
  double s = spinnerWidth();
  CGSize base = platform::UILabel::sizeThatFits(
      {size.width - (i.left + i.right) - s, size.height - (i.top + i.bottom)});
  return {base.width + i.left + i.right + s, base.height + i.top + i.bottom};
}

void ZyLabel::layoutSubviews() {
  platform::UILabel::layoutSubviews();
  if (!spinner_) return;
  CGRect b = bounds();
  // The base method is named on purpose: the override would add the insets and the spinner to the
  // text width.
  double textWidth = platform::UILabel::sizeThatFits(b.size).width;
  CGRect spinnerBounds = spinner_->bounds();
  // In bounds 200 wide from 0, with text 80 wide and a spinner 20 wide, the centre is 100 - 40 -
  // 10 = 50, so the spinner covers 40 to 60 and the text block starts at 60.
  spinner_->setCenter(
      {platform::CGRectGetMidX(b) - textWidth * 0.5 - platform::CGRectGetMidX(spinnerBounds),
       platform::CGRectGetMidY(b)});
}

}  // namespace corvane
