#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/NSLayoutAnchor.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIGeometry.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIViewAnimation.hpp"

namespace platform {

class UIWindow;
class UIViewController;

// `UIViewNoIntrinsicMetric`: an intrinsic size component the view does not have.
inline constexpr double UIViewNoIntrinsicMetric = -1;
// Targets for systemLayoutSizeFittingSize: the smallest and a larger than any screen size.
inline constexpr CGSize UILayoutFittingCompressedSize = {0, 0};
inline constexpr CGSize UILayoutFittingExpandedSize = {10000, 10000};

// How a view fits its content into its bounds (raw values as the platform's).
enum class UIViewContentMode : int {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

class UIEvent;
class UIGestureRecognizer;
enum class UIUserInterfaceLayoutDirection : long;

// How a view's content relates to the layout direction (raw values as the platform's): forced
// either way, or (unspecified, playback, spatial) following the direction the view inherits,
// playback and spatial controls always left to right.
enum class UISemanticContentAttribute : long {
  Unspecified = 0,
  Playback = 1,
  Spatial = 2,
  ForceLeftToRight = 3,
  ForceRightToLeft = 4,
};

// A rectangle of the screen with its own layer, subviews and constraints.
//
// Ownership: a view owns its subviews (and its layer); it refers to its superview and to the
// controller whose root view it is weakly. Geometry lives in the layer: `frame` is the layer's
// frame, `bounds` its bounds, `center` its position. Subviews' layers are the layer's sublayers in
// the same order.
//
// Layout: setNeedsLayout marks the view; layoutIfNeeded runs layoutSubviews on every marked view
// of the subtree, parents before children. Layout passes, window moves and releasing a tree walk
// it without recursion, so trees of any depth are safe; drawing stops at the renderer's stated
// depth (LayerRenderer::kMaximumDrawnDepth levels). Geometry stays finite: a frame, bounds or
// centre with a NaN or infinite part is ignored (see CALayer), as is a NaN alpha. The base
// layoutSubviews places the subviews that do not translate their autoresizing mask into constraints
// from the active constraints (see AutoLayoutSolver). Changing a view's size or its subviews marks
// it. Nothing lays out by itself: hosts and the image helpers call layoutIfNeeded.
//
// Views are made by `make` (or a subclass's own factory, through `create<T>`), which constructs
// and then runs initialize(), the set-up that needs shared_from_this. Main thread only.
class UIView : public UIResponder, public CALayerDelegate {
 public:
  static std::shared_ptr<UIView> make(const CGRect& frame = CGRectZero);

  // Makes a T (UIView or a subclass) with `args` and runs its initialize().
  template <typename T, typename... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    static_cast<UIView&>(*view).initialize();  // virtual: runs T's set-up
    return view;
  }

  // Constructors are public for create<T>; always make views through a factory.
  explicit UIView(const CGRect& frame = CGRectZero);
  // Releases the subviews one level at a time, so that a deep tree does not go down the stack.
  ~UIView() override;

  // --- geometry -------------------------------------------------------------------------------
  CGRect frame() const { return layer_->frame(); }
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return layer_->bounds(); }
  // Auto Layout sizes a view through setBounds (then moves it with setFrame), so an override sees
  // every size layout gives.
  virtual void setBounds(const CGRect& bounds);
  CGPoint center() const { return layer_->position(); }
  void setCenter(CGPoint center);
  // Converts between the receiver's bounds coordinates and `view`'s (null: the window's).
  CGPoint convertPointToView(CGPoint point, const UIView* view) const;
  CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
  CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;

  // The part of the view that the window's system bars and rounded corners cover (the window's
  // safeAreaInsets where they overlap the view); zero outside a window.
  UIEdgeInsets safeAreaInsets() const;

  // --- appearance -----------------------------------------------------------------------------
  const std::shared_ptr<CALayer>& layer() const { return layer_; }
  // The layer's background colour, as a UIColor; setting it sets the layer's.
  std::optional<UIColor> backgroundColor() const;
  void setBackgroundColor(std::optional<UIColor> color);
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden) { layer_->setHidden(hidden); }
  double alpha() const { return layer_->opacity(); }
  void setAlpha(double alpha);
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Draws the view's own content into the current context (UIGraphicsGetCurrentContext), in
  // bounds coordinates. The default draws nothing.
  virtual void drawRect(const CGRect& rect);
  // Marks the content for redrawing (content is drawn at each render here, so this only notes it).
  void setNeedsDisplay() { needsDisplay_ = true; }
  UISemanticContentAttribute semanticContentAttribute() const { return semanticContent_; }
  // Changing it lays the view's scope out again: leading and trailing follow it.
  void setSemanticContentAttribute(UISemanticContentAttribute attribute);
  // The direction leading and trailing follow for this view: its forced attribute, else the
  // direction of its superview, and at the top of the tree the application's.
  UIUserInterfaceLayoutDirection effectiveUserInterfaceLayoutDirection() const;
  // The direction a view with `attribute` runs in under the application's direction.
  static UIUserInterfaceLayoutDirection userInterfaceLayoutDirectionForSemanticContentAttribute(
      UISemanticContentAttribute attribute);
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
  // The colour template images and controls draw with: the view's own when set, else its
  // superview's, the system blue at the top of the hierarchy. Setting absent inherits again.
  UIColor tintColor() const;
  virtual void setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }

  // --- block animations (see UIViewAnimation) ---------------------------------------------------
  // Runs `animations` now and animates the frames, alphas and background colours it changes over
  // `duration` seconds of the platform clock (ease in and out), as animations of the views'
  // layers; `completion` runs once they have stopped.
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
  // Replaces `fromView` by `toView` in fromView's superview (at its place) and, with the
  // cross-dissolve option, fades toView in over `duration` seconds; `completion` runs at the end.
  // Without a superview of fromView nothing is swapped and the completion runs with false.
  static void transitionFromView(const std::shared_ptr<UIView>& fromView,
                                 const std::shared_ptr<UIView>& toView, double duration,
                                 UIViewAnimationOptions options,
                                 std::function<void(bool finished)> completion = nullptr);
  // What the screen shows at the clock's current moment: the layer's presentation values (the
  // model values when nothing animates).
  CGRect presentationFrame() const { return layer_->presentationLayer()->frame(); }
  double presentationAlpha() const { return layer_->presentationLayer()->opacity(); }

  // --- touches --------------------------------------------------------------------------------
  // The deepest visible, interactive view under `point` (bounds coordinates), front-most subviews
  // first; absent when the point is outside, or the view is hidden, transparent (alpha below 0.01)
  // or has user interaction off. Views deeper than the renderer draws (kMaximumDrawnDepth levels
  // below the view asked) are not found.
  virtual std::shared_ptr<UIView> hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event);
  // Whether `point` (bounds coordinates) lies inside the view's bounds.
  virtual bool pointInside(CGPoint point, const std::shared_ptr<UIEvent>& event) const;
  // The recognisers that watch the touches in this view and the views inside it (owned by the
  // view); adding one that belongs to another view moves it here.
  void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }

  // --- hierarchy ------------------------------------------------------------------------------
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  // Adds `view` on top of the other subviews, taking it from its former superview. A null view,
  // the receiver or one of its ancestors is refused (the tree stays unchanged).
  void addSubview(const std::shared_ptr<UIView>& view);
  // Inserts `view` at `index` (clamped), refused like addSubview.
  void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index);
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void sendSubviewToBack(const std::shared_ptr<UIView>& view);
  // Detaches the view from its superview and deactivates the constraints, held by its former
  // ancestors, that refer to the view or its subviews.
  void removeFromSuperview();
  // Whether the receiver is `view` or lies inside it.
  bool isDescendantOfView(const UIView* view) const;
  // The window the view is in (the receiver itself for a window), if any.
  virtual std::shared_ptr<UIWindow> window() const;
  // The controller whose root view this is (weak).
  std::shared_ptr<UIViewController> owningViewController() const {
    return owningController_.lock();
  }
  std::shared_ptr<UIResponder> nextResponder() const override;

  // Hierarchy callbacks for subclasses (base versions do nothing).
  virtual void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(const std::shared_ptr<UIWindow>& newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(const std::shared_ptr<UIView>& subview);
  virtual void willRemoveSubview(const std::shared_ptr<UIView>& subview);

  // --- layout ---------------------------------------------------------------------------------
  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  // Lays out every marked view of the subtree now, parents first.
  void layoutIfNeeded();
  // Places the subviews; the base applies the active constraints. Overrides call the base first.
  virtual void layoutSubviews();
  // The size the view would like from its content; UIViewNoIntrinsicMetric per missing side.
  virtual CGSize intrinsicContentSize() const {
    return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
  }
  // The intrinsic size once layout has given the view `width`: a view whose height follows its
  // width (wrapping text) overrides this. Layout solves with intrinsicContentSize first, then asks
  // this with each solved width and solves again while heights change. The base returns
  // intrinsicContentSize().
  virtual CGSize intrinsicContentSizeForWidth(double width) const;
  // Tells layout that intrinsicContentSize changed.
  void invalidateIntrinsicContentSize();
  // How strongly the view resists growing beyond (hugging, default 250) and shrinking below
  // (compression resistance, default 750) its intrinsic size along an axis.
  UILayoutPriority contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const;
  void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
  UILayoutPriority contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const;
  void setContentCompressionResistancePriority(UILayoutPriority priority,
                                               UILayoutConstraintAxis axis);
  // The size the view's constraints give it when asked to be `targetSize` with the priorities
  // given per axis (UILayoutPriorityFittingSizeLevel: as small as the content allows towards the
  // target; UILayoutPriorityRequired: exactly the target along that axis). Solves the constraints
  // of the view's subtree with the view's own size free; nothing is moved.
  virtual CGSize systemLayoutSizeFittingSize(CGSize targetSize,
                                             UILayoutPriority horizontalFittingPriority,
                                             UILayoutPriority verticalFittingPriority);
  CGSize systemLayoutSizeFittingSize(CGSize targetSize) {
    return systemLayoutSizeFittingSize(targetSize, UILayoutPriorityFittingSizeLevel,
                                       UILayoutPriorityFittingSizeLevel);
  }
  // The size that fits `size`; the base returns the current bounds size.
  virtual CGSize sizeThatFits(CGSize size) const;
  // Resizes the view to sizeThatFits(its bounds size), keeping its origin.
  void sizeToFit();
  // Set by layout passes: how many times layoutSubviews ran (for hosts and tests).
  int layoutPassCount() const { return layoutPasses_; }

  // --- constraints ----------------------------------------------------------------------------
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
  // The active constraints this view holds.
  const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const {
    return constraints_;
  }
  // Holds (activates) `constraint` here; ignored when it is already held here.
  void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
  void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
  // Releases (deactivates) `constraint` if this view holds it.
  void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);

  NSLayoutXAxisAnchor leftAnchor() { return {weakSelf(), NSLayoutAttribute::Left}; }
  NSLayoutXAxisAnchor rightAnchor() { return {weakSelf(), NSLayoutAttribute::Right}; }
  NSLayoutXAxisAnchor leadingAnchor() { return {weakSelf(), NSLayoutAttribute::Leading}; }
  NSLayoutXAxisAnchor trailingAnchor() { return {weakSelf(), NSLayoutAttribute::Trailing}; }
  NSLayoutXAxisAnchor centerXAnchor() { return {weakSelf(), NSLayoutAttribute::CenterX}; }
  NSLayoutYAxisAnchor topAnchor() { return {weakSelf(), NSLayoutAttribute::Top}; }
  NSLayoutYAxisAnchor bottomAnchor() { return {weakSelf(), NSLayoutAttribute::Bottom}; }
  NSLayoutYAxisAnchor centerYAnchor() { return {weakSelf(), NSLayoutAttribute::CenterY}; }
  NSLayoutDimension widthAnchor() { return {weakSelf(), NSLayoutAttribute::Width}; }
  NSLayoutDimension heightAnchor() { return {weakSelf(), NSLayoutAttribute::Height}; }

  // CALayerDelegate: draws drawRect's content with the layer's context made current.
  void drawLayerInContext(CALayer& layer, CGContext& context) override;

 protected:
  // Set-up after construction: makes the backing layer (makeBackingLayer) and connects it.
  // Overrides call the base first.
  virtual void initialize();
  // The layer the view draws with; the base makes a plain CALayer (the platform's layerClass).
  virtual std::shared_ptr<CALayer> makeBackingLayer();

 private:
  friend class UIViewController;
  friend class NSLayoutConstraint;
  friend class AutoLayoutSolver;

  std::weak_ptr<UIView> weakSelf() { return sharedAs<UIView>(); }
  void insertChecked(const std::shared_ptr<UIView>& view, std::size_t index);
  void detachFromSuperview();
  // Calls `visit` on the receiver and every view below it, parents first, without recursion; a
  // visit that returns false leaves that view's subviews out.
  void forEachInSubtree(const std::function<bool(UIView&)>& visit);
  void runLayoutPassIfNeeded();
  void notifyWillMoveToWindow(const std::shared_ptr<UIWindow>& window);
  void notifyDidMoveToWindow();
  void dropConstraintsReferringTo(const UIView& subtreeRoot);
  // Marks the superview, and further ancestors while the chain lays out by constraints: the
  // passes whose solution may change with this view's constraints or intrinsic size.
  void setNeedsLayoutOfEnclosingScopes();
  void constraintChanged(const NSLayoutConstraint& constraint);
  void setOwningController(const std::shared_ptr<UIViewController>& controller) {
    owningController_ = controller;
  }

  std::shared_ptr<CALayer> layer_;
  std::vector<std::shared_ptr<UIView>> subviews_;
  std::weak_ptr<UIView> superview_;
  std::weak_ptr<UIViewController> owningController_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  long tag_ = 0;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  UISemanticContentAttribute semanticContent_ = UISemanticContentAttribute::Unspecified;
  std::optional<UIColor> tintColor_;
  bool userInteractionEnabled_ = true;
  bool translatesMask_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = false;
  bool inLayout_ = false;
  int layoutPasses_ = 0;
  std::shared_ptr<void> autoLayoutSystem_;  // kept between passes by AutoLayoutSolver
  UILayoutPriority hugging_[2] = {UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow};
  UILayoutPriority compression_[2] = {UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh};
};

}  // namespace platform
