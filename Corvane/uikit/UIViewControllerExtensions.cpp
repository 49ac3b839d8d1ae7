/*
 * Builds bar buttons that close a view controller and performs the closing itself. doneButton and
 * cancelButton differ just in the system item; dismissingButton binds both to
 * dismissWithAnimation, which informs the presentation delegates through reportDismissal and then
 * starts the animated dismissal.
 */
#include "Corvane/uikit/UIViewControllerExtensions.hpp"

#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIPresentationController.hpp"

namespace corvane {

namespace {

std::shared_ptr<platform::UIBarButtonItem> dismissingButton(
    platform::UIBarButtonSystemItem kind, platform::UIViewController& controller) {
  // shared_from_this needs a controller that is already owned by a shared_ptr, so do not ask for a
  // button inside the controller's constructor.
  return platform::UIBarButtonItem::make(kind, controller.shared_from_this(),
                                         platform::Selector::bind<platform::UIViewController>(
                                             "dismissWithAnimation", &dismissWithAnimation));
}

// Tells the delegate of `presentation` that it was dismissed, when it listens for that.
void reportDismissal(const std::shared_ptr<platform::UIPresentationController>& presentation) {
  if (!presentation) return;
  // Held in a local for the length of the call, since the listener below is a plain pointer into
  // it. A null delegate makes the cast null as well, and nothing is told.
  const auto delegate = presentation->delegate();
  if (auto* listener =
          dynamic_cast<platform::UIAdaptivePresentationControllerDidDismiss*>(delegate.get()))
    listener->presentationControllerDidDismiss(presentation);
}

}  // namespace

std::shared_ptr<platform::UIBarButtonItem> doneButton(platform::UIViewController& controller) {
  return dismissingButton(platform::UIBarButtonSystemItem::Done, controller);
}

std::shared_ptr<platform::UIBarButtonItem> cancelButton(platform::UIViewController& controller) {
  return dismissingButton(platform::UIBarButtonSystemItem::Cancel, controller);
}

void dismissWithAnimation(platform::UIViewController& controller) {
  // Both reports go out before the dismissal is requested, so listeners run ahead of the
  // transition, not after it.
  reportDismissal(controller.presentationController());
  if (const auto navigation = controller.navigationController())
    reportDismissal(navigation->presentationController());
  controller.dismissViewControllerAnimated(true, nullptr);
}

}  // namespace corvane
