#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGColor.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

class CALayer;
class CGContext;

// Draws a layer's own content (a view draws its drawRect content through this).
class CALayerDelegate {
 public:
  virtual ~CALayerDelegate() = default;
  // Draws the content of `layer` into `context`, in the layer's bounds coordinates.
  virtual void drawLayerInContext(CALayer& layer, CGContext& context) = 0;
};

// A rectangle of drawn content with geometry, appearance and sublayers, drawn back to front.
//
// Geometry follows the platform: `bounds` is the layer's own coordinate space, `position` is where
// the `anchorPoint` (unit coordinates of the bounds, 0.5/0.5 by default) sits in the superlayer,
// and `frame` is derived from those three. A layer owns its sublayers and refers to its superlayer
// weakly. The background fills the bounds with rounded corners when `cornerRadius` is set; the
// content and sublayers are clipped to that shape only when `masksToBounds` is on. Main thread
// only.
class CALayer : public NSObject {
 public:
  static std::shared_ptr<CALayer> make();

  CGRect bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }
  CGPoint position() const { return position_; }
  void setPosition(CGPoint position) { position_ = position; }
  CGPoint anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(CGPoint anchorPoint) { anchorPoint_ = anchorPoint; }
  // The layer's rectangle in its superlayer's coordinates.
  CGRect frame() const;
  // Sets bounds size and position so that the layer covers `frame` (bounds origin unchanged).
  void setFrame(const CGRect& frame);

  const std::optional<CGColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<CGColor> color) { backgroundColor_ = std::move(color); }
  // 0 (invisible) to 1 (opaque); values outside are clamped.
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  // Radius of the rounded corners of the background, border and (when masking) content; negative
  // values count as 0.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius < 0 ? 0 : radius; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // A border drawn inside the bounds, above the content and sublayers.
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width < 0 ? 0 : width; }
  const std::optional<CGColor>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<CGColor> color) { borderColor_ = std::move(color); }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- the layer tree ------------------------------------------------------------------------
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
  // Appends `layer` on top of the other sublayers, taking it from its former superlayer. A null
  // layer, the receiver itself or one of its ancestors is refused (the tree stays unchanged).
  void addSublayer(const std::shared_ptr<CALayer>& layer);
  // Inserts `layer` at `index` (clamped to the number of sublayers); refused like addSublayer.
  void insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index);
  // Detaches the layer from its superlayer; nothing happens without one.
  void removeFromSuperlayer();
  // Whether `layer` is the receiver or one of its ancestors.
  bool isSelfOrAncestor(const CALayer* layer) const;

  // --- drawing -------------------------------------------------------------------------------
  std::shared_ptr<CALayerDelegate> delegate() const { return delegate_.lock(); }
  // The delegate is held weakly.
  void setDelegate(const std::shared_ptr<CALayerDelegate>& delegate) { delegate_ = delegate; }
  // Draws the layer's own content (not background, border or sublayers) in bounds coordinates.
  // The default asks the delegate; subclasses (gradients, text) draw their own.
  virtual void drawInContext(CGContext& context);
  // Draws the layer and its sublayers into `context`, the layer's bounds origin at the context's
  // current origin (the platform's renderInContext:).
  void renderInContext(CGContext& context);

 protected:
  CALayer() = default;

 private:
  void detachSublayer(const CALayer* layer);

  CGRect bounds_;
  CGPoint position_;
  CGPoint anchorPoint_{0.5, 0.5};
  std::optional<CGColor> backgroundColor_;
  double opacity_ = 1.0;
  double cornerRadius_ = 0;
  bool masksToBounds_ = false;
  bool hidden_ = false;
  double borderWidth_ = 0;
  std::optional<CGColor> borderColor_;
  std::string name_;
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  std::weak_ptr<CALayer> superlayer_;
  std::weak_ptr<CALayerDelegate> delegate_;
};

}  // namespace platform
