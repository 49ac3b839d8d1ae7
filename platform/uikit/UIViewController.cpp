/*
 * Loads a controller's view on first use, moves it through the appearance states, presents and
 * dismisses controllers, and keeps the parent/child tree. Presentation links sit on the outermost
 * parent: presented_ owns the controller above, presenting_ points back weakly. Presenting and
 * dismissing each have two halves: the first sets links and flags and begins the appearance
 * transitions, the second, handed to finishUITransition, ends them and calls the completion.
 * Appearance calls flow from a controller to the children whose views lie inside its own.
 */
#include "platform/uikit/UIViewController.hpp"

#include <algorithm>

#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITabBarItem.hpp"
#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {

std::shared_ptr<UIViewController> UIViewController::make() { return create<UIViewController>(); }

UIViewController::~UIViewController() {
  // A presenter that goes away (its window took another root) takes the views of what it presents
  // out of the window: nothing would ever dismiss them, and they would cover the new root.
  for (auto c = presented_; c; c = c->presented_) {
    if (c->view_ && std::dynamic_pointer_cast<UIWindow>(c->view_->superview())) {
      c->view_->removeFromSuperview();
    }
  }
}

// --- the view ------------------------------------------------------------------------------------

std::shared_ptr<UIView> UIViewController::view() {
  // While loadView runs, loadingView_ makes a nested view() call return null instead of recursing.
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    // Covers a loadView override that sets no view.
    if (!view_) setView(UIView::make(UIScreen::mainScreen()->bounds()));
    loadingView_ = false;
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
  if (view_ == view) return;
  if (view_) view_->owningController_.reset();
  view_ = view;
  if (view_) {
    // The lock is empty while no shared_ptr owns the controller, as in a constructor; the view
    // then gets no back link.
    if (auto self = weak_from_this().lock()) {
      view_->owningController_ = std::static_pointer_cast<UIViewController>(self);
    }
  }
}

void UIViewController::loadView() { setView(UIView::make(UIScreen::mainScreen()->bounds())); }

// --- appearance ----------------------------------------------------------------------------------

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  if (isAppearing) {
    // Only a repeat in the same direction is ignored. A reversal passes: begin(true),
    // begin(false), end gives viewWillAppear, viewWillDisappear, viewDidDisappear and no
    // viewDidAppear.
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    view();  // the view is loaded before the controller appears
    // Set before the callback, so a viewWillAppear that begins the same transition again returns
    // at once.
    appearance_ = Appearance::Appearing;
    lastTransitionAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
    lastTransitionAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // The list is built after the controller's own callback, so children added there are included,
  // and it is a copy that later changes to children_ cannot disturb.
  for (const auto& child : visibleChildren())
    child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(lastTransitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(lastTransitionAnimated_);
  } else {
    // With no transition open nothing is sent, to the children either, so an extra end call is
    // harmless.
    return;
  }
  for (const auto& child : visibleChildren()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::visibleChildren() const {
  std::vector<std::shared_ptr<UIViewController>> visible;
  // Reads view_ rather than view(), so that asking never loads a view.
  if (!view_) return visible;
  for (const auto& child : children_) {
    if (child->view_ && child->view_->isDescendantOfView(view_.get())) visible.push_back(child);
  }
  return visible;
}

// --- presentation --------------------------------------------------------------------------------

std::shared_ptr<UIViewController> UIViewController::presentationHost() {
  // Climbs to the outermost container, so a child and its containers share one presentation state.
  auto host = sharedAs<UIViewController>();
  while (auto parent = host->parentViewController()) host = parent;
  return host;
}

std::shared_ptr<const UIViewController> UIViewController::presentationHost() const {
  return const_cast<UIViewController*>(this)->presentationHost();
}

// For these styles the presenter gets disappear and appear calls; for others it stays as it is
// underneath.
bool UIViewController::coversPresenter() const {
  return modalStyle_ == UIModalPresentationStyle::FullScreen ||
         modalStyle_ == UIModalPresentationStyle::CurrentContext;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller,
                                             bool animated, Completion completion) {
  if (!controller) return;
  auto host = presentationHost();
  if (host->isSelfOrParent(controller.get()) || isSelfOrParent(controller.get())) return;
  // One presentation per host: presented_ stays set until a dismissal finishes, so presenting
  // during one is refused too. Refused calls do not run the completion.
  if (host->presented_ || host->beingDismissed_) return;
  if (controller->presenting_.lock() || controller->presented_ ||
      controller->parentViewController()) {
    return;
  }
  if (controller->isRootOfAWindow()) return;  // it cannot also be presented

  // Links and flag are set before the view loads and callbacks run, so those already see the
  // presenter, and a nested present on this host is refused.
  host->presented_ = controller;
  controller->presenting_ = host;
  controller->presentationController();  // exists for the whole presentation
  controller->beingPresented_ = true;
  bool fullScreen = controller->coversPresenter();

  auto presentedView = controller->view();
  // If the host's view is unloaded or outside a window, the presentation still goes ahead, but the
  // view is added nowhere.
  if (auto window = host->view_ ? host->view_->window() : nullptr) {
    presentedView->setFrame(window->bounds());
    window->addSubview(presentedView);
  }
  controller->beginAppearanceTransition(true, animated);
  // A viewWillAppear that dismissed the controller (or began to) leaves nothing covering the
  // presenter.
  if (fullScreen && host->presented_ == controller && !controller->beingDismissed_) {
    host->beginAppearanceTransition(false, animated);
  }
  // The captured pointers keep both controllers alive until the second half has run.
  finishUITransition(animated, [host, controller, fullScreen, completion = std::move(completion)] {
    host->finishPresentation(controller, fullScreen, completion);
  });
}

void UIViewController::finishPresentation(const std::shared_ptr<UIViewController>& presented,
                                          bool fullScreen, Completion completion) {
  presented->beingPresented_ = false;
  presented->endAppearanceTransition();
  if (fullScreen) endAppearanceTransition();
  if (completion) completion();
}

void UIViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
  auto host = presentationHost();
  std::shared_ptr<UIViewController> base, first;
  // What the host presents goes first, otherwise the host itself. If A presents B and B presents
  // C, a call on A dismisses B and C; a call on B or C dismisses only C.
  if (host->presented_) {
    base = host;
    first = host->presented_;
  } else if (auto presenter = host->presenting_.lock()) {
    base = presenter;
    first = host;
  } else {
    return;
  }
  if (first->beingDismissed_) return;

  std::vector<std::shared_ptr<UIViewController>> chain;  // top first
  for (auto c = first; c; c = c->presented_) chain.insert(chain.begin(), c);
  // All are marked before any callback runs, so that a viewWillDisappear dismissing again is
  // refused instead of starting a second dismissal of the same chain.
  for (const auto& c : chain) c->beingDismissed_ = true;
  // A controller already covered by a full-screen one has disappeared, so it ignores this and gets
  // no second viewWillDisappear.
  for (const auto& c : chain) c->beginAppearanceTransition(false, animated);
  // Only the lowest dismissed controller's style decides whether the base reappears.
  bool fullScreen = first->coversPresenter();
  if (fullScreen) base->beginAppearanceTransition(true, animated);
  finishUITransition(animated, [base, chain, fullScreen, completion = std::move(completion)] {
    base->finishDismissal(chain, fullScreen, completion);
  });
}

void UIViewController::finishDismissal(const std::vector<std::shared_ptr<UIViewController>>& chain,
                                       bool fullScreen, Completion completion) {
  // Views and links go for the whole chain before any viewDidDisappear runs, so the base can
  // present again from those callbacks or the completion.
  for (const auto& c : chain) {
    if (c->view_ && std::dynamic_pointer_cast<UIWindow>(c->view_->superview())) {
      c->view_->removeFromSuperview();
    }
    c->presented_.reset();
    c->presenting_.reset();
  }
  // The chain is top first, so its back is what the base presented; any other controller now in
  // presented_ is kept.
  if (!chain.empty() && presented_ == chain.back()) presented_.reset();
  for (const auto& c : chain) {
    c->endAppearanceTransition();
    c->beingDismissed_ = false;
  }
  if (fullScreen) endAppearanceTransition();
  if (completion) completion();
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
  return presentationHost()->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
  return presentationHost()->presenting_.lock();
}

std::shared_ptr<UIPresentationController> UIViewController::presentationController() {
  if (!presentationController_) {
    presentationController_ = UIPresentationController::make(sharedAs<UIViewController>());
  }
  return presentationController_;
}

// --- containment ---------------------------------------------------------------------------------

bool UIViewController::isRootOfAWindow() const {
  auto window = view_ ? view_->window() : nullptr;
  return window && window->rootViewController().get() == this;
}

bool UIViewController::isPresenterOf(const UIViewController* controller) const {
  // Climbs through every presenter: if A presents B and B presents C, both A and B match for C.
  for (auto p = presentingViewController(); p; p = p->presentingViewController()) {
    if (p.get() == controller) return true;
  }
  return false;
}

bool UIViewController::canAdoptAsChild(const UIViewController& controller) const {
  // Stricter than addChildViewController, which takes a child away from its old parent instead of
  // refusing it.
  return !controller.parentViewController() && !controller.presentingViewController() &&
         !isSelfOrParent(&controller) && !isPresenterOf(&controller);
}

bool UIViewController::isSelfOrParent(const UIViewController* controller) const {
  const UIViewController* current = this;
  // Keeps the parent behind the raw pointer alive until the next step.
  std::shared_ptr<UIViewController> hold;
  while (current) {
    if (current == controller) return true;
    hold = current->parentViewController();
    current = hold.get();
  }
  return false;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  // Keeps the tree free of cycles; the loops that climb parents would never end in one.
  if (!child || isSelfOrParent(child.get()) || isPresenterOf(child.get())) return;
  if (child->presenting_.lock() || child->isRootOfAWindow()) return;
  if (child->parentViewController().get() == this) return;
  if (child->parentViewController()) child->removeFromParentViewController();
  auto self = sharedAs<UIViewController>();
  // Sent before the link is made, so the child still has no parent here.
  // didMoveToParentViewController is not sent from this method.
  child->willMoveToParentViewController(self);
  children_.push_back(child);
  child->parent_ = self;
}

void UIViewController::removeFromParentViewController() {
  auto parent = parentViewController();
  if (!parent) return;
  // The parent's list may hold the last reference; without this one the erase could destroy the
  // controller while it is still running.
  auto keep = sharedAs<UIViewController>();
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  // Starts at the parent, so a navigation controller does not find itself; the nearest one wins.
  for (auto c = parentViewController(); c; c = c->parentViewController()) {
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) return nav;
  }
  return nullptr;
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = UINavigationItem::make();
  return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = UITabBarItem::make();
  return tabBarItem_;
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
  // Events climb the view tree first, then go to the parent, then to the presenter.
  if (view_) {
    if (auto superview = view_->superview()) return superview;
  }
  if (auto parent = parentViewController()) return parent;
  return presentingViewController();
}

}  // namespace platform

namespace platform {

void UIViewController::viewWillTransitionToSize(
    CGSize size, const std::shared_ptr<UIViewControllerTransitionCoordinator>& coordinator) {
  // A copy, since a child's override may add or remove children during the loop. Unlike appearance
  // calls, this reaches children whose views are not shown.
  auto children = children_;
  for (const auto& child : children) child->viewWillTransitionToSize(size, coordinator);
}

}  // namespace platform
