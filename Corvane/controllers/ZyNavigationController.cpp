/*
 * Adjusts the covered controller's navigation item before a push made through the override, then
 * leaves the push itself to the base class. The factories that take bar classes, a nib name or a
 * coder start with an empty stack.
 */
#include "Corvane/controllers/ZyNavigationController.hpp"

#include "platform/uikit/UINavigationItem.hpp"

namespace corvane {

std::shared_ptr<ZyNavigationController> ZyNavigationController::make(
    const std::shared_ptr<platform::UIViewController>& rootViewController) {
  auto navigation = create<ZyNavigationController>();
  // The root goes in through the base push: the stack is empty, so no item changes.
  if (rootViewController)
    navigation->UINavigationController::pushViewController(rootViewController, false);
  return navigation;
}

std::shared_ptr<ZyNavigationController> ZyNavigationController::makeWithNavigationBarClass(
    const std::optional<std::string>&, const std::optional<std::string>&) {
  return create<ZyNavigationController>();
}

std::shared_ptr<ZyNavigationController> ZyNavigationController::makeWithNibName(
    const std::optional<std::string>&, const std::shared_ptr<platform::NSBundle>&) {
  return create<ZyNavigationController>();
}

std::shared_ptr<ZyNavigationController> ZyNavigationController::makeWithCoder(platform::NSCoder&) {
  return create<ZyNavigationController>();
}

void ZyNavigationController::pushViewController(
    const std::shared_ptr<platform::UIViewController>& controller, bool animated) {
  // A back button is described by the item of the controller beneath it, so with A and B on the
  // stack, pushing C alters B. This must precede the base push, after which back() would be C. On
  // an empty stack back() would be undefined, hence the test.
  if (!viewControllers().empty()) {
    viewControllers().back()->navigationItem()->setBackButtonDisplayMode(
        platform::UINavigationItemBackButtonDisplayMode::Minimal);
  }
  platform::UINavigationController::pushViewController(controller, animated);
}

}  // namespace corvane
