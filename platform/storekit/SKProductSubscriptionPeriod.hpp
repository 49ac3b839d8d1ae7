#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// The unit of a subscription period (platform raw values). A value outside the four can arrive
// from a newer store and is kept as it is.
enum class SKProductPeriodUnit : unsigned long {
  day = 0,
  week = 1,
  month = 2,
  year = 3,
};

// The length of a subscription's billing period: a count of one unit. Immutable.
class SKProductSubscriptionPeriod : public NSObject {
 public:
  static std::shared_ptr<SKProductSubscriptionPeriod> make(unsigned long numberOfUnits,
                                                           SKProductPeriodUnit unit);

  unsigned long numberOfUnits() const { return numberOfUnits_; }
  SKProductPeriodUnit unit() const { return unit_; }

 protected:
  SKProductSubscriptionPeriod(unsigned long numberOfUnits, SKProductPeriodUnit unit)
      : numberOfUnits_(numberOfUnits), unit_(unit) {}

 private:
  unsigned long numberOfUnits_;
  SKProductPeriodUnit unit_;
};

}  // namespace platform
