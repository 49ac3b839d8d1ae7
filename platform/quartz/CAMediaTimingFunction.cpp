/*
 * Turns elapsed time into progress along a cubic Bézier curve. The factories clean up the control
 * points and build an immutable object; valueAtFraction then solves the curve's x for the
 * parameter t and evaluates y at that t.
 */
#include "platform/quartz/CAMediaTimingFunction.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The comparison is false for NaN, which therefore becomes 0; positive infinity becomes 1.
double unitOrZero(double value) { return value >= 0 ? std::min(value, 1.0) : 0.0; }
// Only non-finite y values are replaced. Others may lie outside 0...1, which lets a curve
// overshoot its end or dip below its start.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// One coordinate of the cubic Bézier from 0 through p1, p2 to 1 at parameter t.
double bezier(double p1, double p2, double t) {
  double u = 1 - t;
  // The end points are 0 and 1, so the first term vanishes and the last is just t cubed.
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t) {
  double u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(
    std::string_view name) {
  if (name == kCAMediaTimingFunctionLinear) return functionWithControlPoints(0, 0, 1, 1);
  if (name == kCAMediaTimingFunctionEaseIn) return functionWithControlPoints(0.42, 0, 1, 1);
  if (name == kCAMediaTimingFunctionEaseOut) return functionWithControlPoints(0, 0, 0.58, 1);
  if (name == kCAMediaTimingFunctionEaseInEaseOut) {
    return functionWithControlPoints(0.42, 0, 0.58, 1);
  }
  if (name == kCAMediaTimingFunctionDefault) return functionWithControlPoints(0.25, 0.1, 0.25, 1);
  return nullptr;
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithControlPoints(
    double c1x, double c1y, double c2x, double c2y) {
  return std::shared_ptr<CAMediaTimingFunction>(new CAMediaTimingFunction(
      unitOrZero(c1x), finiteOrZero(c1y), unitOrZero(c2x), finiteOrZero(c2y)));
}

std::array<double, 2> CAMediaTimingFunction::getControlPointAtIndex(std::size_t index) const {
  switch (index) {
    case 1:
      return {c1x_, c1y_};
    case 2:
      return {c2x_, c2y_};
    case 3:
      return {1, 1};
    default:
      return {0, 0};
  }
}

double CAMediaTimingFunction::valueAtFraction(double fraction) const {
  double x = unitOrZero(fraction);
  // Returning the ends directly makes an animation start and finish exactly, without solver error.
  if (x == 0 || x == 1) return x;
  // With both x control points in 0...1 the curve's x grows monotonically in t, so t is found by
  // Newton's method, falling back to bisection where the slope is too flat.
  double t = x;
  // For the linear curve at x 0.25, the first pass finds x(t) 0.15625 and slope 1.125, moving t
  // from 0.25 to about 0.333, where x(t) is about 0.259.
  for (int i = 0; i < 8; ++i) {
    double error = bezier(c1x_, c2x_, t) - x;
    if (std::fabs(error) < 1e-9) return bezier(c1y_, c2y_, t);
    double slope = bezierSlope(c1x_, c2x_, t);
    if (std::fabs(slope) < 1e-6) break;
    t -= error / slope;
    // A step outside 0...1 has left the curve, so bisection takes over.
    if (t < 0 || t > 1) break;
  }
  // Since x runs from 0 to 1 without falling, this range brackets the solution and halving it
  // cannot lose it.
  double low = 0, high = 1;
  t = x;
  for (int i = 0; i < 60; ++i) {
    double value = bezier(c1x_, c2x_, t);
    if (std::fabs(value - x) < 1e-9) break;
    (value < x ? low : high) = t;
    t = (low + high) / 2;
  }
  return bezier(c1y_, c2y_, t);
}

}  // namespace platform
