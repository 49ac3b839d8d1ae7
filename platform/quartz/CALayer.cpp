#include "platform/quartz/CALayer.hpp"

#include <algorithm>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainThread.hpp"
#include "platform/quartz/LayerRenderer.hpp"

namespace platform {

std::shared_ptr<CALayer> CALayer::make() { return std::shared_ptr<CALayer>(new CALayer()); }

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
  return std::shared_ptr<CALayer>(new CALayer(*this));
}

CGRect CALayer::frame() const {
  double width = bounds_.size.width;
  double height = bounds_.size.height;
  return {position_.x - anchorPoint_.x * width, position_.y - anchorPoint_.y * height, width,
          height};
}

void CALayer::setFrame(const CGRect& frame) {
  assertMainThread();
  CGRect f = CGRectStandardize(frame);
  bounds_.size = f.size;
  position_ = {f.origin.x + anchorPoint_.x * f.size.width,
               f.origin.y + anchorPoint_.y * f.size.height};
}

void CALayer::setOpacity(double opacity) { opacity_ = std::clamp(opacity, 0.0, 1.0); }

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
  if (current != sublayers_.end() && current < it) --index;
  insertSublayerAtIndex(layer, index);
}

void CALayer::setMask(const std::shared_ptr<CALayer>& mask) {
  if (mask.get() == this) return;
  if (mask_) mask_->maskedLayer_.reset();
  mask_ = mask;
  if (mask_) mask_->maskedLayer_ = sharedAs<CALayer>();
}

// --- animations ----------------------------------------------------------------------------------

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
  assertMainThread();
  if (!animation) return;
  removeAnimationForKey(key);
  animations_.push_back({key, animation->copy(), Clock::current()->monotonicNow()});
}

void CALayer::removeAnimationForKey(const std::string& key) {
  std::erase_if(animations_, [&](const RunningAnimation& a) { return a.key == key; });
}

void CALayer::dropFinishedAnimations() {
  double now = Clock::current()->monotonicNow();
  std::erase_if(animations_, [now](const RunningAnimation& a) {
    return a.animation->isRemovedOnCompletion() &&
           now - a.startTime >= a.animation->activeDuration();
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
  double now = Clock::current()->monotonicNow();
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
  if (const auto* number = std::get_if<double>(&value)) {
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
    position_ = *point;
    return true;
  }
  if (const auto* rect = std::get_if<CGRect>(&value); rect && keyPath == "bounds") {
    bounds_ = *rect;
    return true;
  }
  if (const auto* size = std::get_if<CGSize>(&value); size && keyPath == "bounds.size") {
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
  for (auto current = sharedAs<CALayer>(); current; current = current->superlayer()) {
    if (current.get() == layer) return true;
  }
  return false;
}

void CALayer::detachSublayer(const CALayer* layer) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                         [layer](const auto& s) { return s.get() == layer; });
  if (it == sublayers_.end()) return;
  (*it)->superlayer_.reset();
  sublayers_.erase(it);
}

void CALayer::drawInContext(CGContext& context) {
  if (auto d = delegate()) d->drawLayerInContext(*this, context);
}

void CALayer::renderInContext(CGContext& context) { LayerRenderer::renderTree(*this, context); }

}  // namespace platform
