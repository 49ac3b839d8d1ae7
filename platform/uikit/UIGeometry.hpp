#pragma once

#include "platform/quartz/CGGeometry.hpp"

namespace platform {

// The platform's four margins of a rectangle, in double-precision points.
struct UIEdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  friend bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero{0, 0, 0, 0};

inline UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom, double right) {
  return {top, left, bottom, right};
}

// `rect` with the insets taken off its edges (negative insets grow it).
inline CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets) {
  CGRect r = CGRectStandardize(rect);
  return {r.origin.x + insets.left, r.origin.y + insets.top,
          r.size.width - insets.left - insets.right, r.size.height - insets.top - insets.bottom};
}

}  // namespace platform
