#include "Corvane/controllers/ZyMailDelegate.hpp"

namespace corvane {

const std::shared_ptr<ZyMailDelegate>& ZyMailDelegate::shared() {
  // A function-local static is initialised exactly once, even under concurrent first calls.
  static const std::shared_ptr<ZyMailDelegate> instance = make();
  return instance;
}

std::shared_ptr<ZyMailDelegate> ZyMailDelegate::make() {
  return std::make_shared<ZyMailDelegate>();
}

void ZyMailDelegate::mailComposeControllerDidFinishWithResult(
    platform::MFMailComposeViewController& controller, platform::MFMailComposeResult,
    const std::optional<platform::NSError>&) {
  controller.dismissViewControllerAnimated(true);
}

}  // namespace corvane
