#include "platform/quartz/CGContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

CGContext::CGContext(cairo_t* cairo) : cairo_(cairo) {}

void CGContext::saveGState() {
  cairo_save(cairo_);
  stack_.push_back(state_);
}

void CGContext::restoreGState() {
  if (stack_.empty()) return;
  cairo_restore(cairo_);
  state_ = stack_.back();
  stack_.pop_back();
}

// Cairo refuses a transform that is not finite or not invertible by putting the whole context in
// an error state for good, which would lose everything drawn afterwards, even after a restore.
// Such a transform draws nothing, so until the next restore the context clips everything instead.
void CGContext::clipAway() {
  cairo_new_path(cairo_);
  cairo_rectangle(cairo_, 0, 0, 0, 0);
  cairo_clip(cairo_);
}

void CGContext::translateCTM(double tx, double ty) {
  if (!std::isfinite(tx) || !std::isfinite(ty)) return clipAway();
  cairo_translate(cairo_, tx, ty);
}

void CGContext::scaleCTM(double sx, double sy) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) return clipAway();
  cairo_scale(cairo_, sx, sy);
}

void CGContext::setFillColor(const CGColor& color) { state_.fill = color; }

void CGContext::setAlpha(double alpha) { state_.alpha = alpha >= 0 ? std::min(alpha, 1.0) : 0; }

void CGContext::fillRect(const CGRect& rect) {
  auto visible = cairoVisibleRect(cairo_, rect);
  if (!visible || CGRectIsEmpty(*visible)) return;
  CGRect r = *visible;
  setCairoSourceColor(cairo_, state_.fill, state_.alpha);
  cairo_rectangle(cairo_, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_fill(cairo_);
}

void CGContext::clearRect(const CGRect& rect) {
  auto visible = cairoVisibleRect(cairo_, rect);
  if (!visible || CGRectIsEmpty(*visible)) return;
  CGRect r = *visible;
  cairo_save(cairo_);
  cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cairo_, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_fill(cairo_);
  cairo_restore(cairo_);
}

void CGContext::clipToRect(const CGRect& rect) {
  auto visible = cairoVisibleRect(cairo_, rect);
  if (!visible) return clipAway();
  CGRect r = *visible;
  cairo_new_path(cairo_);
  cairo_rectangle(cairo_, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_clip(cairo_);
}

void setCairoSourceColor(cairo_t* cairo, const CGColor& color, double extraAlpha) {
  auto rgba = color.rgba();
  if (!rgba) {
    cairo_set_source_rgba(cairo, 0, 0, 0, 0);
    return;
  }
  // Extended-range components are clipped to what an 8-bit sRGB surface can hold.
  // NaN counts as 0: cairo would turn it into an undefined 16-bit channel value.
  auto unit = [](double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; };
  cairo_set_source_rgba(cairo, unit(rgba->red), unit(rgba->green), unit(rgba->blue),
                        unit(rgba->alpha) * unit(extraAlpha));
}

std::optional<CGRect> cairoVisibleRect(cairo_t* cairo, const CGRect& rect) {
  CGRect r = CGRectStandardize(rect);
  if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) ||
      !std::isfinite(r.size.height)) {
    return std::nullopt;
  }
  double x1, y1, x2, y2;
  cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
  constexpr double margin = 1;
  CGRect clip{x1 - margin, y1 - margin, x2 - x1 + 2 * margin, y2 - y1 + 2 * margin};
  return CGRectIntersection(r, clip);
}

}  // namespace platform
