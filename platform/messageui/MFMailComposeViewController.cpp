/*
 * Creates the composer and passes its outcome to the delegate, if one is still alive.
 */
#include "platform/messageui/MFMailComposeViewController.hpp"

namespace platform {

std::shared_ptr<MFMailComposeViewController> MFMailComposeViewController::make() {
  return create<MFMailComposeViewController>();
}

void MFMailComposeViewController::finishWithResult(MFMailComposeResult result,
                                                   std::optional<NSError> error) {
  if (result != MFMailComposeResult::Failed) error.reset();
  // The local pointer keeps the delegate alive until its callback returns.
  if (auto d = mailComposeDelegate())
    d->mailComposeControllerDidFinishWithResult(*this, result, error);
}

}  // namespace platform
