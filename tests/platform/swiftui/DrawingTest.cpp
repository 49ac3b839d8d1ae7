#include <gtest/gtest.h>

#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ZStack.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"
#include "tests/support/Snapshot.hpp"

namespace platform::swiftui {
namespace {

std::shared_ptr<UIImage> draw(const AnyView& view, CGSize size) {
  auto hosting = UIHostingController::make(view);
  hosting->view()->setFrame({0, 0, size.width, size.height});
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(3);
  return UIGraphicsImageRenderer::make(size, format)
      ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
        // White goes down first, so places the view leaves uncovered read 255 in each channel. The
        // corner and image tests depend on that.
        context.CGContext().setFillColor(CGColor::gray(1, 1));
        context.CGContext().fillRect({0, 0, size.width, size.height});
        hosting->drawInContext(context.CGContext());
      });
}

TEST(DrawingTest, ShapesGradientsMasksBlendsAndSymbols) {
  Gradient rainbow({Color::red(), Color::yellow(), Color::blue()});
  AnyView view =
      VStack({HStack({Color::blue().frame(60, 60).clipShape(
                          RoundedRectangle(20, RoundedCornerStyle::continuous)),
                      Color::blue().frame(60, 60).clipShape(
                          RoundedRectangle(20, RoundedCornerStyle::circular)),
                      Capsule().fill(Color::green()).frame(80, 30),
                      Circle().foregroundColor(Color::orange()).frame(30, 30)}),
              LinearGradient(rainbow, UnitPoint::leading(), UnitPoint::trailing()).frame(260, 20),
              ZStack({Color::yellow().frame(100, 30),
                      Color::blue().frame(60, 30).blendMode(BlendMode::multiply)}),
              LinearGradient(rainbow, UnitPoint::top(), UnitPoint::bottom())
                  .frame(120, 40)
                  .mask(Text("MASK").font(Font::system(34, Font::Weight::bold))),
              HStack({Image::systemName("star.fill").foregroundColor(Color::yellow()),
                      Image::systemName("xmark"), Image::systemName("xmark.circle.fill"),
                      Image::systemName("star").font(Font::title()), Text("Bold").bold(),
                      Text("Tint").foregroundColor(Color::accentColor())})
                  .tint(Color::red())});
  auto image = draw(view, {300, 260});
  EXPECT_SNAPSHOT(image, "drawing_features");

  // Where the yellow and blue overlap, multiply gives green-ish dark: no blue over yellow.
  auto overlap = *image->pixelAtPoint(150, 60 + 8 + 20 + 8 + 15);
  // The sample's y adds up the rows and gaps before the ZStack and half its height: 60 + 8 + 20 +
  // 8 + 15 = 111. Yellow has no blue component, so multiplying by it removes the blue.
  EXPECT_LT(overlap.blue, 40);
  EXPECT_GT(overlap.green, 60);
}

TEST(DrawingTest, ContinuousCornersDifferFromCircularOnes) {
  auto drawCorner = [](RoundedCornerStyle style) {
    return draw(Color::blue().frame(60, 60).clipShape(RoundedRectangle(20, style)), {60, 60});
  };
  auto continuous = drawCorner(RoundedCornerStyle::continuous);
  auto circular = drawCorner(RoundedCornerStyle::circular);
  // The continuous curve starts further along the edges (about 1.53 radii from the corner) and
  // bends gradually: the corner's coverage differs from the circular arc's.
  long coverage[2] = {0, 0};
  // 90 pixels are 30 points, so the loops cover the upper left quarter of the square, with one
  // rounded corner.
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 90; ++x) {
      // Blue over white lowers red from 255 to 0, so 255 minus red measures how much of a pixel is
      // covered.
      coverage[0] += 255 - continuous->pixelAt(x, y)->red;
      coverage[1] += 255 - circular->pixelAt(x, y)->red;
    }
  }
  // The threshold is one percent of the quarter's full coverage, equal to 81 completely filled
  // pixels.
  EXPECT_GT(std::abs(coverage[0] - coverage[1]), 90 * 90 * 255 / 100);
  // Both leave the very corner empty and fill the middle and the edges' middles.
  for (const auto& image : {continuous, circular}) {
    // For the circular arc, the centre is at (20, 20) and (1, 1) lies about 26.9 points away,
    // outside the radius of 20.
    EXPECT_EQ(image->pixelAtPoint(1, 1)->red, 255);
    EXPECT_EQ(image->pixelAtPoint(30, 30)->red, 0);
    EXPECT_EQ(image->pixelAtPoint(30, 0.2)->red, 0);
  }
}

TEST(DrawingTest, ResizableImagesKeepTheirCapsAndOthersTheirSize) {
  // 10 x 10 points: a red frame 2 points wide around blue.
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(1);
  auto framed = UIGraphicsImageRenderer::make({10, 10}, format)
                    ->imageWithActions([](UIGraphicsImageRendererContext& context) {
                      context.CGContext().setFillColor(CGColor::sRGB(1, 0, 0, 1));
                      context.CGContext().fillRect({0, 0, 10, 10});
                      context.CGContext().setFillColor(CGColor::sRGB(0, 0, 1, 1));
                      context.CGContext().fillRect({2, 2, 6, 6});
                    });
  // White passes this test as well, since its red is 255; telling it from the red frame takes a
  // look at blue.
  auto red = [](const std::shared_ptr<UIImage>& image, double x, double y) {
    return image->pixelAtPoint(x, y)->red > 200;
  };
  // Stretching 10 points to 40 turns the 2-point frame into 8 points, so x = 6 is still red.
  auto stretched = draw(Image(framed).resizable().frame(40, 40), {40, 40});
  EXPECT_TRUE(red(stretched, 6, 20));  // the frame grew four times as wide
  // The insets keep 2 points on each side and stretch only the middle, from 6 points to 36.
  auto capped = draw(Image(framed).resizable(EdgeInsets{2, 2, 2, 2}).frame(40, 40), {40, 40});
  EXPECT_TRUE(red(capped, 1, 20));
  EXPECT_TRUE(red(capped, 20, 39));
  EXPECT_FALSE(red(capped, 6, 20));  // the caps kept their 2 points
  EXPECT_FALSE(red(capped, 20, 20));
  // The image takes up 15 to 25 on both axes, as (40 - 10) / 2 = 15, and its red frame 15 to 17,
  // so x = 15.5 hits the frame.
  auto natural = draw(Image(framed), {40, 40});  // centred at its own size
  EXPECT_TRUE(red(natural, 15.5, 20));
  EXPECT_FALSE(red(natural, 20, 20));
  EXPECT_EQ(natural->pixelAtPoint(5, 5)->red, 255);  // white around it
  EXPECT_EQ(natural->pixelAtPoint(5, 5)->blue, 255);
}

// A symbol drawn by SwiftUI's Image(systemName:) and by UIKit's system image of the same name
// covers the same pixels: both draw from one table.
TEST(DrawingTest, SymbolsAreTheSameShapesInBothFrameworks) {
  struct Case {
    const char* name;
    double fontSize;  // the size at which SwiftUI's symbol box is 24 points high
  };
  for (auto [name, fontSize] :
       std::vector<Case>{{"xmark", 24 / 0.88}, {"xmark.circle.fill", 20}, {"chevron.left", 24}}) {
    SCOPED_TRACE(name);
    auto uikit = UIImage::systemImageNamed(name);
    ASSERT_NE(uikit, nullptr);
    ASSERT_EQ(uikit->pixelWidth(), 48);
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(2);
    auto swiftui = UIGraphicsImageRenderer::make({24, 24}, format)
                       ->imageWithActions([&](UIGraphicsImageRendererContext& context) {
                         auto hosting = UIHostingController::make(
                             Image::systemName(name).font(Font::system(fontSize)));
                         hosting->view()->setFrame({0, 0, 24, 24});
                         hosting->drawInContext(context.CGContext());
                       });
    int differing = 0, covered = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        int a = uikit->pixelAt(x, y)->alpha, b = swiftui->pixelAt(x, y)->alpha;
        covered += a > 128;
        differing += std::abs(a - b) > 64;
      }
    }
    EXPECT_GT(covered, 40);
    EXPECT_LE(differing, 4) << "of " << covered << " pixels covered";
  }
}

// Right to left, a directional symbol (the back chevron) is drawn mirrored in its box; a symbol
// with a fixed direction is not.
TEST(DrawingTest, DirectionalSymbolsAreMirroredRightToLeft) {
  auto render = [](const char* name, LayoutDirection direction) {
    return draw(
        Image::systemName(name)
            .font(Font::system(24))
            .frame(24, 24)
            .environment([direction](EnvironmentValues& e) { e.layoutDirection = direction; }),
        {24, 24});
  };
  // Pixels of `a` that differ from `b` read back to front (mirrored) or as they are.
  auto differing = [](const UIImage& a, const UIImage& b, bool mirrored) {
    int count = 0;
    const int width = a.pixelWidth();
    for (int y = 0; y < a.pixelHeight(); ++y)
      for (int x = 0; x < width; ++x)
        count +=
            std::abs(a.pixelAt(x, y)->red - b.pixelAt(mirrored ? width - 1 - x : x, y)->red) > 64;
    return count;
  };
  auto backwardLtr = render("chevron.backward", LayoutDirection::leftToRight);
  auto backwardRtl = render("chevron.backward", LayoutDirection::rightToLeft);
  EXPECT_GT(differing(*backwardLtr, *backwardRtl, false), 40);  // it changed...
  EXPECT_LE(differing(*backwardLtr, *backwardRtl, true), 4);    // ...into its mirror image
  auto leftLtr = render("chevron.left", LayoutDirection::leftToRight);
  auto leftRtl = render("chevron.left", LayoutDirection::rightToLeft);
  EXPECT_EQ(differing(*leftLtr, *leftRtl, false), 0);
}

}  // namespace
}  // namespace platform::swiftui
