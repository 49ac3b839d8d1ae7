#include "platform/quartz/CALayer.hpp"

#include <algorithm>

#include "platform/quartz/LayerRenderer.hpp"

namespace platform {

std::shared_ptr<CALayer> CALayer::make() { return std::shared_ptr<CALayer>(new CALayer()); }

CGRect CALayer::frame() const {
  double width = bounds_.size.width;
  double height = bounds_.size.height;
  return {position_.x - anchorPoint_.x * width, position_.y - anchorPoint_.y * height, width,
          height};
}

void CALayer::setFrame(const CGRect& frame) {
  CGRect f = CGRectStandardize(frame);
  bounds_.size = f.size;
  position_ = {f.origin.x + anchorPoint_.x * f.size.width,
               f.origin.y + anchorPoint_.y * f.size.height};
}

void CALayer::setOpacity(double opacity) { opacity_ = std::clamp(opacity, 0.0, 1.0); }

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
  insertSublayerAtIndex(layer, sublayers_.size());
}

void CALayer::insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index) {
  if (!layer || isSelfOrAncestor(layer.get())) return;
  auto keep = layer;  // the layer may be owned only by its old superlayer
  if (auto old = layer->superlayer()) {
    old->detachSublayer(layer.get());
  }
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superlayer_ = sharedAs<CALayer>();
}

void CALayer::removeFromSuperlayer() {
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
