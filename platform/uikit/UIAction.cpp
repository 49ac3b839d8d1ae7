#include "platform/uikit/UIAction.hpp"

#include <atomic>

namespace platform {

std::shared_ptr<UIAction> UIAction::actionWithTitle(std::string title,
                                                    std::shared_ptr<UIImage> image,
                                                    std::string identifier, Handler handler) {
  if (identifier.empty()) {
    static std::atomic<unsigned long> next{1};
    identifier = "action-" + std::to_string(next++);
  }
  return std::shared_ptr<UIAction>(
      new UIAction(std::move(title), std::move(image), std::move(identifier), std::move(handler)));
}

void UIAction::performWithSender(const std::shared_ptr<NSObject>& sender) {
  if (attributes_ & UIMenuElementAttributesDisabled) return;
  sender_ = sender;
  // Keep the action alive while its block runs, even if the block drops the last reference.
  auto keep = sharedAs<UIAction>();
  if (handler_) handler_(*this);
}

}  // namespace platform
