/*
 * Simulates the keyboard with one process-wide visible flag and frame, and announces each change
 * through notifications. Showing and hiding work out a begin and an end frame, store the new state
 * and then post four notifications in a row. Typing takes a separate path: it goes straight to the
 * current first responder and does not check whether the keyboard is up.
 */
#include "platform/uikit/UIKeyboard.hpp"

#include <cmath>
#include <memory>

#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSValue.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"

namespace platform {

namespace {

struct KeyboardState {
  bool visible = false;
  CGRect frame;
};

KeyboardState& state() {
  static KeyboardState keyboard;
  return keyboard;
}

CGRect screenBounds() { return UIScreen::mainScreen()->bounds(); }

// Directly below the screen's bottom edge: on a screen 800 points high, a height of 300 gives y =
// 800.
CGRect offScreenFrame(double height) {
  CGRect screen = screenBounds();
  return {0, CGRectGetMaxY(screen), screen.size.width, height};
}

void post(const NSNotificationName& name, const CGRect& begin, const CGRect& end) {
  NSNotification::UserInfo info{
      {UIKeyboardFrameBeginUserInfoKey, std::shared_ptr<NSObject>(NSValue::valueWithCGRect(begin))},
      {UIKeyboardFrameEndUserInfoKey, std::shared_ptr<NSObject>(NSValue::valueWithCGRect(end))},
      {UIKeyboardAnimationDurationUserInfoKey, UIKeyboard::kAnimationDuration},
      {UIKeyboardAnimationCurveUserInfoKey, UIKeyboard::kAnimationCurve},
      {UIKeyboardIsLocalUserInfoKey, true},
  };
  NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr, info);
}

// Null both without a first responder and with one that does not implement UIKeyInput. The pointer
// is borrowed and does not keep the responder alive.
UIKeyInput* keyInput() {
  auto responder = UIResponder::currentFirstResponder();
  return responder ? dynamic_cast<UIKeyInput*>(responder.get()) : nullptr;
}

}  // namespace

void UIKeyboard::show(double height) {
  // NaN, infinite and negative heights are ignored; 0 is accepted and counts as visible.
  if (!std::isfinite(height) || height < 0) return;
  auto& keyboard = state();
  CGRect screen = screenBounds();
  CGRect end{0, CGRectGetMaxY(screen) - height, screen.size.width, height};
  if (keyboard.visible && keyboard.frame == end) return;
  CGRect begin = keyboard.visible ? keyboard.frame : offScreenFrame(height);
  // Stored before the first post, so an observer that asks for the frame during a "will"
  // notification already gets the end frame.
  keyboard.visible = true;
  keyboard.frame = end;
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  post(UIKeyboardWillShowNotification, begin, end);
  post(UIKeyboardDidChangeFrameNotification, begin, end);
  post(UIKeyboardDidShowNotification, begin, end);
}

void UIKeyboard::hide() {
  auto& keyboard = state();
  if (!keyboard.visible) return;
  // Copied before the state is reset, because its height also sizes the end frame.
  CGRect begin = keyboard.frame;
  CGRect end = offScreenFrame(begin.size.height);
  keyboard.visible = false;
  keyboard.frame = CGRectZero;
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  post(UIKeyboardWillHideNotification, begin, end);
  post(UIKeyboardDidChangeFrameNotification, begin, end);
  post(UIKeyboardDidHideNotification, begin, end);
}

bool UIKeyboard::isVisible() { return state().visible; }

CGRect UIKeyboard::frame() { return state().frame; }

bool UIKeyboard::typeText(const std::string& text) {
  UIKeyInput* input = keyInput();
  if (!input) return false;
  input->insertText(text);
  return true;
}

bool UIKeyboard::deleteBackward() {
  UIKeyInput* input = keyInput();
  if (!input) return false;
  input->deleteBackward();
  return true;
}

}  // namespace platform
