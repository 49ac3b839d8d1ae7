/*
 * Checks view geometry, the view and layer trees, layout passes, constraints and rendering by
 * comparing exact frames, counts and pixels. Constraint tests activate their constraints, run
 * layoutIfNeeded on the parent and read the frames, because positions change only in a layout
 * pass. Rendering tests draw a layer tree into an image at scale 1, so one point is one pixel and
 * single pixels can be sampled. The last tests push the limits, with a chain of 100000 nested
 * views and with geometry that is not finite.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/LayerRenderer.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {
namespace {

// Counts its layout passes and reports an intrinsic size the test can set. Until it is set,
// neither axis has an intrinsic size and constraints must supply both.
class CountingView : public UIView {
 public:
  using UIView::UIView;
  void layoutSubviews() override {
    UIView::layoutSubviews();
    ++passes;
  }
  CGSize intrinsicContentSize() const override { return intrinsic; }
  int passes = 0;
  CGSize intrinsic{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
};

std::shared_ptr<UIView> constrainedChild(const std::shared_ptr<UIView>& parent) {
  auto child = UIView::make();
  // Turned off so that constraints place the child. A view that still translates its mask keeps
  // its own frame, as a later test shows.
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent->addSubview(child);
  return child;
}

TEST(UIViewTest, FrameBoundsAndCenterStayConsistent) {
  auto view = UIView::make({10, 20, 100, 50});
  EXPECT_EQ(view->bounds(), (CGRect{0, 0, 100, 50}));
  // The centre is the origin plus half the size: 10 + 50 = 60 and 20 + 25 = 45. Setting the centre
  // moves the origin and keeps the size, so centre 0, 0 gives origin -50, -25.
  EXPECT_EQ(view->center(), (CGPoint{60, 45}));
  view->setCenter({0, 0});
  EXPECT_EQ(view->frame(), (CGRect{-50, -25, 100, 50}));
  view->setBackgroundColor(UIColor::redColor());
  EXPECT_EQ(view->layer()->backgroundColor(), UIColor::redColor().CGColor());
}

TEST(UIViewTest, HierarchyOwnsSubviewsAndMirrorsLayers) {
  auto root = UIView::make();
  auto a = UIView::make(), b = UIView::make();
  root->addSubview(a);
  root->addSubview(b);
  // root already owns a, so adding it below a would make each own the other. The call does
  // nothing, and a stays without subviews.
  a->addSubview(root);  // a cycle is refused
  EXPECT_EQ(a->subviews().size(), 0u);
  root->bringSubviewToFront(a);
  // Subviews are listed from back to front, so bringing a to the front puts it last. The sublayers
  // must follow the same order, since they decide what is drawn on top.
  ASSERT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{b, a}));
  EXPECT_EQ(root->layer()->sublayers(),
            (std::vector<std::shared_ptr<CALayer>>{b->layer(), a->layer()}));
  root->sendSubviewToBack(a);
  root->sendSubviewToBack(UIView::make());  // not a subview: nothing changes
  ASSERT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{a, b}));
  EXPECT_EQ(root->layer()->sublayers(),
            (std::vector<std::shared_ptr<CALayer>>{a->layer(), b->layer()}));

  // Adding a view that already has a superview takes it out of the old one first, so it is never
  // listed twice. a is still a descendant of root, now through b.
  b->addSubview(a);  // moves a
  EXPECT_EQ(a->superview(), b);
  EXPECT_EQ(root->subviews().size(), 1u);
  EXPECT_TRUE(a->isDescendantOfView(root.get()));

  std::weak_ptr<UIView> weakA = a;
  a->removeFromSuperview();
  EXPECT_EQ(a->superview(), nullptr);
  a.reset();
  EXPECT_TRUE(weakA.expired());  // nothing else kept it
  std::weak_ptr<UIView> weakB = b;
  b.reset();
  // The local pointer is gone, but root still holds b. The link back from b to root must not own
  // it, or the two would keep each other alive.
  EXPECT_FALSE(weakB.expired());  // the superview owns it
  EXPECT_EQ(weakB.lock()->superview(), root);
}

TEST(UIViewTest, ConvertsRectsBetweenViews) {
  auto root = UIView::make({0, 0, 200, 200});
  auto a = UIView::make({10, 10, 100, 100});
  auto b = UIView::make({5, 7, 20, 20});
  root->addSubview(a);
  a->addSubview(b);
  // The origins add up along the path: 10 + 5 = 15 and 10 + 7 = 17. The next line goes the other
  // way and subtracts them, and the last one stops at a, where only b's own offset counts.
  EXPECT_EQ(b->convertRectToView(b->bounds(), root.get()), (CGRect{15, 17, 20, 20}));
  EXPECT_EQ(root->convertRectToView({15, 17, 1, 1}, b.get()), (CGRect{0, 0, 1, 1}));
  EXPECT_EQ(a->convertRectFromView(b->bounds(), b.get()), (CGRect{5, 7, 20, 20}));
}

TEST(UIViewTest, LayoutRunsOncePerMarkParentsFirst) {
  auto parent = UIView::create<CountingView>(CGRect{0, 0, 100, 100});
  auto child = UIView::create<CountingView>(CGRect{0, 0, 10, 10});
  parent->addSubview(child);
  // New views start out marked, so the first call lays out both. It clears the marks, which is why
  // the repeated call below changes no count.
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->passes, 1);
  EXPECT_EQ(child->passes, 1);
  parent->layoutIfNeeded();  // nothing marked
  EXPECT_EQ(parent->passes, 1);

  child->setFrame({0, 0, 20, 20});  // a size change marks the view
  // Only the child is marked, yet the pass starts at the parent. It must walk down through
  // unmarked views to reach the child without laying out the parent again.
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->passes, 1);
  EXPECT_EQ(child->passes, 2);
  child->setFrame({5, 5, 20, 20});  // a move alone does not
  child->layoutIfNeeded();
  EXPECT_EQ(child->passes, 2);
}

TEST(NSLayoutConstraintTest, CentringAndSizeConstraintsPlaceTheView) {
  auto parent = UIView::make({0, 0, 200, 100});
  auto child = constrainedChild(parent);
  NSLayoutConstraint::activateConstraints({
      child->centerXAnchor().constraintEqualToAnchor(parent->centerXAnchor()),
      child->centerYAnchor().constraintEqualToAnchor(parent->centerYAnchor(), 10),
      child->widthAnchor().constraintEqualToConstant(40),
      child->heightAnchor().constraintEqualToAnchor(parent->heightAnchor(), 0.5, 0),
  });
  // The height is 0.5 x 100 = 50. The centre is 100 across and 50 + 10 = 60 down, so the origin is
  // 100 - 20 = 80 and 60 - 25 = 35.
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{80, 35, 40, 50}));
}

TEST(NSLayoutConstraintTest, EdgesChainThroughSiblingsAndIntrinsicSizes) {
  auto parent = UIView::make({0, 0, 300, 100});
  auto left = constrainedChild(parent);
  auto label = UIView::create<CountingView>();
  // The label has no width or height constraint, so its size of 50 x 20 comes from here alone.
  label->intrinsic = {50, 20};
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent->addSubview(label);
  NSLayoutConstraint::activateConstraints({
      left->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor(), 10),
      left->topAnchor().constraintEqualToAnchor(parent->topAnchor()),
      left->bottomAnchor().constraintEqualToAnchor(parent->bottomAnchor()),
      left->trailingAnchor().constraintEqualToAnchor(label->leadingAnchor(), -8),
      label->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor(), -10),
      label->topAnchor().constraintEqualToAnchor(parent->topAnchor(), 5),
  });
  // The chain resolves from the right: the label ends at 300 - 10 = 290 and starts at 240, so
  // `left` ends at 240 - 8 = 232 and is 222 wide. `left` comes first among the subviews but
  // depends on its sibling, so subview order cannot be the solving order.
  parent->layoutIfNeeded();
  EXPECT_EQ(label->frame(), (CGRect{240, 5, 50, 20}));
  EXPECT_EQ(left->frame(), (CGRect{10, 0, 222, 100}));
}

TEST(NSLayoutConstraintTest, RequiredConstraintsWinOverLowerPrioritiesAndInequalitiesFillGaps) {
  auto parent = UIView::make({0, 0, 100, 100});
  auto child = constrainedChild(parent);
  auto low = child->widthAnchor().constraintEqualToConstant(10);
  // Both width constraints cannot hold. The low one is listed first, so taking the first match
  // would give 10 instead of 30.
  low->setPriority(UILayoutPriorityDefaultLow);
  NSLayoutConstraint::activateConstraints({
      low,
      child->widthAnchor().constraintEqualToConstant(30),
      child->heightAnchor().constraintGreaterThanOrEqualToConstant(44),
      child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor()),
      child->topAnchor().constraintEqualToAnchor(parent->topAnchor()),
  });
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{0, 0, 30, 44}));
}

TEST(NSLayoutConstraintTest, ActivationGoesToTheNearestCommonAncestor) {
  auto root = UIView::make();
  auto a = UIView::make(), b = UIView::make(), inner = UIView::make();
  root->addSubview(a);
  root->addSubview(b);
  a->addSubview(inner);
  // inner lies below a, and b is a's sibling, so root is the nearest view above both ends and
  // holds the constraint. One that involves a single view is held by that view.
  auto across = inner->leftAnchor().constraintEqualToAnchor(b->leftAnchor());
  across->setActive(true);
  EXPECT_TRUE(across->isActive());
  EXPECT_EQ(across->holder(), root);
  auto own = inner->widthAnchor().constraintEqualToConstant(5);
  own->setActive(true);
  EXPECT_EQ(own->holder(), inner);

  auto stranger = UIView::make();
  auto orphan = stranger->topAnchor().constraintEqualToAnchor(root->topAnchor());
  // Activation reports no error, so a caller has to ask isActive() to learn whether it worked.
  orphan->setActive(true);  // no common ancestor: stays inactive instead of failing
  EXPECT_FALSE(orphan->isActive());

  // Removing a view deactivates the constraints that tie its subtree to the rest.
  a->removeFromSuperview();
  // `across` reaches from a's subtree to b and would lose its common ancestor. `own` lies wholly
  // inside the subtree, so it moves along and stays active.
  EXPECT_FALSE(across->isActive());
  EXPECT_TRUE(own->isActive());
  own->setActive(false);
  EXPECT_TRUE(inner->constraints().empty());
}

TEST(NSLayoutConstraintTest, ChangingTheConstantLaysOutAgain) {
  auto parent = UIView::make({0, 0, 100, 100});
  auto child = constrainedChild(parent);
  auto top = child->topAnchor().constraintEqualToAnchor(parent->topAnchor(), 10);
  NSLayoutConstraint::activateConstraints(
      {top, child->leftAnchor().constraintEqualToAnchor(parent->leftAnchor())});
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().origin.y, 10);
  // A new constant only marks the parent; the child moves in the next pass. Without the mark,
  // layoutIfNeeded would have nothing to do and y would stay at 10.
  top->setConstant(30);
  EXPECT_TRUE(parent->needsLayout());
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().origin.y, 30);
}

TEST(NSLayoutConstraintTest, ViewsThatTranslateTheirMaskKeepTheirFrames) {
  auto parent = UIView::make({0, 0, 100, 100});
  auto child = UIView::make({1, 2, 3, 4});
  parent->addSubview(child);
  // The constraint is active but has no effect: the child still translates its mask, so its width
  // stays 3 and does not become 50.
  child->widthAnchor().constraintEqualToConstant(50)->setActive(true);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (CGRect{1, 2, 3, 4}));
}

// Draws a blue square in its top-left quarter through the current context.
class DrawingView : public UIView {
 public:
  using UIView::UIView;
  void drawRect(const CGRect& rect) override {
    CGContext* context = UIGraphicsGetCurrentContext();
    // A failed ASSERT returns from this function only, not from the test, but it does so before
    // the null context is used.
    ASSERT_NE(context, nullptr);
    context->setFillColor(UIColor::blueColor().CGColor());
    context->fillRect({0, 0, rect.size.width / 2, rect.size.height / 2});
  }
};

TEST(UIViewTest, RendersBackgroundsSubviewsAndDrawnContent) {
  auto root = UIView::make({0, 0, 20, 20});
  root->setBackgroundColor(UIColor::redColor());
  // Covers the points 10 to 20 on both axes, so its blue quarter ends at 15. Pixel 12, 12 is
  // therefore blue, while 17, 17 shows the root's red through the part that was not drawn.
  auto drawing = UIView::create<DrawingView>(CGRect{10, 10, 10, 10});
  root->addSubview(drawing);
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  auto image = UIGraphicsImageRenderer::make(root->bounds().size, format)
                   ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
                     root->layer()->renderInContext(context.CGContext());
                   });
  EXPECT_EQ(image->pixelAt(2, 2), (UIImage::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(image->pixelAt(12, 12), (UIImage::Pixel{0, 0, 255, 255}));
  EXPECT_EQ(image->pixelAt(17, 17), (UIImage::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);  // only current while drawing
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A chain of `depth` views, each the only subview of the one before, all 10 x 10 at the origin;
// built from the deepest up, so that each addition looks up a short ancestry.
std::vector<std::shared_ptr<UIView>> nestedChain(std::size_t depth) {
  // The result holds an owning pointer to every view, so a test of how the chain is released must
  // clear it first.
  std::vector<std::shared_ptr<UIView>> chain(depth);
  // The index is unsigned, so it is compared before it is decreased. A depth of 3 visits 2, 1, 0,
  // each view taking in the one made just before it, and a depth of 0 visits none.
  for (std::size_t i = depth; i-- > 0;) {
    chain[i] = UIView::make({0, 0, 10, 10});
    if (i + 1 < depth) chain[i]->addSubview(chain[i + 1]);
  }
  return chain;
}

// No tree, however deep, takes the stack: drawing stops at the stated depth, layout passes and
// window moves walk it without recursion, and releasing it goes one level at a time.
TEST(UIViewTest, DeepTreesDrawLayOutMoveAndGoAwayWithinTheStack) {
  auto chain = nestedChain(100000);
  chain[0]->setBackgroundColor(UIColor::redColor());
  chain[1]->setBackgroundColor(UIColor::blueColor());
  // Leaves the left half of the image to the red view and the right half to the blue one. The
  // green view at the bottom would cover the blue at 7, 5 if drawing went that deep.
  chain[1]->setFrame({5, 0, 5, 10});
  chain.back()->setBackgroundColor(UIColor::greenColor());  // below the drawn depth
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  auto image = UIGraphicsImageRenderer::make({10, 10}, format)
                   ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
                     chain[0]->layer()->renderInContext(context.CGContext());
                   });
  EXPECT_EQ(image->pixelAt(2, 5), (UIImage::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(image->pixelAt(7, 5), (UIImage::Pixel{0, 0, 255, 255}));
  chain[0]->layoutIfNeeded();
  // Layout has no depth limit: the last view is laid out although it is never drawn.
  EXPECT_EQ(chain.back()->layoutPassCount(), 1);
  auto window = UIWindow::make(CGRect{0, 0, 10, 10});
  window->makeKeyAndVisible();
  window->addSubview(chain[0]);
  EXPECT_EQ(chain.back()->window(), window);
  // A tap finds the deepest view that is drawn.
  EXPECT_EQ(window->tapAtPoint({7, 5}), chain.at(LayerRenderer::kMaximumDrawnDepth - 1));
  chain[0]->removeFromSuperview();
  EXPECT_EQ(chain.back()->window(), nullptr);

  std::weak_ptr<UIView> deepest = chain.back();
  // One pointer to the top is kept while the vector is cleared, so that each deeper view is owned
  // by its superview alone. Resetting it then releases the whole chain from the top down.
  auto root = chain[0];
  chain.clear();
  root.reset();
  EXPECT_TRUE(deepest.expired());
}

// Geometry stays finite: a frame, bounds or centre with a NaN or infinite part is ignored.
TEST(UIViewTest, NonFiniteGeometryIsIgnored) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = std::numeric_limits<double>::max();
  auto view = UIView::make({1, 2, 30, 40});
  // The last frame has only finite parts, but x plus width overflows to infinity, so checking each
  // part by itself would let it through.
  const CGRect frames[] = {
      {0, 0, inf, 10}, {nan, 0, 10, 10}, {0, -inf, 10, 10}, {huge, 0, huge, 1}};
  for (const auto& frame : frames) view->setFrame(frame);
  view->setBounds({0, 0, nan, 5});
  view->setCenter({inf, 0});
  view->setAlpha(nan);
  // One check after all the calls is enough, since any accepted value would have changed the
  // frame, the bounds or the alpha.
  EXPECT_EQ(view->frame(), (CGRect{1, 2, 30, 40}));
  EXPECT_EQ(view->bounds(), (CGRect{0, 0, 30, 40}));
  EXPECT_EQ(view->alpha(), 1);
  // Inside an animation block too: nothing is recorded, nothing animates.
  UIView::animateWithDuration(0.3, [&] { view->setFrame({0, 0, inf, 10}); });
  // The frame is refused before the animation block can record a change, so the presented frame
  // equals the real one.
  EXPECT_FALSE(UIViewAnimation::isAnimating(*view));
  EXPECT_EQ(view->presentationFrame(), (CGRect{1, 2, 30, 40}));
}

}  // namespace
}  // namespace platform
