#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// The traits an interface is drawn with. Only the display scale is kept: it chooses between the
// @2x and @3x variants of bundle images.
class UITraitCollection : public NSObject {
 public:
  // A trait collection with `scale` pixels per point; 0 or below, infinite or NaN gives the
  // unspecified scale 0.
  static std::shared_ptr<UITraitCollection> traitCollectionWithDisplayScale(double scale);

  // The display scale, 0 when unspecified.
  double displayScale() const { return displayScale_; }

  explicit UITraitCollection(double displayScale) : displayScale_(displayScale) {}

 private:
  double displayScale_;
};

}  // namespace platform
