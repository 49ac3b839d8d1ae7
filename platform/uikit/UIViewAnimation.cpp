#include "platform/uikit/UIViewAnimation.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CABasicAnimation.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

// One property's values before the first change a block made to it.
struct Change {
  std::weak_ptr<UIView> view;
  const UIView* identity;
  std::string keyPath;
  std::optional<CAAnimationValue> before;  // the model value
  std::optional<CAAnimationValue> shown;   // the presentation value at that moment
};

// Blocks being recorded (an animations block may start another animation). Main thread only,
// like the views.
std::vector<std::vector<Change>>& recordings() {
  static std::vector<std::vector<Change>> stack;
  return stack;
}

// Calls a block's completion once every animation the block made has stopped.
class BlockCompletion : public CAAnimationDelegate {
 public:
  explicit BlockCompletion(std::function<void(bool)> completion)
      : completion_(std::move(completion)) {}

  void expectOneMore() { ++pending_; }
  bool expectsAny() const { return pending_ > 0; }

  void animationDidStop(const CAAnimation&, bool finished) override {
    finished_ = finished_ && finished;
    if (pending_ > 0 && --pending_ == 0) complete();
  }

  // Calls the completion (once), whatever is pending.
  void complete() {
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(finished_);
  }

 private:
  std::function<void(bool)> completion_;
  int pending_ = 0;
  bool finished_ = true;
};

// The options and timing shared by every animation of one block.
struct BlockTiming {
  double duration;
  double delay;
  UIViewAnimationOptions options;
  std::shared_ptr<CAMediaTimingFunction> curve;
  std::shared_ptr<BlockCompletion> completion;
};

std::shared_ptr<CAMediaTimingFunction> curveFor(UIViewAnimationOptions options) {
  // Keeps bits 16 and 17 only, so transition bits from 20 up do not disturb the choice: 2 << 16
  // shifts down to 2, ease out.
  switch ((options >> 16) & 0x3) {
    case 1:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
    case 2:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut);
    case 3:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    default:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  }
}

bool isGeometry(std::string_view keyPath) { return keyPath == "position" || keyPath == "bounds"; }

// Whether `key` is the key of an animation of `keyPath` made by a block ("position",
// "position-2").
bool isKeyOf(const std::string& key, const std::string& keyPath) {
  return key == keyPath ||
         (key.size() > keyPath.size() && key.compare(0, keyPath.size(), keyPath) == 0 &&
          key[keyPath.size()] == '-');
}

// The first key of the form keyPath, keyPath-1, keyPath-2, ... that no animation of `layer` uses.
std::string freeKeyFor(CALayer& layer, const std::string& keyPath) {
  if (!layer.animationForKey(keyPath)) return keyPath;
  for (int n = 1;; ++n) {
    std::string key = keyPath + "-" + std::to_string(n);
    if (!layer.animationForKey(key)) return key;
  }
}

void removeAnimationsOf(CALayer& layer, const std::string& keyPath) {
  for (const auto& key : layer.animationKeys()) {
    if (isKeyOf(key, keyPath)) layer.removeAnimationForKey(key);
  }
}

bool isAnimatingKeyPath(CALayer& layer, const std::string& keyPath) {
  for (const auto& key : layer.animationKeys()) {
    if (isKeyOf(key, keyPath)) return true;
  }
  return false;
}

// A colour with its alpha taken away: what an absent background colour fades from or to.
std::optional<CAAnimationValue> transparentVersion(const std::optional<CAAnimationValue>& value) {
  const auto* color = value ? std::get_if<CGColor>(&*value) : nullptr;
  auto rgba = color ? color->rgba() : std::nullopt;
  if (!rgba) return std::nullopt;
  return CGColor::sRGB(rgba->red, rgba->green, rgba->blue, 0);
}

// Fills in the values of `animation` for the change from `change` to `after`; false when there is
// nothing to animate between them. Sets `key` to the key to add it under.
bool describeChange(const Change& change, const std::optional<CAAnimationValue>& after,
                    const BlockTiming& timing, CALayer& layer, CABasicAnimation& animation,
                    std::string& key) {
  bool fromCurrentState = (timing.options & UIViewAnimationOptionBeginFromCurrentState) != 0;
  if (isGeometry(change.keyPath) && !fromCurrentState && change.before && after) {
    auto offset = subtractAnimationValues(*change.before, *after);
    auto none = subtractAnimationValues(*after, *after);
    if (!offset || !none) return false;
    animation.setAdditive(true);
    animation.setFromValue(offset);
    animation.setToValue(none);
    key = freeKeyFor(layer, change.keyPath);
    return true;
  }
  bool interrupts = isAnimatingKeyPath(layer, change.keyPath);
  auto from = fromCurrentState || interrupts ? change.shown : change.before;
  auto to = after;
  if (!from) from = transparentVersion(to);
  if (!to) to = transparentVersion(from);
  if (!from || !to) return false;
  animation.setFromValue(from);
  animation.setToValue(to);
  removeAnimationsOf(layer, change.keyPath);
  key = change.keyPath;
  return true;
}

void commit(const Change& change, const BlockTiming& timing) {
  auto view = change.view.lock();
  if (!view) return;
  CALayer& layer = *view->layer();
  auto after = layer.valueForKeyPath(change.keyPath);
  if (after == change.before) return;
  auto animation = CABasicAnimation::animationWithKeyPath(change.keyPath);
  std::string key;
  if (!describeChange(change, after, timing, layer, *animation, key)) return;
  animation->setDuration(timing.duration);
  animation->setTimingFunction(timing.curve);
  if (timing.delay > 0) animation->setBeginTime(CACurrentMediaTime() + timing.delay);
  animation->setFillMode(kCAFillModeBackwards);
  if (timing.options & UIViewAnimationOptionRepeat) {
    animation->setRepeatCount(kCAAnimationRepeatForever);
  }
  animation->setAutoreverses((timing.options & UIViewAnimationOptionAutoreverse) != 0);
  if (timing.completion) {
    timing.completion->expectOneMore();
    animation->setDelegate(timing.completion);
  }
  layer.addAnimation(animation, key);
}

}  // namespace

void UIViewAnimation::run(double duration, double delay, UIViewAnimationOptions options,
                          const std::function<void()>& animations,
                          std::function<void(bool)> completion) {
  if (!std::isfinite(duration) || duration < 0) duration = 0;
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  recordings().emplace_back();
  if (animations) animations();
  std::vector<Change> changes = std::move(recordings().back());
  recordings().pop_back();

  BlockTiming timing{duration, delay, options, curveFor(options), nullptr};
  if (completion) timing.completion = std::make_shared<BlockCompletion>(std::move(completion));
  if (duration > 0) {
    for (const auto& change : changes) commit(change, timing);
  }
  if (!timing.completion || timing.completion->expectsAny()) return;
  // Nothing animates: the completion still waits for the time the block asked for.
  auto finish = [completion = timing.completion] { completion->complete(); };
  if (duration > 0 || delay > 0) {
    RunLoop::main().performAtUptime(CACurrentMediaTime() + delay + duration, std::move(finish));
  } else {
    RunLoop::main().perform(std::move(finish));
  }
}

bool UIViewAnimation::isRecording() { return !recordings().empty(); }

void UIViewAnimation::willChange(UIView& view, std::string_view keyPath) {
  auto& stack = recordings();
  if (stack.empty()) return;
  auto& changes = stack.back();
  for (const auto& c : changes) {
    if (c.identity == &view && c.keyPath == keyPath) return;  // keep the first values
  }
  CALayer& layer = *view.layer();
  auto before = layer.valueForKeyPath(keyPath);
  auto shown =
      layer.animationKeys().empty() ? before : layer.presentationLayer()->valueForKeyPath(keyPath);
  auto shared = std::static_pointer_cast<UIView>(view.shared_from_this());
  changes.push_back({shared, &view, std::string(keyPath), before, shown});
}

bool UIViewAnimation::isAnimating(const UIView& view) {
  return !view.layer()->animationKeys().empty();
}

}  // namespace platform
