/*
 * Paints a linear gradient as a cairo pattern over the visible part of the layer's bounds.
 * drawInContext() takes one position per colour from stopPositions(), stretches the axis to span
 * them and rescales them to cairo's range. The key-path methods let animations read and write the
 * same fields that drawing uses, so a presentation copy paints the animated values; other paths go
 * to CALayer.
 */
#include "platform/quartz/CAGradientLayer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"

namespace platform {

namespace {

void addStop(cairo_pattern_t* pattern, double offset, const CGColor& color) {
  // Colours without channel values (patterns) paint nothing.
  auto rgba = color.rgba().value_or(CGColor::RGBA{});
  // Clamping alone would let NaN through, so non-finite channels become 0 first.
  auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
  cairo_pattern_add_color_stop_rgba(pattern, offset, unit(rgba.red), unit(rgba.green),
                                    unit(rgba.blue), unit(rgba.alpha));
}

bool allFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::shared_ptr<CAGradientLayer> CAGradientLayer::make() {
  // The constructor is protected, out of reach of std::make_shared.
  return std::shared_ptr<CAGradientLayer>(new CAGradientLayer());
}

CAGradientLayer::CAGradientLayer(const CAGradientLayer& other)
    : CALayer(other),
      colors_(other.colors_),
      locations_(other.locations_),
      startPoint_(other.startPoint_),
      endPoint_(other.endPoint_) {}

std::shared_ptr<CALayer> CAGradientLayer::makePresentationCopy() const {
  return std::shared_ptr<CALayer>(new CAGradientLayer(*this));
}

std::optional<CAAnimationValue> CAGradientLayer::valueForKeyPath(std::string_view keyPath) const {
  if (keyPath == "colors") return colors_;
  if (keyPath == "locations") {
    // Without locations there is no own value to fall back on, so a CABasicAnimation on this path
    // needs both of its ends set.
    if (!locations_) return std::nullopt;
    return *locations_;
  }
  if (keyPath == "startPoint") return startPoint_;
  if (keyPath == "endPoint") return endPoint_;
  return CALayer::valueForKeyPath(keyPath);
}

bool CAGradientLayer::setValueForKeyPath(std::string_view keyPath, const CAAnimationValue& value) {
  if (keyPath == "colors") {
    const auto* colors = std::get_if<std::vector<CGColor>>(&value);
    // A value of another kind leaves the field untouched and is reported as false.
    if (colors) colors_ = *colors;
    return colors != nullptr;
  }
  if (keyPath == "locations") {
    const auto* locations = std::get_if<std::vector<double>>(&value);
    if (locations) locations_ = *locations;
    return locations != nullptr;
  }
  if (keyPath == "startPoint" || keyPath == "endPoint") {
    const auto* point = std::get_if<CGPoint>(&value);
    if (point) (keyPath == "startPoint" ? startPoint_ : endPoint_) = *point;
    return point != nullptr;
  }
  return CALayer::setValueForKeyPath(keyPath, value);
}

std::vector<double> CAGradientLayer::stopPositions() const {
  // One NaN or infinite entry would spoil the first and last positions and every offset derived
  // from them, so the whole list is given up for even spacing.
  if (locations_ && locations_->size() == colors_.size() && allFinite(*locations_)) {
    return *locations_;
  }
  std::vector<double> even;
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    // Three colours land at 0, 0.5 and 1. A single colour takes 0, which avoids dividing by zero.
    even.push_back(colors_.size() > 1 ? double(i) / double(colors_.size() - 1) : 0.0);
  }
  return even;
}

void CAGradientLayer::drawInContext(CGContext& context) {
  CALayer::drawInContext(context);
  // Must precede the minimum and maximum below: positions has as many entries as colors_, and an
  // empty list has no element to dereference.
  if (colors_.empty()) return;
  CGRect b = bounds();
  cairo_t* cairo = context.cairo();
  auto positions = stopPositions();
  // Cairo takes stop offsets within 0...1 only, so the axis is stretched to run from the first
  // stop to the last and the offsets are mapped onto it.
  double first = *std::min_element(positions.begin(), positions.end());
  double last = *std::max_element(positions.begin(), positions.end());
  if (last - first < 1e-9) {
    // Coinciding stops: a hard step at that place, kept by an axis of some length around it.
    first -= 1;
    // Stops all at 0.3 give an axis from -0.7 to 1.3, and each offset becomes (0.3 + 0.7) / 2 =
    // 0.5.
    last += 1;
  }
  auto along = [&](double t) {
    return CGPoint{startPoint_.x + (endPoint_.x - startPoint_.x) * t,
                   startPoint_.y + (endPoint_.y - startPoint_.y) * t};
  };
  CGPoint from = along(first), to = along(last);
  // Unit coordinates become layer coordinates: x 0.5 in bounds starting at 10 and 200 wide is 110.
  double x0 = b.origin.x + from.x * b.size.width, y0 = b.origin.y + from.y * b.size.height;
  double x1 = b.origin.x + to.x * b.size.width, y1 = b.origin.y + to.y * b.size.height;
  cairo_pattern_t* pattern = nullptr;
  // One NaN or infinite coordinate makes the sum non-finite, so a single test covers all four. The
  // ends coincide when the two points are equal or the bounds have no extent along the axis.
  if (colors_.size() == 1 || !std::isfinite(x0 + y0 + x1 + y1) || (x0 == x1 && y0 == y1)) {
    // No usable axis: the last colour fills the layer.
    pattern = cairo_pattern_create_linear(0, 0, 1, 0);
    addStop(pattern, 0, colors_.back());
  } else {
    pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      // Locations -0.5, 0.5 and 1.5 map to 0, 0.5 and 1. Cairo keeps stops with equal offsets in
      // the order added, which gives coinciding stops their hard edge.
      addStop(pattern, (positions[i] - first) / (last - first), colors_[i]);
    }
  }
  // Padding carries the end colours past the axis, and makes the one-stop pattern a plain fill.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  if (CGRect area = cairoVisibleRect(cairo, b).value_or(CGRectZero); !CGRectIsEmpty(area)) {
    // Saved so that the pattern does not stay the context's source after the fill.
    context.saveGState();
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, area.origin.x, area.origin.y, area.size.width, area.size.height);
    cairo_fill(cairo);
    context.restoreGState();
  }
  // Reached whether or not anything was filled; it gives up the reference held since creation.
  cairo_pattern_destroy(pattern);
}

}  // namespace platform
