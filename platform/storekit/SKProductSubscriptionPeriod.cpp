/*
 * Creates periods with a plain new, since std::make_shared cannot reach the protected constructor;
 * both values are stored unchecked.
 */
#include "platform/storekit/SKProductSubscriptionPeriod.hpp"

namespace platform {

std::shared_ptr<SKProductSubscriptionPeriod> SKProductSubscriptionPeriod::make(
    unsigned long numberOfUnits, SKProductPeriodUnit unit) {
  return std::shared_ptr<SKProductSubscriptionPeriod>(
      new SKProductSubscriptionPeriod(numberOfUnits, unit));
}

}  // namespace platform
