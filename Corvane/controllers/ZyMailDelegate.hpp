#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"
#include "platform/messageui/MFMailComposeViewController.hpp"

namespace corvane {

// A mail composer delegate that dismisses the composer whenever it finishes, whatever the result.
// One shared instance serves every composer; hosts may also make their own.
class ZyMailDelegate : public platform::NSObject,
                       public platform::MFMailComposeViewControllerDelegate {
 public:
  // The shared instance, made on first use (safe when first uses come from several threads).
  static const std::shared_ptr<ZyMailDelegate>& shared();
  static std::shared_ptr<ZyMailDelegate> make();

  ZyMailDelegate() = default;

  // Dismisses `controller` (animated); the result and the error are not looked at.
  void mailComposeControllerDidFinishWithResult(
      platform::MFMailComposeViewController& controller, platform::MFMailComposeResult result,
      const std::optional<platform::NSError>& error) override;
};

}  // namespace corvane
