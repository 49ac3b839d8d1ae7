#pragma once

#include <memory>

#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane {

// A new Done bar button (at each call) whose action dismisses `controller` with
// dismissWithAnimation.
std::shared_ptr<platform::UIBarButtonItem> doneButton(platform::UIViewController& controller);
// A new Cancel bar button (at each call), with the same action.
std::shared_ptr<platform::UIBarButtonItem> cancelButton(platform::UIViewController& controller);

// Dismisses `controller`, animated, after telling the presentation delegates about it: first the
// delegate of the controller's own presentation, then that of its navigation controller's, each
// only when it implements presentationControllerDidDismiss. (The system reports a dismissal only
// when the user swipes; this one tells them for dismissals made by code too.)
void dismissWithAnimation(platform::UIViewController& controller);

}  // namespace corvane
