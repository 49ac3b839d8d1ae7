#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UIMenuElement.hpp"

namespace platform {

// A menu element or control action that runs a block. The block is held strongly; it receives
// the action, whose `sender` is the control (or the button of the menu) that performed it.
class UIAction : public UIMenuElement {
 public:
  using Handler = std::function<void(UIAction&)>;

  // The platform's actionWithTitle:image:identifier:handler: (an empty identifier gets a unique
  // one).
  static std::shared_ptr<UIAction> actionWithTitle(std::string title,
                                                   std::shared_ptr<UIImage> image,
                                                   std::string identifier, Handler handler);
  static std::shared_ptr<UIAction> actionWithHandler(Handler handler) {
    return actionWithTitle("", nullptr, "", std::move(handler));
  }

  const std::string& identifier() const { return identifier_; }
  UIMenuElementAttributes attributes() const { return attributes_; }
  void setAttributes(UIMenuElementAttributes attributes) { attributes_ = attributes; }
  UIMenuElementState state() const { return state_; }
  void setState(UIMenuElementState state) { state_ = state; }
  // The object that performed the action last (held weakly).
  std::shared_ptr<NSObject> sender() const { return sender_.lock(); }

  // Runs the block with `sender` as the sender; a disabled action does nothing.
  void performWithSender(const std::shared_ptr<NSObject>& sender);

 private:
  UIAction(std::string title, std::shared_ptr<UIImage> image, std::string identifier,
           Handler handler)
      : UIMenuElement(std::move(title), std::move(image)),
        identifier_(std::move(identifier)),
        handler_(std::move(handler)) {}

  std::string identifier_;
  Handler handler_;
  UIMenuElementAttributes attributes_ = 0;
  UIMenuElementState state_ = UIMenuElementState::Off;
  std::weak_ptr<NSObject> sender_;
};

}  // namespace platform
