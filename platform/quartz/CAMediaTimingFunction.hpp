#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// The names of the predefined timing functions (the platform's raw values).
inline constexpr std::string_view kCAMediaTimingFunctionLinear = "linear";
inline constexpr std::string_view kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr std::string_view kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr std::string_view kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr std::string_view kCAMediaTimingFunctionDefault = "default";

// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) whose two inner control
// points shape it. x is the fraction of the duration gone, y the fraction of the change made.
//
// The predefined curves, as the platform defines them:
//   linear         (0, 0)     (1, 1)
//   easeIn         (0.42, 0)  (1, 1)
//   easeOut        (0, 0)     (0.58, 1)
//   easeInEaseOut  (0.42, 0)  (0.58, 1)
//   default        (0.25, 0.1) (0.25, 1)   what animations use when they name no curve
// One curve serves UIKit block animations, Core Animation and SwiftUI animations. Immutable, so
// it may be shared between threads.
class CAMediaTimingFunction : public NSObject {
 public:
  // One of the predefined curves; null for an unknown name.
  static std::shared_ptr<CAMediaTimingFunction> functionWithName(std::string_view name);
  // A curve through (0, 0), (c1x, c1y), (c2x, c2y), (1, 1). The x coordinates are clamped to
  // 0...1 (a curve must move forward in time); NaN counts as 0.
  static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(double c1x, double c1y,
                                                                          double c2x, double c2y);

  // Control point 0...3 as {x, y}: 0 is (0, 0) and 3 is (1, 1); an index above 3 gives (0, 0).
  std::array<double, 2> getControlPointAtIndex(std::size_t index) const;

  // The fraction of the change made when `fraction` of the duration has gone: y at the curve's
  // point whose x is `fraction` (clamped to 0...1; NaN counts as 0). Exact to about 1e-7.
  double valueAtFraction(double fraction) const;

 private:
  CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
      : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}

  double c1x_, c1y_, c2x_, c2y_;
};

}  // namespace platform
