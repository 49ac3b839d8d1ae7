/*
 * Wraps one adopted root controller and lays a close button over it. make() creates the container
 * first and adopts the root afterwards, because both the adoption and the button's action need a
 * shared pointer to the container. installRoot() records the root in rootViewController_, which
 * the layout override reads at each pass to place the root's view.
 */
#include "Corvane/controllers/ModalContainerViewController.hpp"

#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIImage.hpp"

namespace corvane {

std::shared_ptr<ModalContainerViewController> ModalContainerViewController::make(
    const std::shared_ptr<platform::UIViewController>& rootViewController) {
  auto container = create<ModalContainerViewController>();
  container->installRoot(rootViewController);
  return container;
}

std::shared_ptr<ModalContainerViewController> ModalContainerViewController::makeWithNibName(
    const std::optional<std::string>&, const std::shared_ptr<platform::NSBundle>&) {
  return create<ModalContainerViewController>();
}

std::shared_ptr<ModalContainerViewController> ModalContainerViewController::makeWithCoder(
    platform::NSCoder&) {
  return create<ModalContainerViewController>();
}

// The container keeps the button and the button keeps its action, so a strong capture in the
// action would form a cycle that outlives the dismissal.
const std::shared_ptr<platform::UIButton>& ModalContainerViewController::closeButton() {
  if (!closeButton_) {
    std::weak_ptr<ModalContainerViewController> weakSelf = sharedAs<ModalContainerViewController>();
    auto action = platform::UIAction::actionWithTitle("", nullptr, "", [weakSelf](auto&) {
      if (auto container = weakSelf.lock()) container->dismissViewControllerAnimated(true);
    });
    closeButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom, action);
  }
  return closeButton_;
}

// rootViewController_ is set only after the parent check, so a null or refused root leaves neither
// a root view nor a button. The button goes in last so that it lies above the root's view.
void ModalContainerViewController::installRoot(
    const std::shared_ptr<platform::UIViewController>& root) {
  if (!root) return;
  addChildViewController(root);
  // A root the container could not adopt (already someone's child, say) is left where it is.
  if (root->parentViewController().get() != this) return;
  rootViewController_ = root;
  root->didMoveToParentViewController(sharedAs<platform::UIViewController>());
  // Provisional: the next layout pass replaces this frame with the lowered one.
  root->view()->setFrame(view()->bounds());
  view()->addSubview(root->view());
  installCloseButton();
}

void ModalContainerViewController::installCloseButton() {
  auto& button = closeButton();
  button->setImage(platform::UIImage::systemImageNamed("xmark.circle.fill"),
                   platform::UIControlStateNormal);
  button->sizeToFit();
  // Otherwise the frame left by sizeToFit() would become constraints that clash with the four
  // below.
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto container = view();
  container->addSubview(button);
  // The insets as they are now: the button does not follow later safe-area changes.
  platform::UIEdgeInsets insets = container->safeAreaInsets();
  // Activation needs both views in one hierarchy, hence addSubview() first. With a top inset of 47
  // the button spans y 47 to 91.
  button->topAnchor().constraintEqualToAnchor(container->topAnchor(), insets.top)->setActive(true);
  button->leftAnchor()
      .constraintEqualToAnchor(container->leftAnchor(), insets.left)
      ->setActive(true);
  button->heightAnchor().constraintEqualToConstant(44)->setActive(true);
  button->widthAnchor().constraintEqualToConstant(44)->setActive(true);
}

void ModalContainerViewController::viewWillDisappear(bool animated) {
  platform::UIViewController::viewWillDisappear(animated);
  if (onViewWillDisappear_) onViewWillDisappear_();
}

void ModalContainerViewController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  if (!rootViewController_) return;
  // Starting from the bounds each time keeps the shift from adding up over repeated passes.
  platform::CGRect frame = view()->bounds();
  frame.origin.y += 50;
  rootViewController_->view()->setFrame(frame);
}

}  // namespace corvane
