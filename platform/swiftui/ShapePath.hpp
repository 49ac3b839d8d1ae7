#pragma once

#include <vector>

#include "platform/quartz/CGGeometry.hpp"

namespace platform::swiftui {

// An outline made of straight lines and cubic Bezier curves, in points: what a shape is in a
// rectangle, and what drawing fills or clips with.
struct ShapePath {
  enum class Op { move, line, curve, close };
  struct Element {
    Op op;
    CGPoint points[3];  // move/line: [0]; curve: control 1, control 2, end
  };
  std::vector<Element> elements;

  void moveTo(CGPoint p) { elements.push_back({Op::move, {p, {}, {}}}); }
  void lineTo(CGPoint p) { elements.push_back({Op::line, {p, {}, {}}}); }
  void curveTo(CGPoint c1, CGPoint c2, CGPoint p) { elements.push_back({Op::curve, {c1, c2, p}}); }
  void close() { elements.push_back({Op::close, {}}); }
  // Adds a closed ellipse inscribed in `rect`.
  void addEllipse(const CGRect& rect);
  // Adds a rectangle with corners rounded by `radius` (clamped to half the shorter side), as
  // circular arcs or as continuous curves that start further along the edges and bend gradually.
  void addRoundedRect(const CGRect& rect, double radius, bool continuous);
  // Whether `point` lies inside the outline (non-zero winding; curves flattened).
  bool contains(CGPoint point) const;
};

}  // namespace platform::swiftui
