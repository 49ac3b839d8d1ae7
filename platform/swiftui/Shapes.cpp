/*
 * Builds the outlines of the basic shapes by reducing each to a rounded rectangle or an ellipse of
 * ShapePath.
 */
#include "platform/swiftui/Shapes.hpp"

#include <algorithm>

namespace platform::swiftui {

ShapePath Rectangle::path(const CGRect& rect) const {
  ShapePath path;
  path.addRoundedRect(rect, 0, false);
  return path;
}

ShapePath RoundedRectangle::path(const CGRect& rect) const {
  ShapePath path;
  path.addRoundedRect(rect, cornerRadius_, style_ == RoundedCornerStyle::continuous);
  return path;
}

ShapePath Capsule::path(const CGRect& rect) const {
  // The ends are always whole half circles, whatever the corner style.
  ShapePath path;
  // Standardized first: a negative width would make the minimum negative and lose the rounding.
  CGRect r = CGRectStandardize(rect);
  path.addRoundedRect(r, std::min(r.size.width, r.size.height) / 2, false);
  return path;
}

ShapePath Circle::path(const CGRect& rect) const {
  CGRect r = CGRectStandardize(rect);
  double side = std::min(r.size.width, r.size.height);
  ShapePath path;
  // In a 100 by 40 rectangle at the origin, side is 40 and the circle's box starts at (30, 0).
  path.addEllipse({CGRectGetMidX(r) - side / 2, CGRectGetMidY(r) - side / 2, side, side});
  return path;
}

}  // namespace platform::swiftui
