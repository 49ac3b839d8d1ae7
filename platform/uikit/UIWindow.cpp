#include "platform/uikit/UIWindow.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace platform {

std::shared_ptr<UIWindow> UIWindow::make(const std::shared_ptr<UIWindowScene>& scene) {
  auto window = create<UIWindow>(UIScreen::mainScreen()->bounds());
  if (scene) window->setWindowScene(scene);
  return window;
}

std::shared_ptr<UIWindow> UIWindow::make(const CGRect& frame) { return create<UIWindow>(frame); }

void UIWindow::initialize() {
  UIView::initialize();
  layer()->setHidden(true);  // windows start hidden, as on the platform
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
  if (controller == root_) return;
  if (controller && (controller->parentViewController() || controller->presentingViewController()))
    return;
  bool visible = !isHidden();
  if (auto old = root_) {
    if (visible) old->beginAppearanceTransition(false, false);
    // A disappearance callback that chose a root itself has finished the swap: that choice holds.
    if (root_ != old) return;
    if (auto oldView = old->viewIfLoaded(); oldView && oldView->superview().get() == this) {
      oldView->removeFromSuperview();
    }
    if (visible) old->endAppearanceTransition();
    if (root_ != old) return;
  }
  root_ = controller;
  if (!controller) return;
  auto rootView = controller->view();
  rootView->setFrame(bounds());
  insertSubviewAtIndex(rootView, 0);
  if (visible) {
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
  }
}

void UIWindow::setWindowScene(const std::shared_ptr<UIWindowScene>& scene) {
  auto old = scene_.lock();
  if (old == scene) return;
  auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
  if (old) old->detach(this);
  scene_ = scene;
  if (scene) scene->attach(self);
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void UIWindow::makeKeyWindow() {
  auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
  if (auto scene = windowScene()) scene->setKeyWindow(self);
  UIApplication::sharedApplication()->setKeyWindow(self);
}

bool UIWindow::isKeyWindow() const {
  if (auto scene = windowScene()) return scene->keyWindow().get() == this;
  return UIApplication::sharedApplication()->keyWindow().get() == this;
}

void UIWindow::setHidden(bool hidden) {
  bool wasHidden = isHidden();
  UIView::setHidden(hidden);
  if (!root_ || wasHidden == hidden) return;
  root_->beginAppearanceTransition(!hidden, false);
  root_->endAppearanceTransition();
}

std::shared_ptr<UIWindow> UIWindow::window() const {
  return std::const_pointer_cast<UIWindow>(sharedAs<UIWindow>());
}

std::shared_ptr<UIResponder> UIWindow::nextResponder() const {
  if (auto scene = windowScene()) return scene;
  return UIApplication::sharedApplication();
}

void UIWindow::layoutSubviews() {
  UIView::layoutSubviews();
  // Controllers' views (the root's and presented ones) fill the window.
  for (const auto& sub : subviews()) {
    if (sub->owningViewController()) sub->setFrame(bounds());
  }
}

}  // namespace platform
