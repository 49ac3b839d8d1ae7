#include "platform/swiftui/ShapePath.hpp"

#include <algorithm>
#include <cmath>

namespace platform::swiftui {

namespace {

// Control-point distance of a cubic Bezier quarter circle, as a fraction of the radius.
constexpr double kCircleControl = 0.5522847498;
// Continuous corners begin this many radii from the corner and pull their control points towards
// it, so curvature grows gradually from the straight edge instead of jumping to 1/radius.
constexpr double kContinuousExtent = 1.528665;
constexpr double kContinuousControl = 0.272;  // in radii from the corner

bool finite(const CGRect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

}  // namespace

void ShapePath::addEllipse(const CGRect& rect) {
  CGRect r = CGRectStandardize(rect);
  if (!finite(r)) return;
  double cx = CGRectGetMidX(r), cy = CGRectGetMidY(r);
  double rx = r.size.width / 2, ry = r.size.height / 2;
  double kx = rx * kCircleControl, ky = ry * kCircleControl;
  moveTo({cx + rx, cy});
  curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  close();
}

void ShapePath::addRoundedRect(const CGRect& rect, double radius, bool continuous) {
  CGRect r = CGRectStandardize(rect);
  if (!finite(r)) return;
  double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  double half = std::min(w, h) / 2;
  if (!(radius > 0)) radius = 0;
  radius = std::min(radius, half);
  if (radius <= 0) {
    moveTo({x, y});
    lineTo({x + w, y});
    lineTo({x + w, y + h});
    lineTo({x, y + h});
    close();
    return;
  }
  // How far along each edge a corner reaches (e) and where its control points sit (c), both
  // measured from the corner.
  double e = radius, c = radius * (1 - kCircleControl);
  if (continuous) {
    e = std::min(radius * kContinuousExtent, half);
    // Where the edge is too short for the whole curve, it is scaled down towards a circle.
    double scale = e / (radius * kContinuousExtent);
    c = radius * kContinuousControl * scale + radius * (1 - kCircleControl) * (1 - scale);
  }
  moveTo({x + e, y});
  lineTo({x + w - e, y});
  curveTo({x + w - c, y}, {x + w, y + c}, {x + w, y + e});
  lineTo({x + w, y + h - e});
  curveTo({x + w, y + h - c}, {x + w - c, y + h}, {x + w - e, y + h});
  lineTo({x + e, y + h});
  curveTo({x + c, y + h}, {x, y + h - c}, {x, y + h - e});
  lineTo({x, y + e});
  curveTo({x, y + c}, {x + c, y}, {x + e, y});
  close();
}

bool ShapePath::contains(CGPoint point) const {
  // Flatten into line segments and count windings.
  int winding = 0;
  CGPoint start{}, current{};
  auto edge = [&](CGPoint a, CGPoint b) {
    if (a.y <= point.y) {
      if (b.y > point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) > 0) {
        ++winding;
      }
    } else if (b.y <= point.y &&
               (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) < 0) {
      --winding;
    }
  };
  for (const auto& element : elements) {
    switch (element.op) {
      case Op::move:
        if (current != start) edge(current, start);
        start = current = element.points[0];
        break;
      case Op::line:
        edge(current, element.points[0]);
        current = element.points[0];
        break;
      case Op::curve: {
        CGPoint p0 = current;
        const CGPoint* q = element.points;
        CGPoint previous = p0;
        for (int i = 1; i <= 16; ++i) {
          double t = i / 16.0, u = 1 - t;
          CGPoint p{u * u * u * p0.x + 3 * u * u * t * q[0].x + 3 * u * t * t * q[1].x +
                        t * t * t * q[2].x,
                    u * u * u * p0.y + 3 * u * u * t * q[0].y + 3 * u * t * t * q[1].y +
                        t * t * t * q[2].y};
          edge(previous, p);
          previous = p;
        }
        current = q[2];
        break;
      }
      case Op::close:
        edge(current, start);
        current = start;
        break;
    }
  }
  if (current != start) edge(current, start);
  return winding != 0;
}

}  // namespace platform::swiftui
