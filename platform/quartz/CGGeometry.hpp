#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// A location in a two-dimensional coordinate system, in points.
struct CGPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

// A width and a height, in points. Either may be negative (as the platform allows); rectangles
// made from a negative size are read through their standardised form.
struct CGSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const CGSize&, const CGSize&) = default;
};

// An origin and a size, in points.
struct CGRect {
  CGPoint origin;
  CGSize size;

  CGRect() = default;
  CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) {}
  CGRect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

  friend bool operator==(const CGRect&, const CGRect&) = default;
};

inline constexpr CGPoint CGPointZero{0, 0};
inline constexpr CGSize CGSizeZero{0, 0};
inline const CGRect CGRectZero{0, 0, 0, 0};

// The same rectangle with a non-negative width and height.
inline CGRect CGRectStandardize(const CGRect& r) {
  CGRect s = r;
  if (s.size.width < 0) {
    s.origin.x += s.size.width;
    s.size.width = -s.size.width;
  }
  if (s.size.height < 0) {
    s.origin.y += s.size.height;
    s.size.height = -s.size.height;
  }
  return s;
}

inline double CGRectGetMinX(const CGRect& r) { return CGRectStandardize(r).origin.x; }
inline double CGRectGetMinY(const CGRect& r) { return CGRectStandardize(r).origin.y; }
inline double CGRectGetWidth(const CGRect& r) { return std::abs(r.size.width); }
inline double CGRectGetHeight(const CGRect& r) { return std::abs(r.size.height); }
inline double CGRectGetMaxX(const CGRect& r) { return CGRectGetMinX(r) + CGRectGetWidth(r); }
inline double CGRectGetMaxY(const CGRect& r) { return CGRectGetMinY(r) + CGRectGetHeight(r); }
inline double CGRectGetMidX(const CGRect& r) { return CGRectGetMinX(r) + CGRectGetWidth(r) / 2; }
inline double CGRectGetMidY(const CGRect& r) { return CGRectGetMinY(r) + CGRectGetHeight(r) / 2; }

// True when the rectangle has no area (zero width or height).
inline bool CGRectIsEmpty(const CGRect& r) { return r.size.width == 0 || r.size.height == 0; }

// True when `p` lies inside `r` (the minimum edges are inside, the maximum edges outside).
inline bool CGRectContainsPoint(const CGRect& r, CGPoint p) {
  return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) &&
         p.y < CGRectGetMaxY(r);
}

// The rectangle moved by (dx, dy).
inline CGRect CGRectOffset(const CGRect& r, double dx, double dy) {
  return {r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height};
}

// The rectangle shrunk by dx on the left and right and dy on the top and bottom (grown when
// negative).
inline CGRect CGRectInset(const CGRect& r, double dx, double dy) {
  CGRect s = CGRectStandardize(r);
  return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
}

// The common part of two rectangles; CGRectZero when they do not overlap.
inline CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
  double minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
  double minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
  double maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
  double maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
  if (maxX <= minX || maxY <= minY) return CGRectZero;
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace platform
