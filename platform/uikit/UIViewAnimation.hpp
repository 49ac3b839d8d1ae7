#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

class UIView;

// Options of block animations, a bit mask (raw values as the platform's). Of the curve options
// (bits 16 and 17) ease-in-out is the default. Block animations honour the curve, repeat (for
// ever), autoreverse and begin-from-current-state; the other options change nothing here.
using UIViewAnimationOptions = std::uint64_t;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionRepeat = 1 << 3;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedDuration = 1 << 5;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedCurve = 1 << 6;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowAnimatedContent = 1 << 7;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionShowHideTransitionViews = 1 << 8;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedOptions = 1 << 9;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3 << 16;
// Transitions between views (bits 20 to 22), for view transitions built on these animations.
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionNone = 0 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlUp = 3 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlDown = 4 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCrossDissolve = 5 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromTop = 6 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20;

// UIKit block animations (UIView::animateWithDuration), made of Core Animation animations on the
// views' layers.
//
// While an animations block runs, the views record the model value and the shown (presentation)
// value each animatable layer property had before its first change: "position" and "bounds" (the
// frame, bounds and centre), "opacity" (alpha) and "backgroundColor". When the block returns,
// each property whose model value changed gets a CABasicAnimation on the view's layer under the
// property's key, beginning after the delay (showing its first value meanwhile), lasting the
// duration, paced by the curve, repeated for ever with the repeat option and played back and forth
// with autoreverse (after which the layer shows its model value, the new one). The model values
// are the new ones at once; the renderer and presentationFrame() show the animated values at the
// clock's current moment.
//
// Animating a property that is already animating: "position" and "bounds" animate additively (from
// the old value's offset to the new one down to nothing, under "position", then "position-1", ...),
// so that the animations sum up and what is shown moves on without a jump; the other properties
// replace the running animation and start from the value shown at that moment. With
// begin-from-current-state every property replaces its running animations and starts from the
// value shown.
//
// The completion runs on the main run loop once every animation of the block has stopped, with
// true when all ran to their end and false when one was removed or replaced before; a block that
// animates nothing completes when its duration and delay have passed (for a duration and delay of
// 0, at the loop's next turn), with true. A block repeated for ever never completes by itself.
// Main thread only.
class UIViewAnimation {
 public:
  // Runs `animations` as one animation (what UIView::animateWithDuration does).
  static void run(double duration, double delay, UIViewAnimationOptions options,
                  const std::function<void()>& animations,
                  std::function<void(bool finished)> completion);

  // Whether an animations block is being recorded now (views record their changes then).
  static bool isRecording();
  // Called by a view before it changes the layer property `keyPath` inside a block: keeps the
  // first model and shown values.
  static void willChange(UIView& view, std::string_view keyPath);

  // Whether the view's layer runs an animation (any property) that has not reached its end.
  static bool isAnimating(const UIView& view);
};

}  // namespace platform
