#include "platform/quartz/CALayer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainThread.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/LayerRenderer.hpp"

namespace platform {

namespace {

bool isFinite(CGPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool isFinite(const CGRect& r) {
  return isFinite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

}  // namespace

std::shared_ptr<CALayer> CALayer::make() { return std::shared_ptr<CALayer>(new CALayer()); }

CALayer::~CALayer() {
  for (const auto& running : animations_) notifyStopped(running, false);
  // Sublayers that only this layer holds are emptied here before they go, so that releasing a
  // chain of any depth takes one level of the stack.
  std::vector<std::shared_ptr<CALayer>> pending = std::move(sublayers_);
  while (!pending.empty()) {
    std::shared_ptr<CALayer> layer = std::move(pending.back());
    pending.pop_back();
    if (layer.use_count() != 1) continue;
    for (auto& sublayer : layer->sublayers_) pending.push_back(std::move(sublayer));
    layer->sublayers_.clear();
  }
}

// The running animations are left out of the copy. Its superlayer link is one-way: the parent does
// not list the copy, and the shared sublayers still name the original as their superlayer. Copying
// maskedLayer_ makes a copy of a mask answer isServingAsMask as the original does.
CALayer::CALayer(const CALayer& other)
    : NSObject(),
      bounds_(other.bounds_),
      position_(other.position_),
      anchorPoint_(other.anchorPoint_),
      backgroundColor_(other.backgroundColor_),
      opacity_(other.opacity_),
      cornerRadius_(other.cornerRadius_),
      masksToBounds_(other.masksToBounds_),
      hidden_(other.hidden_),
      borderWidth_(other.borderWidth_),
      borderColor_(other.borderColor_),
      name_(other.name_),
      sublayers_(other.sublayers_),
      superlayer_(other.superlayer_),
      delegate_(other.delegate_),
      mask_(other.mask_),
      maskedLayer_(other.maskedLayer_) {}

std::shared_ptr<CALayer> CALayer::makePresentationCopy() const {
  // Plain new is needed because the copy constructor is protected, which std::make_shared could
  // not reach.
  return std::shared_ptr<CALayer>(new CALayer(*this));
}

// Position locates the anchor point, so the origin lies anchor times size before it: position
// (100, 50), anchor (0.5, 0.5) and size 40 by 20 give the origin (80, 40).
CGRect CALayer::frame() const {
  double width = bounds_.size.width;
  double height = bounds_.size.height;
  return {position_.x - anchorPoint_.x * width, position_.y - anchorPoint_.y * height, width,
          height};
}

void CALayer::setFrame(const CGRect& frame) {
  assertMainThread();
  CGRect f = CGRectStandardize(frame);
  CGPoint position{f.origin.x + anchorPoint_.x * f.size.width,
                   f.origin.y + anchorPoint_.y * f.size.height};
  if (!isFinite(f) || !isFinite(position)) return;
  bounds_.size = f.size;
  position_ = position;
}

void CALayer::setBounds(const CGRect& bounds) {
  if (isFinite(bounds)) bounds_ = bounds;
}

void CALayer::setPosition(CGPoint position) {
  if (isFinite(position)) position_ = position;
}

void CALayer::setAnchorPoint(CGPoint anchorPoint) {
  if (isFinite(anchorPoint)) anchorPoint_ = anchorPoint;
}

void CALayer::setOpacity(double opacity) {
  if (!std::isnan(opacity)) opacity_ = std::clamp(opacity, 0.0, 1.0);
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
  assertMainThread();
  insertSublayerAtIndex(layer, sublayers_.size());
}

void CALayer::insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index) {
  assertMainThread();
  if (!layer || isSelfOrAncestor(layer.get())) return;
  auto keep = layer;  // the layer may be owned only by its old superlayer
  if (auto old = layer->superlayer()) {
    old->detachSublayer(layer.get());
  }
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superlayer_ = sharedAs<CALayer>();
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer,
                                  const std::shared_ptr<CALayer>& sibling) {
  auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
  if (!sibling || it == sublayers_.end() || layer == sibling) {
    addSublayer(layer);
    return;
  }
  // The layer may already sit below the sibling; count the index without it.
  auto index = static_cast<std::size_t>(it - sublayers_.begin()) + 1;
  auto current = std::find(sublayers_.begin(), sublayers_.end(), layer);
  // Moving A above B in [A, B, C] starts from index 2; taking A out first shifts B down, so index
  // 1 gives [B, A, C].
  if (current != sublayers_.end() && current < it) --index;
  insertSublayerAtIndex(layer, index);
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer,
                                  const std::shared_ptr<CALayer>& sibling) {
  auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
  if (!sibling || it == sublayers_.end() || layer == sibling) {
    insertSublayerAtIndex(layer, 0);
    return;
  }
  auto index = static_cast<std::size_t>(it - sublayers_.begin());
  auto current = std::find(sublayers_.begin(), sublayers_.end(), layer);
  // Moving A below C in [A, B, C] turns index 2 into 1, which gives [B, A, C]; index 2 would put A
  // above C.
  if (current != sublayers_.end() && current < it) --index;
  insertSublayerAtIndex(layer, index);
}

void CALayer::setMask(const std::shared_ptr<CALayer>& mask) {
  if (mask.get() == this) return;
  // The old link is cleared before the new one is set, so setting the same mask again still leaves
  // its back link in place.
  if (mask_) mask_->maskedLayer_.reset();
  mask_ = mask;
  if (mask_) mask_->maskedLayer_ = sharedAs<CALayer>();
}

// --- animations ----------------------------------------------------------------------------------

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
  assertMainThread();
  if (!animation) return;
  removeAnimationForKey(key);
  auto copy = animation->copy();
  double start = copy->beginTime() != 0 ? copy->beginTime() : CACurrentMediaTime();
  double end = start + copy->activeDuration();
  animations_.push_back({key, copy, start, end});
  // Only a delegate needs the end to be noticed when nothing draws or asks.
  if (!copy->delegate() || !std::isfinite(end)) return;
  RunLoop::main().performAtUptime(end, [weak = std::weak_ptr<CALayer>(sharedAs<CALayer>())] {
    if (auto layer = weak.lock()) layer->dropFinishedAnimations();
  });
}

void CALayer::notifyStopped(const RunningAnimation& running, bool finished) {
  if (!running.animation->delegate()) return;
  RunLoop::main().perform([animation = running.animation, finished] {
    animation->delegate()->animationDidStop(*animation, finished);
  });
}

void CALayer::removeAnimationForKey(const std::string& key) {
  auto it = std::find_if(animations_.begin(), animations_.end(),
                         [&](const RunningAnimation& a) { return a.key == key; });
  if (it == animations_.end()) return;
  RunningAnimation removed = std::move(*it);
  animations_.erase(it);
  if (!removed.endNotified) notifyStopped(removed, false);
}

void CALayer::removeAllAnimations() {
  auto removed = std::move(animations_);
  animations_.clear();
  for (const auto& running : removed) {
    if (!running.endNotified) notifyStopped(running, false);
  }
}

void CALayer::dropFinishedAnimations() {
  double now = CACurrentMediaTime();
  // The delegates hear of it on a later turn of the run loop, so the list stays as it is here.
  for (auto& running : animations_) {
    if (now >= running.endTime && !running.endNotified) {
      running.endNotified = true;
      notifyStopped(running, true);
    }
  }
  std::erase_if(animations_, [now](const RunningAnimation& running) {
    return now >= running.endTime && running.animation->isRemovedOnCompletion();
  });
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) {
  dropFinishedAnimations();
  for (const auto& running : animations_) {
    if (running.key == key) return running.animation;
  }
  return nullptr;
}

std::vector<std::string> CALayer::animationKeys() {
  dropFinishedAnimations();
  std::vector<std::string> keys;
  for (const auto& running : animations_) keys.push_back(running.key);
  return keys;
}

std::shared_ptr<CALayer> CALayer::presentationLayer() {
  dropFinishedAnimations();
  auto presentation = makePresentationCopy();
  double now = CACurrentMediaTime();
  for (const auto& running : animations_) {
    running.animation->applyAtTime(now - running.startTime, *presentation, *this);
  }
  return presentation;
}

std::optional<CAAnimationValue> CALayer::valueForKeyPath(std::string_view keyPath) const {
  if (keyPath == "opacity") return opacity_;
  if (keyPath == "position") return position_;
  if (keyPath == "position.x") return position_.x;
  if (keyPath == "position.y") return position_.y;
  if (keyPath == "bounds") return bounds_;
  if (keyPath == "bounds.size") return bounds_.size;
  if (keyPath == "cornerRadius") return cornerRadius_;
  if (keyPath == "borderWidth") return borderWidth_;
  if (keyPath == "backgroundColor" && backgroundColor_) return *backgroundColor_;
  if (keyPath == "borderColor" && borderColor_) return *borderColor_;
  return std::nullopt;
}

bool CALayer::setValueForKeyPath(std::string_view keyPath, const CAAnimationValue& value) {
  // Animated values keep the geometry finite as the setters do.
  if (const auto* number = std::get_if<double>(&value)) {
    if (!std::isfinite(*number)) return false;
    if (keyPath == "opacity")
      setOpacity(*number);
    else if (keyPath == "position.x")
      position_.x = *number;
    else if (keyPath == "position.y")
      position_.y = *number;
    else if (keyPath == "cornerRadius")
      setCornerRadius(*number);
    else if (keyPath == "borderWidth")
      setBorderWidth(*number);
    else
      return false;
    return true;
  }
  if (const auto* point = std::get_if<CGPoint>(&value); point && keyPath == "position") {
    if (!isFinite(*point)) return false;
    position_ = *point;
    return true;
  }
  if (const auto* rect = std::get_if<CGRect>(&value); rect && keyPath == "bounds") {
    if (!isFinite(*rect)) return false;
    bounds_ = *rect;
    return true;
  }
  if (const auto* size = std::get_if<CGSize>(&value); size && keyPath == "bounds.size") {
    if (!std::isfinite(size->width) || !std::isfinite(size->height)) return false;
    bounds_.size = *size;
    return true;
  }
  if (const auto* color = std::get_if<CGColor>(&value)) {
    if (keyPath == "backgroundColor")
      backgroundColor_ = *color;
    else if (keyPath == "borderColor")
      borderColor_ = *color;
    else
      return false;
    return true;
  }
  return false;
}

void CALayer::removeFromSuperlayer() {
  assertMainThread();
  auto keep = sharedAs<CALayer>();
  if (auto parent = superlayer()) parent->detachSublayer(this);
}

bool CALayer::isSelfOrAncestor(const CALayer* layer) const {
  // Each step holds a strong reference to the current layer while its weak superlayer link is
  // followed. A null argument matches nothing and gives false.
  for (auto current = sharedAs<CALayer>(); current; current = current->superlayer()) {
    if (current.get() == layer) return true;
  }
  return false;
}

void CALayer::detachSublayer(const CALayer* layer) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                         [layer](const auto& s) { return s.get() == layer; });
  // The back link is reset before the erase, which may destroy the layer. A layer that is not in
  // the list changes nothing.
  if (it == sublayers_.end()) return;
  (*it)->superlayer_.reset();
  sublayers_.erase(it);
}

void CALayer::drawInContext(CGContext& context) {
  // The local strong reference keeps the delegate alive while it draws; with no delegate left,
  // nothing is drawn.
  if (auto d = delegate()) d->drawLayerInContext(*this, context);
}

void CALayer::renderInContext(CGContext& context) { LayerRenderer::renderTree(*this, context); }

}  // namespace platform
