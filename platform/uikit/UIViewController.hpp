#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/UIResponder.hpp"

namespace platform {

class UIView;
class UINavigationController;
class UIViewControllerTransitionCoordinator;
class UINavigationItem;
class UITabBarItem;
class UIPresentationController;

// How a controller is shown when presented (raw values as the platform's).
enum class UIModalPresentationStyle : int {
  Automatic = -2,  // resolves to PageSheet
  None = -1,
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
  Popover = 7,
};

// The style of the status bar's content (raw values as the platform's).
enum class UIStatusBarStyle : long { Default = 0, LightContent = 1, DarkContent = 3 };

// Manages one screenful of views: loading its view, appearance, modal presentation and child
// controllers.
//
// View: loaded on first use of view() (loadView, then viewDidLoad, exactly once).
//
// Appearance: viewWillAppear / viewDidAppear / viewWillDisappear / viewDidDisappear come in pairs
// and never repeat a state (a controller that has appeared does not appear again before it has
// disappeared). A container forwards them to the children whose views are inside its view.
//
// Presentation: presentViewController links the two controllers at once (presentedViewController
// / presentingViewController) and sends the "will" callbacks before it returns. The "did" half
// (viewDidAppear, and for full-screen styles the presenter's viewDidDisappear) and the completion
// run:
//   - animated: on the main queue, after the call returns (drive it with
//     RunLoop::main().runUntilIdle());
//   - not animated: before the call returns.
// Dismissal is the mirror: the "will" callbacks at once, the unlinking of the dismissed chain, the
// "did" callbacks and the completion at the end of the transition (same timing rule). During an
// animated dismissal presentedViewController still answers the dismissed controller and
// isBeingDismissed() is true, as on the platform.
// A presentation from a child controller is made by its outermost parent (the one that fills the
// window), whose presentedViewController is then the new controller.
// Refused, with no effect and no completion (the platform logs or stops here): presenting null,
// the receiver, a controller that is already presented or is a child, and presenting from a
// controller that is already presenting another.
//
// Ownership: presentedViewController is strong, presentingViewController weak; the parent owns its
// children, a child refers to its parent weakly; the controller owns its view. A presenter that is
// destroyed takes the views of the chain it presents out of their window. Main thread only.
class UIViewController : public UIResponder {
 public:
  using Completion = std::function<void()>;

  static std::shared_ptr<UIViewController> make();

  // Makes a T (UIViewController or a subclass) with `args`.
  template <typename T, typename... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // Public for create<T>; always make controllers through a factory.
  UIViewController() = default;
  ~UIViewController() override;

  // --- the view -------------------------------------------------------------------------------
  // The root view, loaded on first use (loadView then viewDidLoad).
  std::shared_ptr<UIView> view();
  // The root view if loaded, without loading it.
  std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return static_cast<bool>(view_); }
  // Replaces the root view (null unloads it; the next view() loads again).
  void setView(const std::shared_ptr<UIView>& view);
  // Makes the root view; the base makes a plain view the size of the main screen. Overrides call
  // setView and do not call the base.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // --- appearance -----------------------------------------------------------------------------
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  // Starts an appearance (true) or disappearance (false): sends the "will" callback unless the
  // controller is already in or moving to that state, and forwards to visible children.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  // Ends the transition begun last: sends the "did" callback and forwards to children.
  void endAppearanceTransition();
  // Whether the controller has appeared (viewDidAppear sent, no disappearance begun since).
  bool isAppeared() const { return appearance_ == Appearance::Appeared; }

  // --- presentation ---------------------------------------------------------------------------
  void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                             Completion completion = nullptr);
  // Dismisses the controllers presented by the receiver (and everything they present); when the
  // receiver presents nothing, dismisses the receiver from its presenter. With nothing to dismiss
  // nothing happens and the completion does not run.
  void dismissViewControllerAnimated(bool animated, Completion completion = nullptr);
  // The controller this one (or its outermost parent) presents.
  std::shared_ptr<UIViewController> presentedViewController() const;
  // The controller that presents this one (or its outermost parent).
  std::shared_ptr<UIViewController> presentingViewController() const;
  // The object managing this controller's presentation, made on first use so that its delegate
  // can be set before presenting; kept after dismissal.
  std::shared_ptr<UIPresentationController> presentationController();
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  UIModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) { modalStyle_ = style; }

  // --- containment ----------------------------------------------------------------------------
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
    return children_;
  }
  // Adds a child (sending it willMoveToParentViewController(this) first); the caller adds its
  // view and calls didMoveToParentViewController. The receiver, an ancestor, a controller that
  // presents the receiver (directly or down a chain), one that is itself presented or the root of
  // a window (its view belongs to that presentation or window), or null is refused.
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  // Removes the receiver from its parent and sends didMoveToParentViewController(null).
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
  // The nearest navigation controller among the receiver's parents.
  std::shared_ptr<UINavigationController> navigationController() const;

  // --- navigation appearance ------------------------------------------------------------------
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // The item a navigation bar shows for this controller, made on first use.
  std::shared_ptr<UINavigationItem> navigationItem();
  // The item a tab bar shows for this controller, made on first use.
  std::shared_ptr<UITabBarItem> tabBarItem();
  void setTabBarItem(std::shared_ptr<UITabBarItem> item) { tabBarItem_ = std::move(item); }

  // --- system chrome preferences ---------------------------------------------------------------
  virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual bool prefersHomeIndicatorAutoHidden() const { return false; }

  // --- size transitions -----------------------------------------------------------------------
  // Told before the view changes to `size` (a window rotating or resizing); work added to the
  // coordinator runs along the transition's animation. The base passes it on to the children.
  virtual void viewWillTransitionToSize(
      CGSize size, const std::shared_ptr<UIViewControllerTransitionCoordinator>& coordinator);

  std::shared_ptr<UIResponder> nextResponder() const override;

 protected:
  // The outermost parent (the receiver when it has none): the controller that presents.
  std::shared_ptr<UIViewController> presentationHost();
  std::shared_ptr<const UIViewController> presentationHost() const;
  // Children that are showing: their view is loaded and inside the receiver's view.
  std::vector<std::shared_ptr<UIViewController>> visibleChildren() const;
  // The children in order, for containers that reorder them.
  std::vector<std::shared_ptr<UIViewController>>& mutableChildren() { return children_; }
  // Whether `controller` is the receiver or one of its parents.
  bool isSelfOrParent(const UIViewController* controller) const;
  // Whether `controller` presents the receiver, directly or further down the presented chain
  // (and so owns it: adopting it as a child would make a cycle).
  bool isPresenterOf(const UIViewController* controller) const;
  // Whether `controller` is free to become the receiver's child: it has no parent, is not
  // presented, and is neither the receiver, one of its parents nor one of its presenters.
  bool canAdoptAsChild(const UIViewController& controller) const;
  // Whether the receiver is the root controller of the window its view is in.
  bool isRootOfAWindow() const;

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  void finishPresentation(const std::shared_ptr<UIViewController>& presented, bool fullScreen,
                          Completion completion);
  void finishDismissal(const std::vector<std::shared_ptr<UIViewController>>& chain, bool fullScreen,
                       Completion completion);
  bool coversPresenter() const;

  std::shared_ptr<UIView> view_;
  bool loadingView_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool lastTransitionAnimated_ = false;

  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
  std::shared_ptr<UIPresentationController> presentationController_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  UIModalPresentationStyle modalStyle_ = UIModalPresentationStyle::Automatic;

  std::weak_ptr<UIViewController> parent_;
  std::vector<std::shared_ptr<UIViewController>> children_;

  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::shared_ptr<UITabBarItem> tabBarItem_;
};

}  // namespace platform
