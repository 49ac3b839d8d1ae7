#include "platform/uikit/UIWindow.hpp"

#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIViewControllerTransitionCoordinator.hpp"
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
  // A controller that has a parent or is presented already has its place in another hierarchy, so
  // it is refused as a root.
  if (controller && (controller->parentViewController() || controller->presentingViewController()))
    return;
  // With a hidden window the swap sends no appearance callbacks; setHidden(false) sends them
  // later.
  bool visible = !isHidden();
  if (auto old = root_) {
    if (visible) old->beginAppearanceTransition(false, false);
    // A disappearance callback that chose a root itself has finished the swap: that choice holds.
    if (root_ != old) return;
    if (auto oldView = old->viewIfLoaded(); oldView && oldView->superview().get() == this) {
      oldView->removeFromSuperview();
    }
    if (visible) old->endAppearanceTransition();
    // viewDidDisappear may have set another root too; going on would overwrite it.
    if (root_ != old) return;
  }
  root_ = controller;
  if (!controller) return;
  auto rootView = controller->view();
  rootView->setFrame(bounds());
  // Index 0 keeps the root's view beneath presented views already in the window.
  insertSubviewAtIndex(rootView, 0);
  if (visible) {
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
  }
}

void UIWindow::setWindowScene(const std::shared_ptr<UIWindowScene>& scene) {
  auto old = scene_.lock();
  if (old == scene) return;
  auto self = sharedAs<UIWindow>();
  if (old) old->detach(this);
  scene_ = scene;
  if (scene) scene->attach(self);
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void UIWindow::makeKeyWindow() {
  auto self = sharedAs<UIWindow>();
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
  // Repeating the current state sends nothing, so a second makeKeyAndVisible does not make the
  // root appear twice.
  if (!root_ || wasHidden == hidden) return;
  root_->beginAppearanceTransition(!hidden, false);
  root_->endAppearanceTransition();
}

// --- events --------------------------------------------------------------------------------------

namespace {

// The enabled recognisers of `view` and of its superviews, nearest first.
std::vector<std::shared_ptr<UIGestureRecognizer>> recognizersAbove(
    const std::shared_ptr<UIView>& view) {
  std::vector<std::shared_ptr<UIGestureRecognizer>> found;
  for (auto v = view; v; v = v->superview()) {
    for (const auto& recognizer : v->gestureRecognizers())
      if (recognizer->isEnabled()) found.push_back(recognizer);
  }
  return found;
}

// Calls the touches handler of `receiver` (a view or a recogniser) for `phase`.
template <typename Receiver>
void deliverByPhase(Receiver& receiver, UITouchPhase phase, const UITouchSet& touches,
                    const std::shared_ptr<UIEvent>& event) {
  switch (phase) {
    case UITouchPhase::Began:
      receiver.touchesBegan(touches, event);
      break;
    case UITouchPhase::Moved:
    case UITouchPhase::Stationary:
      receiver.touchesMoved(touches, event);
      break;
    case UITouchPhase::Ended:
      receiver.touchesEnded(touches, event);
      break;
    case UITouchPhase::Cancelled:
      receiver.touchesCancelled(touches, event);
      break;
  }
}

bool endsSequence(UITouchPhase phase) {
  return phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled;
}

// Hands the touch to the recognisers still following it; true when one of them has taken it
// from its view.
bool deliverToRecognizers(const std::shared_ptr<UITouch>& touch,
                          const std::shared_ptr<UIEvent>& event) {
  UITouchSet touches{touch};
  bool taken = false;
  // A copy: an action may change the list.
  auto recognizers = touch->gestureRecognizers();
  for (const auto& recognizer : recognizers) {
    auto state = recognizer->state();
    bool following = recognizer->isEnabled() && state != UIGestureRecognizerState::Failed &&
                     state != UIGestureRecognizerState::Cancelled &&
                     state != UIGestureRecognizerState::Ended;
    if (following) deliverByPhase(*recognizer, touch->phase(), touches, event);
    if (recognizer->cancelsTouchesInView() && recognizer->hasRecognized()) taken = true;
  }
  if (endsSequence(touch->phase())) {
    for (const auto& recognizer : recognizers) recognizer->reset();
  }
  return taken;
}

}  // namespace

void UIWindow::sendEvent(const std::shared_ptr<UIEvent>& event) {
  if (!event) return;
  for (const auto& touch : event->allTouches()) {
    auto view = touch->view();
    if (!view) continue;
    if (touch->phase() == UITouchPhase::Began) touch->setGestureRecognizers(recognizersAbove(view));
    bool taken = deliverToRecognizers(touch, event);
    if (touch->isTakenFromView()) continue;
    UITouchSet touches{touch};
    if (taken) {
      // The gesture has it now: the view hears that its touch is over.
      touch->setTakenFromView();
      if (touch->phase() != UITouchPhase::Began) view->touchesCancelled(touches, event);
      continue;
    }
    deliverByPhase(*view, touch->phase(), touches, event);
  }
}

std::shared_ptr<UITouch> UIWindow::touchDownAtPoint(CGPoint point) {
  auto self = sharedAs<UIWindow>();
  layoutIfNeeded();
  double now = Clock::current()->monotonicNow();
  auto event = UIEvent::make({}, now);
  // The window's bounds coordinates are window coordinates.
  CGPoint inBounds{point.x + bounds().origin.x, point.y + bounds().origin.y};
  auto hit = hitTest(inBounds, event);
  auto touch = UITouch::make(self, hit, point, now);
  sendEvent(UIEvent::make({touch}, now));
  return touch;
}

void UIWindow::deliver(const std::shared_ptr<UITouch>& touch, UITouchPhase phase, CGPoint point) {
  if (!touch || touch->window().get() != this) return;
  if (touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled) return;
  double now = Clock::current()->monotonicNow();
  touch->update(phase, point, now);
  sendEvent(UIEvent::make({touch}, now));
}

void UIWindow::touchMoveToPoint(const std::shared_ptr<UITouch>& touch, CGPoint point) {
  deliver(touch, UITouchPhase::Moved, point);
}

void UIWindow::touchUpAtPoint(const std::shared_ptr<UITouch>& touch, CGPoint point) {
  deliver(touch, UITouchPhase::Ended, point);
}

std::shared_ptr<UIView> UIWindow::tapAtPoint(CGPoint point) {
  auto touch = touchDownAtPoint(point);
  touchUpAtPoint(touch, point);
  return touch->view();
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
    // Subviews without an owning controller keep their own frames.
    if (sub->owningViewController()) sub->setFrame(bounds());
  }
}

}  // namespace platform

namespace platform {

void UIWindow::setSafeAreaInsets(const UIEdgeInsets& insets) {
  safeArea_ = insets;
  setNeedsLayout();
  if (root_ && root_->viewIfLoaded()) root_->viewIfLoaded()->setNeedsLayout();
}

void UIWindow::transitionToSize(CGSize size, double duration) {
  auto coordinator = UIViewControllerTransitionCoordinator::make(duration);
  // Told before run, so that blocks the controllers queue here are in place when it starts, and
  // while the window still has its old size.
  if (root_) root_->viewWillTransitionToSize(size, coordinator);
  coordinator->run([&] {
    setFrame({frame().origin, size});
    if (root_) {
      auto rootView = root_->view();
      rootView->setFrame(bounds());
      rootView->setNeedsLayout();
    }
    // Laying out inside the block lets the frames that layout sets animate with the window.
    layoutIfNeeded();
  });
}

}  // namespace platform
