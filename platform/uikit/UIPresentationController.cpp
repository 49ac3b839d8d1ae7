/*
 * Runs a modal dismissal that the user starts by gesture. It consults the delegate's optional
 * interfaces in order (should, will, did), leaves the dismissal itself to the presenter, and looks
 * the presenter up through the presented controller instead of storing it.
 */
#include "platform/uikit/UIPresentationController.hpp"

#include "platform/uikit/UIViewController.hpp"

namespace platform {

std::shared_ptr<UIPresentationController> UIPresentationController::make(
    const std::shared_ptr<UIViewController>& presented) {
  std::shared_ptr<UIPresentationController> controller(new UIPresentationController());
  controller->presented_ = presented;
  return controller;
}

std::shared_ptr<UIViewController> UIPresentationController::presentingViewController() const {
  auto presented = presentedViewController();
  return presented ? presented->presentingViewController() : nullptr;
}

bool UIPresentationController::dismissByUserGesture() {
  auto presented = presentedViewController();
  auto presenter = presentingViewController();
  if (!presented || !presenter || presented->isBeingDismissed()) return false;
  auto self = sharedAs<UIPresentationController>();
  auto d = delegate();
  // With no delegate the cast of a null pointer yields null, so the question is skipped and the
  // dismissal goes ahead.
  if (auto should = dynamic_cast<UIAdaptivePresentationControllerShouldDismiss*>(d.get())) {
    if (!should->presentationControllerShouldDismiss(self)) return false;
  }
  if (auto will = dynamic_cast<UIAdaptivePresentationControllerWillDismiss*>(d.get())) {
    will->presentationControllerWillDismiss(self);
    // The delegate may have dismissed the controller itself; the presenter, presenting nothing
    // now, would otherwise dismiss itself from its own presenter.
    if (presented->presentingViewController() != presenter || presented->isBeingDismissed()) {
      return false;
    }
  }
  // The completion holds this object weakly, so a pending dismissal does not keep it alive; if it
  // is gone by then, nobody is told. The delegate is fetched again at that point, so one replaced
  // meanwhile gets the call.
  std::weak_ptr<UIPresentationController> weakSelf = self;
  presenter->dismissViewControllerAnimated(true, [weakSelf] {
    auto strong = weakSelf.lock();
    if (!strong) return;
    auto delegate = strong->delegate();
    if (auto did = dynamic_cast<UIAdaptivePresentationControllerDidDismiss*>(delegate.get())) {
      did->presentationControllerDidDismiss(strong);
    }
  });
  return true;
}

}  // namespace platform
