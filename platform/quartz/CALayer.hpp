#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CAAnimation.hpp"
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
  // Releases the sublayers one level at a time, so that a deep tree does not go down the stack.
  ~CALayer() override;

  // Geometry is always finite: a setter given a NaN or infinite component, or one whose result
  // would not be finite (a frame whose origin plus size overflows), is ignored and the layer keeps
  // its geometry, so one bad value cannot spread through position, frame and the layers drawn
  // after it.
  CGRect bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds);
  CGPoint position() const { return position_; }
  void setPosition(CGPoint position);
  CGPoint anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(CGPoint anchorPoint);
  // The layer's rectangle in its superlayer's coordinates.
  CGRect frame() const;
  // Sets bounds size and position so that the layer covers `frame` (bounds origin unchanged).
  void setFrame(const CGRect& frame);

  const std::optional<CGColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<CGColor> color) { backgroundColor_ = std::move(color); }
  // 0 (invisible) to 1 (opaque); values outside are clamped, NaN is ignored.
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
  // Inserts `layer` just above (after) or below (before) `sibling` among the sublayers; without
  // such a sibling, on top or at the bottom. Refused like addSublayer.
  void insertSublayerAbove(const std::shared_ptr<CALayer>& layer,
                           const std::shared_ptr<CALayer>& sibling);
  void insertSublayerBelow(const std::shared_ptr<CALayer>& layer,
                           const std::shared_ptr<CALayer>& sibling);
  // Detaches the layer from its superlayer; nothing happens without one.
  void removeFromSuperlayer();
  // Whether `layer` is the receiver or one of its ancestors.
  bool isSelfOrAncestor(const CALayer* layer) const;

  // A layer whose alpha gates this one: the layer and its sublayers show only where the mask's
  // drawing (its background, content, glyphs and sublayers, placed at its frame in this layer's
  // bounds coordinates) is opaque. A layer serving as a mask is not drawn in its own place in the
  // tree. The receiver itself is refused as its own mask.
  const std::shared_ptr<CALayer>& mask() const { return mask_; }
  void setMask(const std::shared_ptr<CALayer>& mask);
  // Whether the layer is the mask of a layer that still exists.
  bool isServingAsMask() const { return !maskedLayer_.expired(); }

  // --- animations (see CAAnimation) ----------------------------------------------------------
  // Adds a copy of `animation` under `key`, starting at its beginTime, or now on the platform clock
  // when that is 0; it replaces an animation under the same key. A null animation is ignored.
  // The delegate of an animation is told when it stops: at the end of its active time (the main
  // run loop runs a timed task for that), or when it is removed, replaced or its layer goes away.
  void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  // The running animation under `key` (null when none); animations that have run their course
  // are gone.
  std::shared_ptr<CAAnimation> animationForKey(const std::string& key);
  // The keys of the running animations, in the order they were added.
  std::vector<std::string> animationKeys();
  // A copy of the layer showing its animated values at the current moment of the platform clock
  // (the model values where nothing animates); what the renderer draws. It shares the sublayers,
  // mask and delegate of the layer.
  std::shared_ptr<CALayer> presentationLayer();
  // The value of an animatable property by key path ("opacity", "position", "position.x",
  // "position.y", "bounds", "bounds.size", "cornerRadius", "borderWidth", "backgroundColor",
  // "borderColor"; subclasses add theirs); absent for an unknown path or an unset colour.
  virtual std::optional<CAAnimationValue> valueForKeyPath(std::string_view keyPath) const;
  // Sets an animatable property; false (nothing changed) for an unknown path or a value of the
  // wrong kind.
  virtual bool setValueForKeyPath(std::string_view keyPath, const CAAnimationValue& value);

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
  // A copy of the model values, sublayers, mask and delegate (no animations), for the presentation
  // layer; subclasses copy their own values too.
  CALayer(const CALayer& other);
  virtual std::shared_ptr<CALayer> makePresentationCopy() const;

 private:
  struct RunningAnimation;
  void detachSublayer(const CALayer* layer);
  void dropFinishedAnimations();
  // Tells the delegate of `running`, if any, on the main run loop that it stopped.
  static void notifyStopped(const RunningAnimation& running, bool finished);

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
  std::shared_ptr<CALayer> mask_;
  std::weak_ptr<CALayer> maskedLayer_;
  struct RunningAnimation {
    std::string key;
    std::shared_ptr<CAAnimation> animation;
    double startTime;  // monotonic platform clock
    double endTime;    // startTime + active duration, compared as is so that timers agree
    bool endNotified = false;
  };
  std::vector<RunningAnimation> animations_;
};

}  // namespace platform
