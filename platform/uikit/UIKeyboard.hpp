#pragma once

#include <string>

#include "platform/foundation/NSNotification.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

inline const NSNotificationName UIKeyboardWillShowNotification{"UIKeyboardWillShowNotification"};
inline const NSNotificationName UIKeyboardDidShowNotification{"UIKeyboardDidShowNotification"};
inline const NSNotificationName UIKeyboardWillHideNotification{"UIKeyboardWillHideNotification"};
inline const NSNotificationName UIKeyboardDidHideNotification{"UIKeyboardDidHideNotification"};
inline const NSNotificationName UIKeyboardWillChangeFrameNotification{
    "UIKeyboardWillChangeFrameNotification"};
inline const NSNotificationName UIKeyboardDidChangeFrameNotification{
    "UIKeyboardDidChangeFrameNotification"};

// Keys of the keyboard notifications' user information. The frames are NSValue objects holding a
// CGRect in screen coordinates (stored as std::shared_ptr<NSObject>); the duration is a double of
// seconds and the curve a long (the platform's animation curve raw value).
inline const std::string UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline const std::string UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline const std::string UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline const std::string UIKeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";
inline const std::string UIKeyboardIsLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

// The on-screen keyboard, as a host or a test drives it (the stand-in has no real one).
//
// show(height) brings up a keyboard of that height along the bottom of the main screen: it posts
// will-change-frame, will-show, did-change-frame and did-show on the default centre, each with the
// begin frame (below the screen) and end frame (on screen) and the keyboard's 0.25-second
// animation. Showing again while shown with another height moves it (change-frame and show
// notifications again, from the old frame); with the same height it changes nothing. hide() posts
// the hide counterparts with the end frame below the screen, and nothing when it is not shown.
// typeText and deleteBackward go to the first responder when it takes key input. Main thread only.
class UIKeyboard {
 public:
  static constexpr double kAnimationDuration = 0.25;
  static constexpr long kAnimationCurve = 7;

  static void show(double height);
  static void hide();
  static bool isVisible();
  // The frame of the keyboard on screen (CGRectZero when hidden).
  static CGRect frame();

  // Types `text` into the first responder; false when there is none that takes key input.
  static bool typeText(const std::string& text);
  static bool deleteBackward();
};

}  // namespace platform
