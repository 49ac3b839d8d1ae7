#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

// The device's display. Its scale (pixels per point) and size are platform settings that hosts and
// tests may change; images rendered with the default renderer format take the scale from here.
// Main thread only.
class UIScreen : public NSObject {
 public:
  // The one screen of the device.
  static std::shared_ptr<UIScreen> mainScreen();

  // Pixels per point (3 by default).
  double scale() const { return scale_; }
  // Host/test setting: changes the scale; values of 0 or below, infinite or NaN are
  // ignored.
  void setScale(double scale);
  // The screen's rectangle in points (0, 0, 390, 844 by default).
  CGRect bounds() const { return bounds_; }
  // Host/test setting: changes the screen's size in points.
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }

 private:
  UIScreen() = default;

  double scale_ = 3.0;
  CGRect bounds_{0, 0, 390, 844};
};

}  // namespace platform
