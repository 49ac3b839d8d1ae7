/*
 * Builds trait collections from a display scale, turning unusable scales into 0 for "unspecified".
 */
#include "platform/uikit/UITraitCollection.hpp"

#include <cmath>

namespace platform {

std::shared_ptr<UITraitCollection> UITraitCollection::traitCollectionWithDisplayScale(
    double scale) {
  return std::make_shared<UITraitCollection>(std::isfinite(scale) && scale > 0 ? scale : 0.0);
}

}  // namespace platform
