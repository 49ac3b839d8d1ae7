#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/NSObject.hpp"
#include "platform/storekit/SKStorefront.hpp"

namespace platform {

// The queue of App Store payments. The stand-in carries only the user's store front, which the
// platform fills from the signed-in account: absent until the host (or a test, or a demo) sets
// one, as on a device with no account. Any thread.
class SKPaymentQueue : public NSObject {
 public:
  // The queue of the process, made on first use.
  static std::shared_ptr<SKPaymentQueue> defaultQueue();

  // The current store front, or absent when none is known.
  std::optional<SKStorefront> storefront() const;

  // --- host and test API --------------------------------------------------------------------
  // Sets (or, with absent, clears) the store front that storefront() reports from now on.
  void setStorefront(std::optional<SKStorefront> storefront);

 private:
  SKPaymentQueue() = default;

  mutable std::mutex mutex_;
  std::optional<SKStorefront> storefront_;
};

}  // namespace platform
