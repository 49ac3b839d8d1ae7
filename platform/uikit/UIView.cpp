/*
 * Implements a view as a node in a tree whose geometry and appearance live in a backing layer. The
 * subview list and the layer's sublayers change together, so one index serves both. Changes to the
 * tree or its constraints notify AutoLayoutSolver and only mark views; the work happens when
 * layoutIfNeeded walks the subtree and layoutSubviews hands a marked view to the solver. While an
 * animation block is recorded, the animatable setters name their property to UIViewAnimation
 * before writing to the layer, so that the old value can still be read. Views must come from make
 * or create, because initialize and the tree code need a shared pointer to the view itself.
 */
#include "platform/uikit/UIView.hpp"

#include <algorithm>

#include "platform/foundation/MainThread.hpp"
#include "platform/quartz/LayerRenderer.hpp"
#include "platform/uikit/AutoLayoutSolver.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {

std::shared_ptr<UIView> UIView::make(const CGRect& frame) { return create<UIView>(frame); }

// Geometry works from construction on, through a plain layer. Connecting the delegate waits for
// initialize, since no shared pointer owns the view yet.
UIView::UIView(const CGRect& frame) : layer_(CALayer::make()) { layer_->setFrame(frame); }

UIView::~UIView() {
  // Subviews that only this view holds are emptied before they go, so that releasing a tree of
  // any depth takes one level of the stack.
  std::vector<std::shared_ptr<UIView>> pending = std::move(subviews_);
  while (!pending.empty()) {
    std::shared_ptr<UIView> view = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means that this local pointer is the last owner, so the view is about to go and
    // its subviews are taken over first. A view held elsewhere keeps its subviews and lives on as
    // the root of its own tree.
    if (view.use_count() != 1) continue;
    for (auto& subview : view->subviews_) pending.push_back(std::move(subview));
    // The moved-from entries are null; with the list cleared, the view's own destructor finds
    // nothing to do.
    view->subviews_.clear();
  }
}

void UIView::initialize() {
  if (auto custom = makeBackingLayer(); custom && custom != layer_) {
    // The anchor point goes first because a layer derives its position from the frame and the
    // anchor; set afterwards, it would shift the frame. Only these two values are carried over, so
    // anything else a constructor set on the first layer stays behind.
    custom->setAnchorPoint(layer_->anchorPoint());
    custom->setFrame(layer_->frame());
    layer_ = custom;
  }
  layer_->setDelegate(sharedAs<UIView>());
}

// Returning the existing layer tells initialize that there is nothing to swap.
std::shared_ptr<CALayer> UIView::makeBackingLayer() { return layer_; }

void UIView::setFrame(const CGRect& frame) {
  assertMainThread();
  // A frame determines both the layer's position and its bounds, so both are recorded.
  if (UIViewAnimation::isRecording()) {
    UIViewAnimation::willChange(*this, "position");
    UIViewAnimation::willChange(*this, "bounds");
  }
  CGSize before = bounds().size;
  layer_->setFrame(frame);
  // The new size is read back from the layer, which ignores a frame with a non-finite part. A pure
  // move, say from (0, 0, 50, 20) to (10, 0, 50, 20), marks nothing.
  if (bounds().size != before) setNeedsLayout();
}

// A change of origin alone, as in scrolling, does not ask for layout. setFrame writes straight to
// the layer, so an override of this method does not see sizes set that way.
void UIView::setBounds(const CGRect& bounds) {
  assertMainThread();
  if (UIViewAnimation::isRecording()) UIViewAnimation::willChange(*this, "bounds");
  CGSize before = this->bounds().size;
  layer_->setBounds(bounds);
  if (bounds.size != before) setNeedsLayout();
}

namespace {

// The offset that takes a point in `view`'s bounds coordinates to the coordinates of the root of
// its tree.
CGPoint offsetToRoot(const UIView* view) {
  // Each step subtracts the view's bounds origin and adds its frame origin, which gives superview
  // coordinates. With a view at (10, 20) in a parent at (100, 50) whose bounds start at (0, 5),
  // the sum is (10, 20), then (110, 65). The root adds nothing, because the result is in its own
  // bounds coordinates.
  CGPoint offset{0, 0};
  for (const UIView* v = view; v;) {
    auto parent = v->superview();
    if (!parent) break;
    CGRect frame = v->frame();
    CGRect bounds = v->bounds();
    offset.x += frame.origin.x - bounds.origin.x;
    offset.y += frame.origin.y - bounds.origin.y;
    v = parent.get();
  }
  return offset;
}

}  // namespace

// Goes through the root, so both views must be in the same tree for the result to have a meaning.
// With offsets (110, 65) and (30, 5), the point (1, 2) becomes (81, 62). A null view leaves the
// point in root coordinates.
CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
  CGPoint from = offsetToRoot(this);
  CGPoint to = view ? offsetToRoot(view) : CGPoint{0, 0};
  return {point.x + from.x - to.x, point.y + from.y - to.y};
}

// Conversion is a pure shift, so the size passes through unchanged.
CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const {
  return {convertPointToView(rect.origin, view), rect.size};
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const {
  CGPoint from = view ? offsetToRoot(view) : CGPoint{0, 0};
  CGPoint to = offsetToRoot(this);
  return {{rect.origin.x + from.x - to.x, rect.origin.y + from.y - to.y}, rect.size};
}

std::optional<UIColor> UIView::backgroundColor() const {
  const auto& color = layer_->backgroundColor();
  if (!color) return std::nullopt;
  return UIColor::colorWithCGColor(*color);
}

// Moving the centre leaves the size alone, so no layout is marked.
void UIView::setCenter(CGPoint center) {
  if (UIViewAnimation::isRecording()) UIViewAnimation::willChange(*this, "position");
  layer_->setPosition(center);
}

void UIView::setAlpha(double alpha) {
  if (UIViewAnimation::isRecording()) UIViewAnimation::willChange(*this, "opacity");
  layer_->setOpacity(alpha);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  UIViewAnimation::run(duration, 0, UIViewAnimationOptionCurveEaseInOut, animations,
                       std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  UIViewAnimation::run(duration, delay, options, animations, std::move(completion));
}

void UIView::setBackgroundColor(std::optional<UIColor> color) {
  if (UIViewAnimation::isRecording()) UIViewAnimation::willChange(*this, "backgroundColor");
  if (!color) return layer_->setBackgroundColor(std::nullopt);
  layer_->setBackgroundColor(color->CGColor());
}

void UIView::drawRect(const CGRect&) {}

UIColor UIView::tintColor() const {
  // The nearest view with its own colour decides. Nothing is copied down, so a new colour on an
  // ancestor takes effect at the next call.
  for (const UIView* view = this; view; view = view->superview_.lock().get()) {
    if (view->tintColor_) return *view->tintColor_;
  }
  return UIColor::systemBlueColor();
}

// --- touches -------------------------------------------------------------------------------------

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event) {
  // A null result here leaves out the whole subtree, whatever the subviews' own settings are.
  if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
  // The point must be inside this view before its subviews are asked, so parts of a subview that
  // stick out of its superview get no touches.
  if (!pointInside(point, event)) return nullptr;
  auto self = sharedAs<UIView>();
  // Subviews deeper than the renderer draws are not on screen, so they take no touches either;
  // the bound keeps a tap on a tree of any depth within the stack.
  static thread_local std::size_t depth = 0;
  // The counter is shared by the nested calls on this thread. At the limit the view answers for
  // itself without asking its subviews: with a limit of 3, views three levels below the first one
  // asked can still be hit, those below them cannot.
  if (depth >= LayerRenderer::kMaximumDrawnDepth) return self;
  ++depth;
  std::shared_ptr<UIView> hit;
  // Iterates over a copy, so an override of hitTest that changes the subviews does not invalidate
  // the iterators.
  auto subviews = subviews_;
  // The last subview is drawn on top, so the search runs backwards and stops at the first hit.
  for (auto it = subviews.rbegin(); it != subviews.rend() && !hit; ++it) {
    const auto& sub = *it;
    CGRect frame = sub->frame();
    CGRect bounds = sub->bounds();
    // Superview coordinates to the subview's bounds coordinates: the point (50, 60) in a subview
    // at (40, 40) whose bounds start at (0, 100) becomes (10, 120).
    CGPoint inSub{point.x - frame.origin.x + bounds.origin.x,
                  point.y - frame.origin.y + bounds.origin.y};
    hit = sub->hitTest(inSub, event);
  }
  --depth;
  return hit ? hit : self;
}

bool UIView::pointInside(CGPoint point, const std::shared_ptr<UIEvent>&) const {
  return CGRectContainsPoint(bounds(), point);
}

void UIView::drawLayerInContext(CALayer&, CGContext& context) {
  UIGraphicsContextScope current(context);
  // Cleared before drawing, so that a setNeedsDisplay made from drawRect stays noted.
  needsDisplay_ = false;
  drawRect(bounds());
}

// --- hierarchy -----------------------------------------------------------------------------------

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
  assertMainThread();
  insertSubviewAtIndex(view, subviews_.size());
}

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index) {
  assertMainThread();
  // Refuses the receiver itself and its ancestors: either would close a cycle, and the loops that
  // walk up or down the tree would never end.
  if (!view || isDescendantOfView(view.get())) return;
  insertChecked(view, index);
}

// Callers have already ruled out null and cycles. The will callbacks run while the old tree still
// stands, the did callbacks once the new one is complete.
void UIView::insertChecked(const std::shared_ptr<UIView>& view, std::size_t index) {
  AutoLayoutSolver::hierarchyDidChange();
  auto self = sharedAs<UIView>();
  // The entry in the old list may be the view's only owner, so this copy keeps the view alive
  // while it is between lists.
  auto keep = view;
  auto oldParent = view->superview();
  if (oldParent.get() == this) {
    // Only reordering: no hierarchy callbacks.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t oldIndex = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts positions before the view was taken out. Moving A to 3 in [A, B, C] leaves
    // [B, C], lowers the index to 2 and gives [B, C, A]; moving C to 0 needs no correction.
    if (index > oldIndex) --index;
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    layer_->insertSublayerAtIndex(keep->layer_, index);
    return;
  }
  auto newWindow = window();
  // A move within one window, or between two trees outside any window, sends no window callbacks.
  bool windowChanges = view->window() != newWindow;
  view->willMoveToSuperview(self);
  if (windowChanges) view->notifyWillMoveToWindow(newWindow);
  if (oldParent) {
    oldParent->willRemoveSubview(view);
    // Detaching makes no callbacks of its own, so a move between parents is announced once and not
    // as a removal followed by an insertion.
    view->detachFromSuperview();
    oldParent->dropConstraintsReferringTo(*view);
  }
  // Clamped only now, because the callbacks above may have changed the list.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  layer_->insertSublayerAtIndex(keep->layer_, index);
  keep->superview_ = self;
  setNeedsLayout();
  keep->setNeedsLayout();
  // The list, the layers and the superview link agree from here on, so overrides see the finished
  // tree.
  keep->didMoveToSuperview();
  if (windowChanges) keep->notifyDidMoveToWindow();
  didAddSubview(keep);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  // The size is one past the last position; insertChecked lowers it by one for a view already in
  // the list.
  if (view && view->superview().get() == this) insertChecked(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  if (view && view->superview().get() == this) insertChecked(view, 0);
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (auto owner = recognizer->view()) {
    if (owner.get() == this) return;
    // A recogniser belongs to one view at a time. The former owner lets go first, since its
    // removal clears the recogniser's view and would otherwise undo the setView below.
    owner->removeGestureRecognizer(recognizer);
  }
  gestureRecognizers_.push_back(recognizer);
  recognizer->setView(sharedAs<UIView>());
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (found == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(found);
  recognizer->setView({});
}

void UIView::removeFromSuperview() {
  assertMainThread();
  auto parent = superview();
  if (!parent) return;
  // The superview's list may hold the only strong reference; without this one, detaching could
  // destroy the view while its own method is running.
  auto keep = sharedAs<UIView>();
  AutoLayoutSolver::hierarchyDidChange();
  // Read before detaching, because afterwards the way up to the window is gone.
  bool hadWindow = static_cast<bool>(window());
  willMoveToSuperview(nullptr);
  if (hadWindow) notifyWillMoveToWindow(nullptr);
  parent->willRemoveSubview(keep);
  detachFromSuperview();
  // Any ancestor may hold a constraint that reaches into this subtree, so the whole chain is
  // searched. Constraints held by the view itself or by views inside it are kept and return with
  // it when it is added again.
  for (auto ancestor = parent; ancestor; ancestor = ancestor->superview()) {
    ancestor->dropConstraintsReferringTo(*this);
  }
  parent->setNeedsLayout();
  didMoveToSuperview();
  if (hadWindow) notifyDidMoveToWindow();
}

// Takes the view out of the list and the layer tree without callbacks. The caller must hold a
// strong reference, since erasing the entry may drop the last owner and the lines after it still
// use the view.
void UIView::detachFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  auto& siblings = parent->subviews_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [this](const auto& v) { return v.get() == this; }),
                 siblings.end());
  layer_->removeFromSuperlayer();
  superview_.reset();
}

void UIView::dropConstraintsReferringTo(const UIView& subtreeRoot) {
  auto inSubtree = [&subtreeRoot](const std::shared_ptr<UIView>& item) {
    return item && item->isDescendantOfView(&subtreeRoot);
  };
  // removeConstraint erases from constraints_, so the loop runs over a copy, which also keeps each
  // constraint alive during its removal.
  auto held = constraints_;
  for (const auto& c : held) {
    if (inSubtree(c->firstItem()) || inSubtree(c->secondItem())) removeConstraint(c);
  }
}

bool UIView::isDescendantOfView(const UIView* view) const {
  if (!view) return false;
  for (const UIView* v = this; v;) {
    if (v == view) return true;
    auto parent = v->superview();
    v = parent.get();
  }
  return false;
}

std::shared_ptr<UIWindow> UIView::window() const {
  // Up the superviews to the first window, in a loop: trees may be deep.
  for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
    if (auto window = std::dynamic_pointer_cast<UIWindow>(ancestor)) return window;
  }
  return nullptr;
}

std::shared_ptr<UIResponder> UIView::nextResponder() const {
  // The root view of a controller passes events to that controller before its superview gets them.
  if (auto controller = owningViewController()) return controller;
  return superview();
}

void UIView::forEachInSubtree(const std::function<bool(UIView&)>& visit) {
  // Depth first, parents before children, with a list instead of recursion: a tree of any depth
  // fits the stack. Each view's subviews are read once its own visit is over.
  std::vector<std::shared_ptr<UIView>> pending{sharedAs<UIView>()};
  while (!pending.empty()) {
    auto view = std::move(pending.back());
    pending.pop_back();
    if (!visit(*view)) continue;
    const auto& subviews = view->subviews_;
    // Pushed in reverse because the list is popped from its end: for [A, B], A and all below it
    // are visited before B. The list holds strong references, so a visit may remove views that are
    // still waiting.
    pending.insert(pending.end(), subviews.rbegin(), subviews.rend());
  }
}

void UIView::notifyWillMoveToWindow(const std::shared_ptr<UIWindow>& window) {
  forEachInSubtree([&window](UIView& view) {
    view.willMoveToWindow(window);
    return true;
  });
}

// Runs after the superview link has changed, so window() already gives the new answer for each
// view.
void UIView::notifyDidMoveToWindow() {
  forEachInSubtree([](UIView& view) {
    // A view that leaves its window can no longer take typed text.
    if (view.isFirstResponder() && !view.window()) view.resignFirstResponder();
    view.didMoveToWindow();
    return true;
  });
}

void UIView::willMoveToSuperview(const std::shared_ptr<UIView>&) {}
void UIView::didMoveToSuperview() {}
void UIView::willMoveToWindow(const std::shared_ptr<UIWindow>&) {}
void UIView::didMoveToWindow() {}
void UIView::didAddSubview(const std::shared_ptr<UIView>&) {}
void UIView::willRemoveSubview(const std::shared_ptr<UIView>&) {}

// --- layout --------------------------------------------------------------------------------------

void UIView::layoutIfNeeded() {
  assertMainThread();
  // Parents first. A view inside its own pass (its layoutSubviews asking for layout of its
  // subtree) is skipped with its subtree: that pass goes on with them.
  forEachInSubtree([](UIView& view) {
    if (view.inLayout_) return false;
    view.runLayoutPassIfNeeded();
    return true;
  });
}

void UIView::runLayoutPassIfNeeded() {
  if (!needsLayout_) return;
  inLayout_ = true;
  // Cleared before the pass, so that a setNeedsLayout made during it survives and is served by a
  // later layoutIfNeeded.
  needsLayout_ = false;
  auto controller = owningViewController();
  if (controller) controller->viewWillLayoutSubviews();
  ++layoutPasses_;
  layoutSubviews();
  if (controller) controller->viewDidLayoutSubviews();
  inLayout_ = false;
}

void UIView::layoutSubviews() { AutoLayoutSolver::layoutSubviewsOf(*this); }

void UIView::setSemanticContentAttribute(UISemanticContentAttribute attribute) {
  if (semanticContent_ == attribute) return;
  semanticContent_ = attribute;
  AutoLayoutSolver::layoutDirectionDidChange();
  setNeedsLayout();
  setNeedsLayoutOfEnclosingScopes();
}

UIUserInterfaceLayoutDirection UIView::userInterfaceLayoutDirectionForSemanticContentAttribute(
    UISemanticContentAttribute attribute) {
  switch (attribute) {
    case UISemanticContentAttribute::ForceLeftToRight:
    case UISemanticContentAttribute::Playback:
    case UISemanticContentAttribute::Spatial:
      return UIUserInterfaceLayoutDirection::LeftToRight;
    case UISemanticContentAttribute::ForceRightToLeft:
      return UIUserInterfaceLayoutDirection::RightToLeft;
    // Shares the fallback below, the application's direction.
    case UISemanticContentAttribute::Unspecified:
      break;
  }
  return UIApplication::sharedApplication()->userInterfaceLayoutDirection();
}

UIUserInterfaceLayoutDirection UIView::effectiveUserInterfaceLayoutDirection() const {
  // The nearest view with a specified attribute decides, and playback and spatial count as
  // specified: a subview without its own attribute inside a playback view runs left to right even
  // in a right-to-left application.
  for (const UIView* v = this; v; v = v->superview_.lock().get()) {
    if (v->semanticContent_ != UISemanticContentAttribute::Unspecified) {
      return userInterfaceLayoutDirectionForSemanticContentAttribute(v->semanticContent_);
    }
  }
  return UIApplication::sharedApplication()->userInterfaceLayoutDirection();
}

void UIView::invalidateIntrinsicContentSize() {
  AutoLayoutSolver::intrinsicSizeDidChange(*this);
  setNeedsLayout();
  setNeedsLayoutOfEnclosingScopes();
}

void UIView::setNeedsLayoutOfEnclosingScopes() {
  // Stops after the first ancestor that translates its autoresizing mask, since its size comes
  // from its frame and a change inside cannot alter it. If P lays out by constraints inside Q,
  // which translates its mask, inside R, then P and Q are marked and R is not. The receiver itself
  // is left to the caller.
  for (auto v = superview(); v; v = v->superview()) {
    v->setNeedsLayout();
    if (v->translatesAutoresizingMaskIntoConstraints()) break;
  }
}

// Runs on the holder, both when a constraint is added and when it is removed. The items may lie
// deeper than the holder, so the scopes between are marked from each item upwards; either item may
// be absent.
void UIView::constraintChanged(const NSLayoutConstraint& constraint) {
  AutoLayoutSolver::constraintDidChange(constraint);
  setNeedsLayout();
  if (auto first = constraint.firstItem()) first->setNeedsLayoutOfEnclosingScopes();
  if (auto second = constraint.secondItem()) second->setNeedsLayoutOfEnclosingScopes();
}

CGSize UIView::intrinsicContentSizeForWidth(double) const { return intrinsicContentSize(); }

UILayoutPriority UIView::contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const {
  // The comparison serves as the index: 0 is horizontal, 1 is vertical.
  return hugging_[axis == UILayoutConstraintAxis::Vertical];
}

void UIView::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis) {
  hugging_[axis == UILayoutConstraintAxis::Vertical] = priority;
  invalidateIntrinsicContentSize();
}

UILayoutPriority UIView::contentCompressionResistancePriorityForAxis(
    UILayoutConstraintAxis axis) const {
  return compression_[axis == UILayoutConstraintAxis::Vertical];
}

void UIView::setContentCompressionResistancePriority(UILayoutPriority priority,
                                                     UILayoutConstraintAxis axis) {
  compression_[axis == UILayoutConstraintAxis::Vertical] = priority;
  invalidateIntrinsicContentSize();
}

CGSize UIView::systemLayoutSizeFittingSize(CGSize targetSize, UILayoutPriority horizontal,
                                           UILayoutPriority vertical) {
  return AutoLayoutSolver::fittingSizeOf(*this, targetSize, horizontal, vertical);
}

CGSize UIView::sizeThatFits(CGSize) const { return bounds().size; }

void UIView::sizeToFit() {
  CGRect f = frame();
  // Going through setFrame marks layout when the size changes and lets an animation block record
  // it. With the base sizeThatFits the size stays as it is.
  setFrame({f.origin, sizeThatFits(f.size)});
}

// --- constraints ---------------------------------------------------------------------------------

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
  translatesMask_ = translates;
  AutoLayoutSolver::hierarchyDidChange();
  // The superview's pass places only subviews with this flag off, so it has to run again after a
  // change either way.
  setNeedsLayoutOfEnclosingScopes();
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  assertMainThread();
  if (!constraint) return;
  if (auto holder = constraint->holder(); holder && holder.get() != this) {
    // A constraint has one holder at most. The former one releases it first, because its removal
    // resets holder_, which is set to this view below.
    holder->removeConstraint(constraint);
  }
  if (std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) return;
  constraints_.push_back(constraint);
  constraint->holder_ = sharedAs<UIView>();
  constraintChanged(*constraint);
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
  for (const auto& c : constraints) addConstraint(c);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  constraints_.erase(it);
  constraint->holder_.reset();
  constraintChanged(*constraint);
}

}  // namespace platform

namespace platform {

UIEdgeInsets UIView::safeAreaInsets() const {
  auto window = this->window();
  if (!window) return UIEdgeInsetsZero;
  UIEdgeInsets outer = window->windowSafeAreaInsets();
  // In the window's bounds coordinates, which need not start at zero; the distances below are
  // therefore measured from the edges of windowBounds.
  CGRect inWindow = convertRectToView(bounds(), window.get());
  CGRect windowBounds = window->bounds();
  // Each inset is the part of the window's that reaches into the view, at most the view's extent.
  auto share = [](double inset, double distance, double extent) {
    // The inner max keeps the upper limit from falling below 0, which std::clamp requires.
    return std::clamp(inset - distance, 0.0, std::max(0.0, extent));
  };
  double width = CGRectGetWidth(inWindow), height = CGRectGetHeight(inWindow);
  // With a top inset of 50, a view 100 high that starts 20 below the window's top gets 50 - 20 =
  // 30, one that starts at 60 gets 0, and one 10 high at the very top gets 10.
  return {share(outer.top, CGRectGetMinY(inWindow) - CGRectGetMinY(windowBounds), height),
          share(outer.left, CGRectGetMinX(inWindow) - CGRectGetMinX(windowBounds), width),
          share(outer.bottom, CGRectGetMaxY(windowBounds) - CGRectGetMaxY(inWindow), height),
          share(outer.right, CGRectGetMaxX(windowBounds) - CGRectGetMaxX(inWindow), width)};
}

void UIView::transitionFromView(const std::shared_ptr<UIView>& fromView,
                                const std::shared_ptr<UIView>& toView, double duration,
                                UIViewAnimationOptions options,
                                std::function<void(bool finished)> completion) {
  auto container = fromView ? fromView->superview() : nullptr;
  if (!container || !toView || toView == fromView) {
    if (completion) completion(false);
    return;
  }
  const auto& siblings = container->subviews();
  // Looked up before fromView leaves. In [A, from, B] the place is 1; removal gives [A, B], and
  // inserting there gives [A, to, B].
  auto place = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), fromView) -
                                        siblings.begin());
  fromView->removeFromSuperview();
  container->insertSubviewAtIndex(toView, place);
  // The kind of transition is a number held in bits 20 to 22, not a set of flags, so the whole
  // field is compared.
  bool dissolves = (options & (7ull << 20)) == UIViewAnimationOptionTransitionCrossDissolve;
  // Kept so that the fade ends at the view's own alpha, say 0.8, and not at 1.
  double shownAlpha = toView->alpha();
  // The new view fades in from transparent; the old one has left at once, as on the platform.
  if (dissolves) toView->setAlpha(0);
  // Runs without the dissolve option too: the block then sets the alpha the view already has, and
  // the completion still goes through UIViewAnimation. Capturing by reference works because the
  // block is run before this call returns.
  UIViewAnimation::run(
      duration, 0, options, [&] { toView->setAlpha(shownAlpha); }, std::move(completion));
}

}  // namespace platform
