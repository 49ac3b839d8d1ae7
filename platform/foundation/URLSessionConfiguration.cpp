/*
 * Stores the resource time-out, replacing zero, negative, infinite and NaN values by the default.
 */
#include "platform/foundation/URLSessionConfiguration.hpp"

#include <cmath>

namespace platform {

void URLSessionConfiguration::setTimeoutIntervalForResource(double seconds) {
  timeoutIntervalForResource_ =
      std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimeoutIntervalForResource;
}

}  // namespace platform
