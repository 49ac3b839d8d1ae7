/*
 * Draws small layer trees and direct context calls into images and compares single pixels with
 * expected colours. The layer drawing tests build a tree with layerWith, pass its root to render
 * and read the result by pixel or by point, while the context tests draw inside an image
 * renderer's callback. The rest covers the geometry and tree rules of layers, the size limits of
 * the renderer and the PNG round trip. Pixels hold colour that is not multiplied by alpha, so
 * half-transparent blue still reads 255 in its blue channel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace platform {
namespace {

using Pixel = UIImage::Pixel;

const CGColor kRedColor = CGColor::sRGB(1, 0, 0, 1);
const CGColor kGreenColor = CGColor::sRGB(0, 1, 0, 1);
const CGColor kBlueColor = CGColor::sRGB(0, 0, 1, 1);
const CGColor kWhiteColor = CGColor::gray(1, 1);

std::shared_ptr<CALayer> layerWith(CGRect frame, std::optional<CGColor> color) {
  auto layer = CALayer::make();
  layer->setFrame(frame);
  layer->setBackgroundColor(std::move(color));
  return layer;
}

// The image takes its size from the root's bounds, and at the default scale of 1 a pixel equals a
// point.
std::shared_ptr<UIImage> render(const std::shared_ptr<CALayer>& layer, double scale = 1,
                                bool opaque = false) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(scale);
  format->setOpaque(opaque);
  auto renderer = UIGraphicsImageRenderer::make(layer->bounds().size, format);
  return renderer->imageWithActions([&](UIGraphicsImageRendererContext& context) {
    layer->renderInContext(context.CGContext());
  });
}

// Expected pixels, to compare with; the constants above whose names end in Color are for painting.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

TEST(CALayerTest, FrameFollowsPositionAnchorAndBounds) {
  auto layer = CALayer::make();
  layer->setFrame({10, 20, 100, 50});
  // The position is where the anchor point lands, and the anchor starts in the middle: 10 + 0.5 x
  // 100 = 60 and 20 + 0.5 x 50 = 45.
  EXPECT_EQ(layer->position(), (CGPoint{60, 45}));
  EXPECT_EQ(layer->bounds(), (CGRect{0, 0, 100, 50}));
  layer->setAnchorPoint({0, 0});
  // Moving the anchor keeps the position and the bounds, so it is the frame that shifts: its
  // origin is now the position.
  EXPECT_EQ(layer->frame(), (CGRect{60, 45, 100, 50}));
}

TEST(CALayerTest, TreeRefusesCyclesAndMovesLayersBetweenParents) {
  auto a = CALayer::make(), b = CALayer::make(), c = CALayer::make();
  a->addSublayer(b);
  b->addSublayer(c);
  c->addSublayer(a);  // would make a cycle
  b->addSublayer(b);
  EXPECT_TRUE(c->sublayers().empty());
  EXPECT_EQ(b->sublayers().size(), 1u);

  a->insertSublayerAtIndex(c, 0);  // moves c from b to the bottom of a
  EXPECT_TRUE(b->sublayers().empty());
  ASSERT_EQ(a->sublayers().size(), 2u);
  EXPECT_EQ(a->sublayers()[0], c);
  EXPECT_EQ(c->superlayer(), a);
  c->removeFromSuperlayer();
  EXPECT_EQ(c->superlayer(), nullptr);
  EXPECT_EQ(a->sublayers().size(), 1u);
}

TEST(LayerRendererTest, BackgroundsAndSublayersAtTheirFrames) {
  auto root = layerWith({0, 0, 20, 10}, kRedColor);
  root->addSublayer(layerWith({10, 0, 10, 10}, kBlueColor));
  auto image = render(root, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 40);
  EXPECT_EQ(image->pixelHeight(), 20);
  EXPECT_EQ(image->pixelAtPoint(5, 5), kRed);
  EXPECT_EQ(image->pixelAtPoint(15, 5), kBlue);
}

TEST(LayerRendererTest, CornerRadiusLeavesCornersTransparent) {
  auto root = layerWith({0, 0, 20, 20}, kRedColor);
  root->setCornerRadius(10);
  auto image = render(root);
  EXPECT_EQ(image->pixelAt(0, 0), kClear);
  EXPECT_EQ(image->pixelAt(19, 19), kClear);
  EXPECT_EQ(image->pixelAt(10, 10), kRed);
  // Only red is compared because the pixel may be partly covered: its outer corner (11, 0) is
  // about 10.05 from the centre (10, 10), just beyond the radius of 10. That lowers the alpha at
  // most, not the colour channel.
  EXPECT_EQ(image->pixelAt(10, 0)->red, 255);  // the middle of an edge is inside
}

TEST(LayerRendererTest, MasksToBoundsClipsSublayersToTheRoundedShape) {
  for (bool masks : {false, true}) {
    auto root = layerWith({0, 0, 20, 20}, std::nullopt);
    root->setCornerRadius(10);
    root->setMasksToBounds(masks);
    root->addSublayer(layerWith({0, 0, 20, 20}, kBlueColor));
    auto image = render(root);
    // A corner radius alone shapes the layer's own drawing; the child keeps its square corner
    // until masksToBounds clips it.
    EXPECT_EQ(image->pixelAt(0, 0), masks ? kClear : kBlue) << "masks " << masks;
    EXPECT_EQ(image->pixelAt(10, 10), kBlue);
  }
}

TEST(LayerRendererTest, OpacityCompositesTheWholeGroupOnce) {
  // A half-opaque parent whose opaque blue child covers it: the child must not show the red
  // parent through itself, so the pixel is half-transparent blue, not a red-blue mix.
  auto root = layerWith({0, 0, 10, 10}, kRedColor);
  root->setOpacity(0.5);
  root->addSublayer(layerWith({0, 0, 10, 10}, kBlueColor));
  auto pixel = render(root)->pixelAt(5, 5);
  ASSERT_TRUE(pixel);
  // Applying 0.5 to parent and child separately would leave red in the mix and raise the alpha to
  // 0.75, or 191. Drawing both at full strength and then fading the result once gives 127.5, hence
  // about 128.
  EXPECT_EQ(pixel->red, 0);
  EXPECT_EQ(pixel->blue, 255);
  EXPECT_NEAR(pixel->alpha, 128, 1);
}

TEST(LayerRendererTest, HiddenAndTransparentLayersDrawNothing) {
  auto root = layerWith({0, 0, 10, 10}, std::nullopt);
  auto hidden = layerWith({0, 0, 5, 10}, kRedColor);
  hidden->setHidden(true);
  auto invisible = layerWith({5, 0, 5, 10}, kRedColor);
  invisible->setOpacity(0);
  root->addSublayer(hidden);
  root->addSublayer(invisible);
  auto image = render(root);
  EXPECT_EQ(image->pixelAt(2, 5), kClear);
  EXPECT_EQ(image->pixelAt(7, 5), kClear);
}

TEST(LayerRendererTest, BadGeometryOfOneLayerSparesTheRestOfTheImage) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(CALayer&)> spoil;
    bool paintsItsArea;  // whether the spoiled layer still covers the middle of the image
  };
  // The rows marked true still have a usable area, so the layer must be painted. Rounding 20 x 10
  // bounds can take at most a radius of 5, which leaves (10, 5) covered even when 1e9 is asked
  // for, and the infinite green border must not flood that pixel. Rows marked false leave the red
  // area unchecked.
  const Case cases[] = {
      {"NaN position",
       [](CALayer& l) {
         l.setPosition({nan, 5});
       },
       false},
      {"infinite size",
       [](CALayer& l) {
         l.setBounds({0, 0, inf, 10});
       },
       false},
      {"NaN bounds origin",
       [](CALayer& l) {
         l.setBounds({nan, 0, 10, 10});
       },
       false},
      {"NaN corner radius", [](CALayer& l) { l.setCornerRadius(nan); }, true},
      {"radius beyond the bounds", [](CALayer& l) { l.setCornerRadius(1e9); }, true},
      {"infinite border",
       [](CALayer& l) {
         l.setBorderColor(kGreenColor);
         l.setBorderWidth(inf);
       },
       true},
      {"huge layer",
       [](CALayer& l) {
         l.setFrame({-5e11, -5e11, 1e12, 1e12});
       },
       true},
  };
  for (const auto& c : cases) {
    auto root = layerWith({0, 0, 20, 10}, kBlueColor);
    auto spoiled = layerWith({0, 0, 20, 10}, kRedColor);
    c.spoil(*spoiled);
    root->addSublayer(spoiled);
    // A cairo context keeps its first error and ignores later drawing, so one bad matrix could
    // blank all that follows. This square shows whether that happened.
    root->addSublayer(layerWith({0, 0, 2, 2}, kWhiteColor));  // drawn after it
    auto image = render(root);
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->pixelAt(0, 0), (Pixel{255, 255, 255, 255})) << c.what;
    if (c.paintsItsArea) {
      EXPECT_EQ(image->pixelAt(10, 5), kRed) << c.what;
    }
  }
}

TEST(LayerRendererTest, BorderIsDrawnInsideTheBoundsAboveSublayers) {
  auto root = layerWith({0, 0, 10, 10}, std::nullopt);
  root->setBorderWidth(2);
  root->setBorderColor(kRedColor);
  root->addSublayer(layerWith({0, 0, 10, 10}, kBlueColor));
  auto image = render(root);
  // The border takes the outermost 2 columns, so x 0 and 1 are red over the blue child, and x 2
  // shows the child again.
  EXPECT_EQ(image->pixelAt(0, 5), kRed);
  EXPECT_EQ(image->pixelAt(1, 5), kRed);
  EXPECT_EQ(image->pixelAt(2, 5), kBlue);
}

TEST(CGContextTest, ADegenerateTransformHidesDrawingOnlyUntilTheRestore) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  // The plus signs turn the lambdas into plain function pointers. Their closure types differ, and
  // the braced list needs one common type.
  for (auto spoil :
       {+[](CGContext& c) { c.scaleCTM(0, 1); },
        +[](CGContext& c) { c.scaleCTM(std::numeric_limits<double>::infinity(), 1); },
        +[](CGContext& c) { c.translateCTM(std::numeric_limits<double>::quiet_NaN(), 0); }}) {
    auto image = UIGraphicsImageRenderer::make({4, 4}, format)
                     ->imageWithActions([&](UIGraphicsImageRendererContext& renderer) {
                       CGContext& context = renderer.CGContext();
                       // The transform is spoiled between save and restore, so the restore must
                       // bring back a usable one for the red fill. The blue fill must leave no
                       // trace: x 3 lies outside the red rectangle and has to stay clear.
                       context.saveGState();
                       spoil(context);
                       context.setFillColor(kBlueColor);
                       context.fillRect({0, 0, 4, 4});
                       context.restoreGState();
                       context.setFillColor(kRedColor);
                       context.fillRect({0, 0, 2, 4});
                     });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(0, 0), kRed);
    EXPECT_EQ(image->pixelAt(3, 0), kClear);
  }
}

TEST(CGContextTest, ClearRectMakesOnlyItsClippedRectangleTransparent) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  auto image = UIGraphicsImageRenderer::make({4, 4}, format)
                   ->imageWithActions([&](UIGraphicsImageRendererContext& renderer) {
                     CGContext& context = renderer.CGContext();
                     context.setFillColor(kRedColor);
                     context.fillRect({0, 0, 4, 4});
                     context.saveGState();
                     // The cleared square spans x 1 to 3 and y 1 to 3, but the clip ends at y 2.
                     // Only pixels (1, 1) and (2, 1) go, and (1, 2) stays red.
                     context.clipToRect({0, 0, 4, 2});
                     context.clearRect({1, 1, 2, 2});  // only its top row is inside the clip
                     context.restoreGState();
                     context.fillRect({0, 3, 1, 1});  // the fill colour is still red
                   });
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(1, 1), kClear);
  EXPECT_EQ(image->pixelAt(2, 1), kClear);
  EXPECT_EQ(image->pixelAt(1, 2), kRed);
  EXPECT_EQ(image->pixelAt(0, 1), kRed);
  EXPECT_EQ(image->pixelAt(0, 3), kRed);
}

TEST(CGContextTest, HugeAndNaNRectanglesFillWhatTheyCover) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  auto image =
      UIGraphicsImageRenderer::make({4, 4}, format)
          ->imageWithActions([&](UIGraphicsImageRendererContext& renderer) {
            CGContext& context = renderer.CGContext();
            context.setFillColor(kRedColor);
            context.fillRect({0, 0, 1e15, 2});  // wraps around in cairo's fixed point if uncut
            context.setFillColor(kBlueColor);
            context.fillRect({std::numeric_limits<double>::quiet_NaN(), 2, 4, 2});
            // An infinite width draws nothing, unlike the finite 1e15 above, which fills up to the
            // edge of the image.
            context.fillRect({0, 2, std::numeric_limits<double>::infinity(), 2});
          });
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(3, 1), kRed);
  EXPECT_EQ(image->pixelAt(0, 3), kClear);
}

TEST(UIGraphicsImageRendererTest, SizeScaleAndOpacityOfTheImage) {
  UIScreen::mainScreen()->setScale(3);
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  EXPECT_EQ(format->scale(), 3);
  EXPECT_FALSE(format->opaque());

  struct Case {
    CGSize points;
    double scale;
    bool opaque;
    int pixelWidth, pixelHeight;
  };
  // Points times scale gives the pixels: 10.5 x 2 = 21. A fraction of a pixel still gets a whole
  // one, so 0.4 gives 1, while a zero width stays 0 and yields an image object all the same.
  for (const Case& c : {Case{{100, 50}, 3, true, 300, 150}, Case{{10.5, 1}, 2, false, 21, 2},
                        Case{{0.4, 0.4}, 1, false, 1, 1}, Case{{0, 5}, 2, false, 0, 10}}) {
    format->setScale(c.scale);
    format->setOpaque(c.opaque);
    auto image = UIGraphicsImageRenderer::make(c.points, format)->imageWithActions(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(image->pixelHeight(), c.pixelHeight);
    EXPECT_EQ(image->scale(), c.scale);
    EXPECT_EQ(image->isOpaque(), c.opaque);
  }
}

TEST(UIGraphicsImageRendererTest, HugeSizesAndScalesGiveNoImageInsteadOfOverflowing) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(std::numeric_limits<double>::infinity());
  // An infinite scale falls back to the screen's. It is compared with the screen itself and not
  // with a number, because the screen is shared and another test sets its scale to 3.
  EXPECT_EQ(format->scale(), UIScreen::mainScreen()->scale());
  format->setScale(1);
  // The 1e12 and infinite sizes do not fit an int, but 40000 does, so the last one calls for a
  // limit on the image's dimensions as well.
  for (CGSize size :
       {CGSize{1e12, 1}, CGSize{1, std::numeric_limits<double>::infinity()}, CGSize{40000, 1}}) {
    bool ran = false;
    auto image = UIGraphicsImageRenderer::make(size, format)
                     ->imageWithActions([&](UIGraphicsImageRendererContext&) { ran = true; });
    EXPECT_FALSE(image) << size.width << " x " << size.height;
    // The callback runs even though no image comes of it, so its side effects still take place.
    EXPECT_TRUE(ran);
  }
  auto image = UIGraphicsImageRenderer::make({2, 2}, format)->imageWithActions(nullptr);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->pixelAtPoint(1.5, 1.5));
  // Converting values like these to int is undefined in C++, so a lookup has to check the range
  // while it still has a double.
  for (double far : {1e20, -1e20, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(image->pixelAtPoint(far, 0));
    EXPECT_FALSE(image->pixelAtPoint(0, far));
  }
}

TEST(UIGraphicsImageRendererTest, OpaqueImagesStartBlackAndTransparentOnesClear) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  for (bool opaque : {true, false}) {
    format->setOpaque(opaque);
    auto image = UIGraphicsImageRenderer::make({4, 4}, format)->imageWithActions(nullptr);
    EXPECT_EQ(image->pixelAt(1, 1), opaque ? (Pixel{0, 0, 0, 255}) : kClear);
  }
}

TEST(UIImageTest, PngRoundTripKeepsPixelsAndTakesTheGivenScale) {
  auto root = layerWith({0, 0, 4, 2}, CGColor::sRGB(0, 1, 0, 0.5));
  auto png = render(root)->pngData();
  ASSERT_TRUE(png);
  auto decoded = UIImage::imageWithData(*png, 2);
  ASSERT_TRUE(decoded);
  // The scale passed to the decoder sets the size in points: 4 x 2 pixels at scale 2 are 2 x 1
  // points, although the image was rendered at scale 1.
  EXPECT_EQ(decoded->size(), (CGSize{2, 1}));
  auto pixel = decoded->pixelAt(3, 1);
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel->green, 255);
  EXPECT_NEAR(pixel->alpha, 128, 1);
  EXPECT_FALSE(decoded->pixelAt(4, 0));
  EXPECT_FALSE(UIImage::imageWithData(Data::fromString("not a png")));
}

}  // namespace
}  // namespace platform
