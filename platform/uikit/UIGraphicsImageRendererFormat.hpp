#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// How an image renderer makes its images: the scale (pixels per point) and whether the image is
// opaque (no alpha channel; what is not drawn reads black).
class UIGraphicsImageRendererFormat : public NSObject {
 public:
  // A new format with the main screen's scale and opaque false.
  static std::shared_ptr<UIGraphicsImageRendererFormat> defaultFormat();
  // The same as defaultFormat here (the device has one display).
  static std::shared_ptr<UIGraphicsImageRendererFormat> preferredFormat() {
    return defaultFormat();
  }

  double scale() const { return scale_; }
  // Values of 0 or below select the main screen's scale, as the platform does (so do infinite
  // and NaN values).
  void setScale(double scale);
  bool opaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

 private:
  UIGraphicsImageRendererFormat() = default;

  double scale_ = 1.0;
  bool opaque_ = false;
};

}  // namespace platform
