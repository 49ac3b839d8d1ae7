#include "platform/swiftui/UIHostingController.hpp"

#include "platform/uikit/UIView.hpp"

namespace platform::swiftui {

std::shared_ptr<UIHostingController> UIHostingController::make(AnyView rootView) {
  return create<UIHostingController>(std::move(rootView));
}

void UIHostingController::setRootView(AnyView rootView) {
  rootView_ = std::move(rootView);
  if (auto view = viewIfLoaded()) view->setNeedsLayout();
}

EnvironmentValues UIHostingController::environment() const {
  // The mode refers to the controller weakly: a view value kept elsewhere must not keep it alive.
  std::weak_ptr<const UIHostingController> weakSelf =
      std::static_pointer_cast<const UIHostingController>(shared_from_this());
  PresentationMode mode(
      [weakSelf] {
        auto self = weakSelf.lock();
        return self && self->presentingViewController() != nullptr;
      },
      [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Dismiss this controller's own presentation (and whatever it presents in turn).
        if (auto presenter = self->presentingViewController()) {
          presenter->dismissViewControllerAnimated(true);
        }
      });
  EnvironmentValues environment;
  environment.presentationMode = Binding<PresentationMode>::constant(std::move(mode));
  return environment;
}

ViewNode UIHostingController::evaluateRootView() const { return rootView_.makeNode(environment()); }

}  // namespace platform::swiftui
