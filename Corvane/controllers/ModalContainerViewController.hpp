#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane {

// Wraps one root controller for modal presentation and gives it a close button (a cross in a
// filled circle) in the top-left corner; a tap on it dismisses the container, animated.
//
// make(root) does all the set-up at once: the root becomes a child, both views load, the root's
// view goes in and the 44 x 44 button above it, pinned to the container view's top-left corner
// offset by the safe-area insets the view has at that moment (zero when it is not on screen yet).
// At every layout the root's view is the container's bounds moved down 50 points, leaving a strip
// for the button. The button's action holds the container weakly: once the container is gone, a
// tap does nothing. `onViewWillDisappear` runs on every disappearance, after the base callback,
// and is held strongly. A container made without a root (from a nib name or an archive) shows an
// empty view and no button. Main thread only.
class ModalContainerViewController : public platform::UIViewController {
 public:
  using Callback = std::function<void()>;

  static std::shared_ptr<ModalContainerViewController> make(
      const std::shared_ptr<platform::UIViewController>& rootViewController);
  // The base initialisers: no root.
  static std::shared_ptr<ModalContainerViewController> makeWithNibName(
      const std::optional<std::string>& nibName, const std::shared_ptr<platform::NSBundle>& bundle);
  static std::shared_ptr<ModalContainerViewController> makeWithCoder(platform::NSCoder& coder);

  ModalContainerViewController() = default;

  const std::shared_ptr<platform::UIViewController>& rootViewController() const {
    return rootViewController_;
  }
  // The close button, made on first use and kept.
  const std::shared_ptr<platform::UIButton>& closeButton();

  const Callback& onViewWillDisappear() const { return onViewWillDisappear_; }
  void setOnViewWillDisappear(Callback callback) { onViewWillDisappear_ = std::move(callback); }

  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

 private:
  void installRoot(const std::shared_ptr<platform::UIViewController>& root);
  void installCloseButton();

  std::shared_ptr<platform::UIViewController> rootViewController_;
  std::shared_ptr<platform::UIButton> closeButton_;
  Callback onViewWillDisappear_;
};

}  // namespace corvane
