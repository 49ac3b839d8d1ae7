#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace platform {

class UIView;
class CAMediaTimingFunction;

// Options of block animations, a bit mask (raw values as the platform's). Of the curve options
// (bits 16 and 17) ease-in-out is the default. Only the curve bits change how block animations
// run here; repeating and reversing are not supported (a repeating animation runs once).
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

// The timeline of UIKit block animations (UIView::animateWithDuration) on the platform clock.
//
// While an animations block runs, the views record the first value each animatable property had
// (frame, alpha, background colour); when the block returns, each property that changed gets a
// track from that value to the new model value, starting after the delay and lasting the duration,
// paced by the curve. The model values are the new ones at once: only presentation values
// (presentationFrame and friends, what the screen would show at the clock's current moment) move
// along the track. A property animated again while a track runs starts from its presentation
// value at that moment. The completion runs on the main run loop once the clock reaches the end
// (for a duration of 0, at its next turn), with true. Main thread only.
class UIViewAnimation {
 public:
  enum class Property { Frame, Alpha, BackgroundColor };

  // Runs `animations` as one animation (what UIView::animateWithDuration does).
  static void run(double duration, double delay, UIViewAnimationOptions options,
                  const std::function<void()>& animations,
                  std::function<void(bool finished)> completion);

  // Whether an animations block is being recorded now (views record their changes then).
  static bool isRecording();
  // Called by a view before it changes `property` inside a block: keeps the first value.
  static void willChangeFrame(UIView& view, const CGRect& before);
  static void willChangeAlpha(UIView& view, double before);
  static void willChangeBackgroundColor(UIView& view, const std::optional<UIColor>& before);

  // The value shown at the clock's current moment: the model value when no track runs.
  static CGRect presentationFrame(const UIView& view);
  static double presentationAlpha(const UIView& view);
  static std::optional<UIColor> presentationBackgroundColor(const UIView& view);
  // Whether a track of `view` (any property) has not reached its end yet.
  static bool isAnimating(const UIView& view);
};

}  // namespace platform
