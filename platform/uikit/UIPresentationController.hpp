#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

class UIPresentationController;
class UIViewController;

// The delegate of a presentation (the platform's UIAdaptivePresentationControllerDelegate). Its
// methods are all optional: each is its own small interface below, and "responds to" is a
// dynamic_cast to it. A delegate derives from this base and from the interfaces it implements.
class UIAdaptivePresentationControllerDelegate {
 public:
  virtual ~UIAdaptivePresentationControllerDelegate() = default;
};

// Optional: told after the user dismissed the presentation by gesture.
class UIAdaptivePresentationControllerDidDismiss {
 public:
  virtual ~UIAdaptivePresentationControllerDidDismiss() = default;
  virtual void presentationControllerDidDismiss(
      const std::shared_ptr<UIPresentationController>& presentationController) = 0;
};

// Optional: told before a dismissal by gesture starts.
class UIAdaptivePresentationControllerWillDismiss {
 public:
  virtual ~UIAdaptivePresentationControllerWillDismiss() = default;
  virtual void presentationControllerWillDismiss(
      const std::shared_ptr<UIPresentationController>& presentationController) = 0;
};

// Optional: asked whether a dismissal by gesture may happen.
class UIAdaptivePresentationControllerShouldDismiss {
 public:
  virtual ~UIAdaptivePresentationControllerShouldDismiss() = default;
  virtual bool presentationControllerShouldDismiss(
      const std::shared_ptr<UIPresentationController>& presentationController) = 0;
};

// Manages one controller's modal presentation. The presented controller owns it; it refers to both
// controllers and to its delegate weakly. Main thread only.
class UIPresentationController : public NSObject {
 public:
  static std::shared_ptr<UIPresentationController> make(
      const std::shared_ptr<UIViewController>& presented);

  std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
  // The presenter while the presentation lasts; absent before and after.
  std::shared_ptr<UIViewController> presentingViewController() const;

  std::shared_ptr<UIAdaptivePresentationControllerDelegate> delegate() const {
    return delegate_.lock();
  }
  // Held weakly.
  void setDelegate(const std::shared_ptr<UIAdaptivePresentationControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // Host/test API: what the system does when the user swipes the sheet down. Asks the delegate
  // (presentationControllerShouldDismiss, if implemented; a "no" ends here and returns false),
  // tells it presentationControllerWillDismiss, dismisses the presented controller animated, and
  // tells it presentationControllerDidDismiss once the dismissal has finished. False when the
  // controller is not presented, or when the delegate dismissed it itself while told it would be.
  bool dismissByUserGesture();

 private:
  UIPresentationController() = default;

  std::weak_ptr<UIViewController> presented_;
  std::weak_ptr<UIAdaptivePresentationControllerDelegate> delegate_;
};

}  // namespace platform
