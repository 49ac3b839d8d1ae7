/*
 * Tests layers and their animations through two outputs: pixels drawn by render() and values read
 * from a layer's presentation copy. Gradient, mask and sublayer tests need no time. Tests on the
 * CoreAnimationTest fixture install a manual clock, add animations to a layer, advance the clock
 * by hand and then check what is shown, while the model values stay as they were set. Delegate
 * calls arrive through the main run loop, so that test drives the loop instead of the clock.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CAAnimationGroup.hpp"
#include "platform/quartz/CABasicAnimation.hpp"
#include "platform/quartz/CAGradientLayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"

namespace platform {
namespace {

using Pixel = UIImage::Pixel;

// The red channel falls from 255 to 0 between these two, so a single reading tells how far along
// the gradient a pixel is.
const CGColor kRed = CGColor::sRGB(1, 0, 0, 1);
const CGColor kBlue = CGColor::sRGB(0, 0, 1, 1);

// Draws the layer into an image the size of its bounds. Scale 1 makes one pixel per point, so
// tests can use layer coordinates as pixel positions, and the non-opaque format leaves undrawn
// pixels with alpha 0, which the mask and empty gradient tests rely on.
std::shared_ptr<UIImage> render(const std::shared_ptr<CALayer>& layer) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  format->setOpaque(false);
  auto renderer = UIGraphicsImageRenderer::make(layer->bounds().size, format);
  return renderer->imageWithActions([&](UIGraphicsImageRendererContext& context) {
    layer->renderInContext(context.CGContext());
  });
}

// A 100 x 1 gradient from red to blue along the x axis, at `locations`.
std::shared_ptr<CAGradientLayer> horizontalGradient(std::optional<std::vector<double>> locations) {
  auto gradient = CAGradientLayer::make();
  gradient->setFrame({0, 0, 100, 1});
  gradient->setColors({kRed, kBlue});
  gradient->setLocations(std::move(locations));
  // Start and end points are fractions of the layer's size, so equal y values make the axis
  // horizontal whatever the frame.
  gradient->setStartPoint({0, 0.5});
  gradient->setEndPoint({1, 0.5});
  return gradient;
}

// Dereferences the pixel without a check, so x must lie inside the image.
int redAt(const UIImage& image, int x) { return image.pixelAt(x, 0)->red; }

TEST(CAGradientLayerTest, ColoursSitAtTheirLocationsAndContinueBeyondTheEnds) {
  struct Case {
    std::optional<std::vector<double>> locations;
    int x;
    int red;  // expected red channel, within 3
  } cases[] = {
      {std::nullopt, 0, 254},
      {std::nullopt, 50, 127},
      {std::nullopt, 99, 1},
      {std::vector<double>{0.4, 0.6}, 10, 255},
      {std::vector<double>{0.4, 0.6}, 90, 0},
      {std::vector<double>{0.4, 0.6}, 50, 121},
      // Stops beyond the axis: only the middle part of the blend is inside the layer.
      {std::vector<double>{-1, 2}, 0, 170},
      {std::vector<double>{-1, 2}, 99, 85},
      // Coinciding stops make a hard step.
      {std::vector<double>{0.5, 0.5}, 48, 255},
      {std::vector<double>{0.5, 0.5}, 51, 0},
      // A location list that does not fit the colours spreads them evenly.
      {std::vector<double>{0.9}, 50, 127},
  };
  for (const auto& c : cases) {
    auto image = render(horizontalGradient(c.locations));
    EXPECT_NEAR(redAt(*image, c.x), c.red, 3)
        << "x " << c.x << " with " << (c.locations ? c.locations->size() : 0) << " locations";
  }
}

TEST(CAGradientLayerTest, DefaultAxisRunsTopToBottomAndOneColourFills) {
  auto gradient = CAGradientLayer::make();
  gradient->setFrame({0, 0, 1, 100});
  gradient->setColors({kRed, kBlue});
  auto image = render(gradient);
  // Row 2 has its centre at 0.025 of the height, so its red is about 249; row 97 at 0.975 has
  // about 6. The bounds leave room for rounding.
  EXPECT_GT(image->pixelAt(0, 2)->red, 240);
  EXPECT_LT(image->pixelAt(0, 97)->red, 15);
  // A single colour has no blend to compute and must cover the whole layer, while an empty list
  // paints nothing and leaves the image transparent.
  gradient->setColors({kBlue});
  EXPECT_EQ(render(gradient)->pixelAt(0, 2), (Pixel{0, 0, 255, 255}));
  gradient->setColors({});
  EXPECT_EQ(render(gradient)->pixelAt(0, 2), (Pixel{0, 0, 0, 0}));
}

TEST(CALayerMaskTest, MaskAlphaGatesTheLayerAndTheMaskIsNotDrawnInPlace) {
  auto root = CALayer::make();
  root->setFrame({0, 0, 20, 10});
  auto content = CALayer::make();
  content->setFrame({0, 0, 20, 10});
  content->setBackgroundColor(kRed);
  auto mask = CALayer::make();
  mask->setFrame({0, 0, 10, 10});
  mask->setBackgroundColor(CGColor::gray(0, 0.5));  // half alpha over the left half
  root->addSublayer(mask);                          // a sibling, as a button's title is
  // Both layers share a parent, so the mask would normally be painted as well, beneath the
  // content.
  root->insertSublayerAbove(content, mask);
  content->setMask(mask);
  EXPECT_TRUE(mask->isServingAsMask());
  auto image = render(root);
  auto left = image->pixelAt(5, 5);
  // Full red at half alpha shows that the mask's alpha was used and its black colour wasn't. Had
  // the mask also been drawn in place, black would have darkened the red and raised the alpha to
  // about 191.
  EXPECT_EQ(left->red, 255);
  EXPECT_NEAR(left->alpha, 128, 1);
  // The mask doesn't reach the right half, and outside it the content is hidden completely.
  EXPECT_EQ(image->pixelAt(15, 5), (Pixel{0, 0, 0, 0}));

  // Clearing the mask must also reset the flag on the old mask layer, which otherwise would stay
  // left out of drawing.
  content->setMask(nullptr);
  EXPECT_FALSE(mask->isServingAsMask());
  content->setMask(content);  // refused
  EXPECT_EQ(content->mask(), nullptr);
  // The refused self-mask must leave the content unmasked, so the right half is solid red again.
  EXPECT_EQ(render(root)->pixelAt(15, 5), (Pixel{255, 0, 0, 255}));
}

TEST(CALayerTreeTest, InsertAboveAndBelowASibling) {
  auto root = CALayer::make();
  auto a = CALayer::make(), b = CALayer::make(), c = CALayer::make(), d = CALayer::make();
  root->addSublayer(a);
  root->addSublayer(b);
  root->insertSublayerAbove(c, a);        // a c b
  root->insertSublayerBelow(d, a);        // d a c b
  // Taking d out moves c from index 2 to 1. An insertion index worked out before the removal would
  // put d above b instead of directly above c.
  root->insertSublayerAbove(d, c);        // a c d b: moves from below
  root->insertSublayerAbove(a, nullptr);  // no sibling: on top
  // Sublayers are listed from bottom to top. Moving a layer that is already a child must not
  // duplicate it, so four remain.
  EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{c, d, b, a}));
}

class CoreAnimationTest : public ::testing::Test {
 protected:
  // Declared before the layer, so the manual clock is in place before the layer is built and
  // outlives it when the members are destroyed in reverse order.
  ScopedManualClock clock_;
  std::shared_ptr<CAGradientLayer> layer_ = horizontalGradient(std::vector<double>{0, 1});

  // With no timing function set the value rises evenly, so the opacity shown equals the elapsed
  // time divided by the duration.
  std::shared_ptr<CABasicAnimation> opacityAnimation(double duration) {
    auto animation = CABasicAnimation::animationWithKeyPath("opacity");
    animation->setFromValue(0.0);
    animation->setToValue(1.0);
    animation->setDuration(duration);
    return animation;
  }
  // Reads the animated value at the current clock time; layer_->opacity() would give the model
  // value.
  double shownOpacity() { return layer_->presentationLayer()->opacity(); }
};

TEST_F(CoreAnimationTest, BasicAnimationRunsOnThePlatformClockAndIsRemovedAtItsEnd) {
  layer_->setOpacity(0.8);
  auto animation = opacityAnimation(2);
  animation->setTimingFunction(
      CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
  layer_->addAnimation(animation, "fade");
  animation->setDuration(100);  // the layer keeps its own copy
  EXPECT_DOUBLE_EQ(shownOpacity(), 0);
  clock_.clock().advance(0.5);
  auto curve = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  // Half a second of 2 is a fraction of 0.25, which goes through the easing curve before the
  // values are mixed.
  EXPECT_NEAR(shownOpacity(), curve->valueAtFraction(0.25), 1e-6);
  clock_.clock().advance(0.5);
  // The ease-in-ease-out curve is symmetric, so at half time it gives 0.5, just as an even pace
  // would.
  EXPECT_NEAR(shownOpacity(), 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(layer_->opacity(), 0.8);  // the model is untouched
  EXPECT_EQ(layer_->animationKeys(), std::vector<std::string>{"fade"});
  EXPECT_DOUBLE_EQ(layer_->animationForKey("fade")->duration(), 2);
  // This brings the total to the full 2 seconds. At that moment the animation no longer applies,
  // so the model's 0.8 shows instead of the final 1.0, and the key is gone.
  clock_.clock().advance(1);
  EXPECT_DOUBLE_EQ(shownOpacity(), 0.8);
  EXPECT_TRUE(layer_->animationKeys().empty());
  EXPECT_EQ(layer_->animationForKey("fade"), nullptr);
}

TEST_F(CoreAnimationTest, KeysReplaceRemoveAndMissingEndsTakeTheModelValue) {
  layer_->setOpacity(0.4);
  auto toOnly = CABasicAnimation::animationWithKeyPath("opacity");
  toOnly->setToValue(0.0);
  toOnly->setDuration(1);
  layer_->addAnimation(opacityAnimation(1), "a");
  layer_->addAnimation(toOnly, "a");  // replaces
  layer_->addAnimation(opacityAnimation(10), "b");
  layer_->removeAnimationForKey("b");
  // No duration is set, so the default of 0.25 s applies; the later advance of 0.2 s stays below
  // it and the key is still listed.
  layer_->addAnimation(CABasicAnimation::animationWithKeyPath("position"), "b");  // 0.25 s
  EXPECT_EQ(layer_->animationKeys(), (std::vector<std::string>{"a", "b"}));
  clock_.clock().advance(0.2);
  // With no from value the animation starts at the model's 0.4, and a fifth of the way to 0 leaves
  // 0.32. The replaced animation would have shown 0.2.
  EXPECT_NEAR(shownOpacity(), 0.4 * 0.8, 1e-6);
  layer_->removeAnimationForKey("a");
  // Removing an unknown key has no effect and isn't an error.
  layer_->removeAnimationForKey("unknown");
  EXPECT_EQ(layer_->animationKeys(), std::vector<std::string>{"b"});
  EXPECT_DOUBLE_EQ(shownOpacity(), 0.4);
  // A key path the layer does not have, or a value of the wrong kind, animates nothing.
  auto wrong = CABasicAnimation::animationWithKeyPath("locations");
  wrong->setFromValue(CGPoint{1, 2});
  wrong->setToValue(CGPoint{3, 4});
  layer_->addAnimation(wrong, "c");
  EXPECT_EQ(layer_->presentationLayer()->valueForKeyPath("locations"),
            (std::optional<CAAnimationValue>{std::vector<double>{0, 1}}));
}

TEST_F(CoreAnimationTest, RepeatingGroupRestsAtTheModelValuesAfterItsAnimations) {
  // A 5-second sweep of the locations in a 7-second cycle, repeated forever.
  auto sweep = CABasicAnimation::animationWithKeyPath("locations");
  sweep->setFromValue(std::vector<double>{-1, 0});
  sweep->setToValue(std::vector<double>{1, 2});
  sweep->setDuration(5);
  auto group = CAAnimationGroup::animation();
  group->setAnimations({sweep});
  group->setDuration(7);
  group->setRepeatCount(kCAAnimationRepeatForever);
  layer_->addAnimation(group, "locations");
  auto shownLocations = [&] {
    return std::get<std::vector<double>>(
        *layer_->presentationLayer()->valueForKeyPath("locations"));
  };
  struct Moment {
    double at;
    std::vector<double> locations;
  } moments[] = {
      {0, {-1, 0}}, {2.5, {0, 1}},          {6, {0, 1}} /* resting: model */,
      {7, {-1, 0}}, {7 + 3.75, {0.5, 1.5}}, {700 + 2.5, {0, 1}},
  };
  double now = 0;
  for (const auto& m : moments) {
    // The clock moves by differences, so the moments must be in ascending order.
    clock_.clock().advance(m.at - now);
    now = m.at;
    auto shown = shownLocations();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], m.locations[0], 1e-6) << "at " << m.at;
    EXPECT_NEAR(shown[1], m.locations[1], 1e-6) << "at " << m.at;
  }
  EXPECT_EQ(layer_->animationKeys(), std::vector<std::string>{"locations"});
}

TEST_F(CoreAnimationTest, RendererDrawsThePresentationAtTheCurrentMoment) {
  auto sweep = CABasicAnimation::animationWithKeyPath("locations");
  // Locations entirely before the layer leave it past the last stop, in the last colour; locations
  // entirely beyond it leave it in the first.
  sweep->setFromValue(std::vector<double>{-2, -1});  // all blue
  sweep->setToValue(std::vector<double>{2, 3});      // all red
  sweep->setDuration(4);
  layer_->addAnimation(sweep, "sweep");
  EXPECT_LT(redAt(*render(layer_), 50), 3);
  clock_.clock().advance(2);  // locations {0, 1}
  EXPECT_NEAR(redAt(*render(layer_), 50), 127, 3);
  // Stops at 3.9 of 4 seconds, with locations near {1.9, 2.9}. At 4 the animation would be over
  // and the model's own {0, 1} blend would be drawn.
  clock_.clock().advance(1.9);
  EXPECT_GT(redAt(*render(layer_), 50), 250);
}

TEST_F(CoreAnimationTest, BeginTimeFillAndAutoreverse) {
  struct Case {
    const char* name;
    double begin;  // seconds from now; 0: when added
    std::string_view fill;
    bool autoreverses;
    double at;
    double opacity;  // shown; 0.8 is the model's own
  } cases[] = {
      {"waiting", 1, kCAFillModeRemoved, false, 0.5, 0.8},
      {"filling backwards", 1, kCAFillModeBackwards, false, 0.5, 0},
      {"begun late", 1, kCAFillModeRemoved, false, 1.5, 0.25},
      {"on the way back", 0, kCAFillModeRemoved, true, 3, 0.5},
      {"back home", 0, kCAFillModeRemoved, true, 3.9, 0.05},
      {"over", 0, kCAFillModeRemoved, true, 4, 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualClock clock;
    auto layer = CALayer::make();
    layer->setOpacity(0.8);
    auto animation = opacityAnimation(2);
    // The begin time is absolute on the media clock, so it is read after this case's manual clock
    // is installed. Zero is left unset and means the moment of adding.
    if (c.begin > 0) animation->setBeginTime(CACurrentMediaTime() + c.begin);
    animation->setFillMode(c.fill);
    animation->setAutoreverses(c.autoreverses);
    layer->addAnimation(animation, "fade");
    clock.clock().advance(c.at);
    EXPECT_NEAR(layer->presentationLayer()->opacity(), c.opacity, 1e-6);
  }
}

TEST_F(CoreAnimationTest, AdditiveAnimationsSumUpOnTheModelValue) {
  auto layer = CALayer::make();
  layer->setPosition({100, 0});
  for (double from : {-100.0, -50.0}) {
    auto offset = CABasicAnimation::animationWithKeyPath("position");
    offset->setFromValue(CGPoint{from, 0});
    offset->setToValue(CGPoint{0, 0});
    offset->setDuration(1);
    offset->setAdditive(true);
    // The keys must differ, or the second animation would replace the first and there would be
    // nothing to sum.
    layer->addAnimation(offset, from < -60 ? "a" : "b");
  }
  clock_.clock().advance(0.5);
  // Halfway through, the offsets are -50 and -25, and both are added to the model's 100, giving
  // 25.
  EXPECT_NEAR(layer->presentationLayer()->position().x, 100 - 50 - 25, 1e-6);
}

TEST_F(CoreAnimationTest, TheDelegateHearsEveryStopOnceOnTheMainLoop) {
  struct Listener : CAAnimationDelegate {
    void animationDidStop(const CAAnimation&, bool finished) override { heard.push_back(finished); }
    std::vector<bool> heard;
  };
  auto listener = std::make_shared<Listener>();
  auto withListener = [&](double duration) {
    auto animation = opacityAnimation(duration);
    animation->setDelegate(listener);
    return animation;
  };
  layer_->addAnimation(withListener(1), "ends");
  layer_->addAnimation(withListener(5), "replaced");
  // Has no listener, so only the animation it pushes out reports a stop, and its own end adds
  // nothing to the list.
  layer_->addAnimation(opacityAnimation(5), "replaced");
  EXPECT_TRUE(listener->heard.empty());  // never inside the call that stopped it
  RunLoop::main().runUntilIdle();
  // Being replaced counts as stopping early, so finished is false.
  EXPECT_EQ(listener->heard, std::vector<bool>{false});
  RunLoop::main().advanceBy(1);  // nobody draws: the end is noticed all the same
  EXPECT_EQ(listener->heard, (std::vector<bool>{false, true}));
  layer_->addAnimation(withListener(5), "orphaned");
  // Destroying the layer also stops its animation early. The listener hears that once, and the 10
  // seconds that follow must not add a second call for the natural end.
  layer_.reset();
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(listener->heard, (std::vector<bool>{false, true, false}));
}

TEST(CAAnimationValueTest, InterpolatesLikeKindsAndSwitchesOtherwise) {
  // Unlike kinds can't be mixed, so the result jumps from the first value to the second: still the
  // first at 0.4, already the second at 0.6. Lists of different lengths count as unlike too.
  auto mid = [](CAAnimationValue a, CAAnimationValue b, double f = 0.5) {
    return interpolateAnimationValue(a, b, f);
  };
  EXPECT_EQ(mid(CGPoint{0, 0}, CGPoint{2, 4}), CAAnimationValue(CGPoint{1, 2}));
  EXPECT_EQ(mid(CGColor::gray(0, 1), CGColor::gray(1, 1)),
            CAAnimationValue(CGColor::sRGB(0.5, 0.5, 0.5, 1)));
  EXPECT_EQ(mid(1.0, CGPoint{2, 2}, 0.4), CAAnimationValue(1.0));
  EXPECT_EQ(mid(std::vector<double>{0}, std::vector<double>{1, 2}, 0.6),
            CAAnimationValue(std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace platform
