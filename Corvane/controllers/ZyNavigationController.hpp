#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UINavigationController.hpp"

namespace corvane {

// A navigation controller whose back buttons show the arrow alone: at each push, the controller
// about to be covered gets the minimal back button display mode, so the button shown on the new
// top carries no title. Main thread only.
class ZyNavigationController : public platform::UINavigationController {
 public:
  // The base initialisers.
  static std::shared_ptr<ZyNavigationController> make(
      const std::shared_ptr<platform::UIViewController>& rootViewController = nullptr);
  // The bar classes are the platform's way to swap in custom bars; the stand-in has one kind of
  // bar, so they are accepted and not used.
  static std::shared_ptr<ZyNavigationController> makeWithNavigationBarClass(
      const std::optional<std::string>& navigationBarClass,
      const std::optional<std::string>& toolbarClass);
  static std::shared_ptr<ZyNavigationController> makeWithNibName(
      const std::optional<std::string>& nibName, const std::shared_ptr<platform::NSBundle>& bundle);
  static std::shared_ptr<ZyNavigationController> makeWithCoder(platform::NSCoder& coder);

  ZyNavigationController() = default;

  void pushViewController(const std::shared_ptr<platform::UIViewController>& controller,
                          bool animated) override;
};

}  // namespace corvane
