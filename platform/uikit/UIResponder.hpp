#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.hpp"

namespace platform {

class UITouch;
class UIEvent;

// The touches of one event delivery (the platform's set of touches).
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// An object in the responder chain (views, controllers, windows, the application).
//
// Touches: a window delivers each touch to the view it began in (see UIWindow::sendEvent). The
// base touch handlers pass the touches on to the next responder, so an object that does not
// handle them lets its superview, controller, window or application do so.
//
// First responder: the application has at most one first responder, the object that receives
// typed text (the keyboard) and editing commands. becomeFirstResponder asks the current one to
// resign first; a view that leaves its window resigns. Main thread only.
class UIResponder : public NSObject {
 public:
  // The next object of the chain: a view's controller or superview, a controller's view's
  // superview, a window's scene... Absent at the end of the chain.
  virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

  // --- touches ---------------------------------------------------------------------------------
  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);

  // --- first responder -------------------------------------------------------------------------
  // Whether the object accepts first-responder status (the base: no).
  virtual bool canBecomeFirstResponder() const { return false; }
  // Whether the object lets its first-responder status go (the base: yes).
  virtual bool canResignFirstResponder() const { return true; }
  // Makes the object the first responder: true when it is one afterwards. It asks the current
  // first responder to resign first and fails when that refuses or the object cannot become one.
  virtual bool becomeFirstResponder();
  // Gives up first-responder status: true unless the object refuses (canResignFirstResponder).
  // An object that is not the first responder answers true and changes nothing.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;

  // The application's current first responder, if any (for hosts, tests and the keyboard).
  static std::shared_ptr<UIResponder> currentFirstResponder();

 protected:
  UIResponder() = default;
};

}  // namespace platform
