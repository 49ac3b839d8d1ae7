/*
 * Draws a wheel of fading spokes whose position is worked out from the clock at the moment of
 * drawing. No frame counter is kept: starting records a time, and drawRect turns the time elapsed
 * since then into the index of the brightest spoke. The style decides both the size and the
 * initial colour, and changing it resets both. Visibility follows the animating flag together with
 * hidesWhenStopped.
 */
#include "platform/uikit/UIActivityIndicatorView.hpp"

#include <cairo.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

namespace {

constexpr int kSpokes = 8;
constexpr double kSecondsPerTurn = 1.0;

UIColor defaultColor(UIActivityIndicatorViewStyle style) {
  switch (style) {
    case UIActivityIndicatorViewStyle::White:
    case UIActivityIndicatorViewStyle::WhiteLarge:
      return UIColor::whiteColor();
    case UIActivityIndicatorViewStyle::Gray:
      return UIColor::grayColor();
    case UIActivityIndicatorViewStyle::Medium:
    case UIActivityIndicatorViewStyle::Large:
      break;
  }
  return UIColor::systemGrayColor();
}

}  // namespace

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::makeWithActivityIndicatorStyle(
    UIActivityIndicatorViewStyle style) {
  return create<UIActivityIndicatorView>(CGRectZero, style);
}

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::make(const CGRect& frame) {
  return create<UIActivityIndicatorView>(frame, UIActivityIndicatorViewStyle::Medium);
}

UIActivityIndicatorView::UIActivityIndicatorView(const CGRect& frame,
                                                 UIActivityIndicatorViewStyle style)
    : UIView({frame.origin, {sideForStyle(style), sideForStyle(style)}}),
      style_(style),
      color_(defaultColor(style)) {
  setUserInteractionEnabled(false);
  // A new indicator is not animating and hides when stopped by default, so it has to begin hidden
  // to agree with those two fields.
  setHidden(true);
}

double UIActivityIndicatorView::sideForStyle(UIActivityIndicatorViewStyle style) {
  switch (style) {
    case UIActivityIndicatorViewStyle::Large:
    case UIActivityIndicatorViewStyle::WhiteLarge:
      return 37;
    case UIActivityIndicatorViewStyle::Medium:
    case UIActivityIndicatorViewStyle::White:
    case UIActivityIndicatorViewStyle::Gray:
      break;
  }
  return 20;
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
  style_ = style;
  // A colour given earlier through setColor is lost here, so a custom colour must be set after the
  // style.
  color_ = defaultColor(style);
  CGRect f = frame();
  setFrame({f.origin, {sideForStyle(style), sideForStyle(style)}});
  invalidateIntrinsicContentSize();
}

void UIActivityIndicatorView::setColor(const UIColor& color) {
  color_ = color;
  setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While the wheel is turning the setting is only stored, and stopAnimating applies it later. On
  // a stopped wheel it takes effect at once, so false reveals a motionless wheel.
  if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
  // A repeated start must not record a new time, or the running wheel would jump back to its first
  // spoke.
  if (animating_) return;
  animating_ = true;
  animationStart_ = Clock::current()->monotonicNow();
  setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const {
  return {sideForStyle(style_), sideForStyle(style_)};
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const { return intrinsicContentSize(); }

void UIActivityIndicatorView::drawRect(const CGRect&) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  cairo_t* cr = context->cairo();
  CGRect b = bounds();
  // Using the shorter side keeps the wheel round and inside the bounds when they are not square.
  double side = std::min(b.size.width, b.size.height);
  if (side <= 0) return;
  // Which spoke is brightest now: one step per eighth of a turn since animating began.
  int lead = 0;
  if (animating_) {
    double turns = (Clock::current()->monotonicNow() - animationStart_) / kSecondsPerTurn;
    // Only the fraction of the current turn counts. After 2.3 seconds it is 0.3, times 8 spokes
    // gives 2.4, so spoke 2 leads.
    lead = static_cast<int>(std::floor(std::fmod(turns, 1.0) * kSpokes)) % kSpokes;
  }
  double cx = b.origin.x + b.size.width / 2, cy = b.origin.y + b.size.height / 2;
  // All measures scale with the side: for 20 points the spokes run between radii 4.4 and 10 and
  // are 1.8 thick.
  double outer = side / 2, inner = side * 0.22, width = side * 0.09;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  for (int i = 0; i < kSpokes; ++i) {
    // Spokes behind the brightest one fade out.
    int behind = (lead - i + kSpokes) % kSpokes;
    // Opacity falls evenly from 1.0 at the leading spoke to 0.25 at the one seven steps behind.
    // With spoke 2 leading, spoke 1 is one step behind at about 0.89, while spoke 3 is seven
    // behind and faintest.
    double fade = 1.0 - 0.75 * behind / (kSpokes - 1);
    // The quarter turn subtracted puts spoke 0 at the top when y grows downwards; spoke 2 then has
    // angle 0 and points right, so rising indexes run clockwise.
    double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kSpokes;
    double c = std::cos(angle), s = std::sin(angle);
    cairo_move_to(cr, cx + c * inner, cy + s * inner);
    // The round cap adds half the line width beyond the end point, so the line stops that much
    // short to keep its tip on the outer radius.
    cairo_line_to(cr, cx + c * (outer - width / 2), cy + s * (outer - width / 2));
    setCairoSourceColor(cr, color_.CGColor(), fade);
    // Each spoke is stroked separately because its opacity differs; stroking also clears the path,
    // so the next spoke starts afresh.
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace platform
