/*
 * Checks how TextLayout measures, breaks, aligns and draws text, largely by comparing layouts with
 * each other instead of with stored glyph widths. The measuring tests build a layout, change one
 * option or font value, and read lineCount, size and lineRects. The colour test sends a layout
 * through the draw helper, scans the bitmap in layout coordinates and then compares it with a
 * snapshot. The last test repeats one measurement on several threads and expects the result of a
 * single-threaded run.
 */
#include "platform/quartz/TextLayout.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "tests/support/Snapshot.hpp"

namespace platform {
namespace {

const std::string kSentence = "The quick brown fox jumps over the lazy dog again and again";
// Family, size, weight and italic flag. The font tests alter one of these at a time, so a new size
// here means changing the 34 and the 17s written out below as well.
const TextFont kBody{"DejaVu Sans", 17, 400, false};

// The scale is pixels per point and replaces the format's default, so the pixel size is fixed by
// the caller: 160 x 60 points at scale 3 give 480 x 180 pixels.
std::shared_ptr<UIImage> draw(CGSize size, double scale,
                              const std::function<void(CGContext&)>& actions) {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(scale);
  return UIGraphicsImageRenderer::make(size, format)
      ->imageWithActions(
          [&](UIGraphicsImageRendererContext& context) { actions(context.CGContext()); });
}

TEST(TextLayoutTest, WrapsAtTheWidthLimitAndStacksLines) {
  TextLayout unlimited(kSentence, kBody);
  EXPECT_EQ(unlimited.lineCount(), 1);
  EXPECT_GT(unlimited.size().width, 300);

  TextLayout wrapped(kSentence, kBody, {.widthLimit = 120});
  // Text wider than 300 points cannot fit in two lines of 120. Several lines are needed below too:
  // with one line, the spacing check would multiply 5 by zero.
  ASSERT_GT(wrapped.lineCount(), 2);
  double lineHeight = TextLayout::lineHeight(kBody);
  EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * lineHeight, 0.01);
  EXPECT_LE(wrapped.size().width, 120);
  for (int i = 0; i < wrapped.lineCount(); ++i) {
    EXPECT_LE(wrapped.lineRects()[i].size.width, 120);
    EXPECT_NEAR(wrapped.lineRects()[i].origin.y, i * lineHeight, 0.01);
  }

  TextLayout spaced(kSentence, kBody, {.widthLimit = 120, .lineSpacing = 5});
  // Spacing goes between lines, not after the last one: four lines would add 3 x 5 = 15 points.
  EXPECT_NEAR(spaced.size().height, wrapped.size().height + 5 * (wrapped.lineCount() - 1), 0.01);
}

TEST(TextLayoutTest, MaximumLinesAndBreakModes) {
  struct Case {
    TextLineBreakMode mode;
    int expectedLines;
    bool fitsWidth;
  };
  // Clipping is the exception in this table: it keeps the text on one line despite the limit of 2,
  // and that line runs past 120 points.
  for (auto [mode, expectedLines, fitsWidth] : std::vector<Case>{
           {TextLineBreakMode::wordWrap, 2, true},
           {TextLineBreakMode::charWrap, 2, true},
           {TextLineBreakMode::truncateTail, 2, true},
           {TextLineBreakMode::truncateHead, 2, true},
           {TextLineBreakMode::truncateMiddle, 2, true},
           {TextLineBreakMode::clip, 1, false},
       }) {
    SCOPED_TRACE(static_cast<int>(mode));
    TextLayout layout(kSentence, kBody,
                      {.widthLimit = 120, .maximumLines = 2, .lineBreakMode = mode});
    EXPECT_EQ(layout.lineCount(), expectedLines);
    EXPECT_EQ(layout.size().width <= 120, fitsWidth);
  }
  // Character wrapping fills lines further than word wrapping.
  TextLayout words("aaaa bbbbbbbbbbbbbbbb", kBody, {.widthLimit = 120});
  // Word wrapping can end the first line after "aaaa", while character wrapping goes on with as
  // many b's as fit.
  TextLayout chars("aaaa bbbbbbbbbbbbbbbb", kBody,
                   {.widthLimit = 120, .lineBreakMode = TextLineBreakMode::charWrap});
  EXPECT_GT(chars.lineRects()[0].size.width, words.lineRects()[0].size.width);
}

TEST(TextLayoutTest, AlignsLinesInTheBox) {
  for (auto mode : {TextLineBreakMode::wordWrap, TextLineBreakMode::clip}) {
    // Returns the whole rectangle, not just x, because the left-aligned width feeds the expected
    // positions. A width of 16 would give (200 - 16) / 2 = 92 for centre and 184 for right.
    auto lineX = [&](TextAlignment alignment) {
      TextLayout layout("Hi", kBody,
                        {.widthLimit = 200, .lineBreakMode = mode, .alignment = alignment});
      return layout.lineRects()[0];
    };
    CGRect left = lineX(TextAlignment::left);
    EXPECT_NEAR(left.origin.x, 0, 0.01);
    EXPECT_NEAR(lineX(TextAlignment::natural).origin.x, 0, 0.01);
    EXPECT_NEAR(lineX(TextAlignment::center).origin.x, (200 - left.size.width) / 2, 0.01);
    EXPECT_NEAR(lineX(TextAlignment::right).origin.x, 200 - left.size.width, 0.01);
  }
  // Natural alignment follows the writing direction.
  TextLayout hebrew("שלום", kBody, {.widthLimit = 200});
  // Right-to-left text ends at the right edge, 200, so a word narrower than 100 points starts
  // beyond 100.
  EXPECT_GT(hebrew.lineRects()[0].origin.x, 100);
}

TEST(TextLayoutTest, FontSizeWeightAndEdgeInput) {
  TextLayout small("Hello", kBody);
  TextLayout large("Hello", TextFont{"DejaVu Sans", 34, 400, false});
  EXPECT_NEAR(large.size().width, 2 * small.size().width, 0.1);
  TextLayout bold("Hello", TextFont{"DejaVu Sans", 17, 700, false});
  EXPECT_GT(bold.size().width, small.size().width);
  TextLayout unknownFamily("Hello", TextFont{"No Such Family", 17, 400, false});
  // An unknown family must fall back to the same font as kBody, hence the exact comparison.
  EXPECT_DOUBLE_EQ(unknownFamily.size().width, small.size().width);

  TextLayout empty("", kBody);
  EXPECT_EQ(empty.lineCount(), 0);
  EXPECT_EQ(empty.size(), CGSizeZero);
  // The bytes FF and FE never occur in valid UTF-8; the layout still has to produce a line.
  TextLayout invalid(std::string("ab\xff\xfe", 4), kBody);
  EXPECT_EQ(invalid.lineCount(), 1);
  TextLayout nonsense("Hello", TextFont{"DejaVu Sans", -1, 400, false},
                      {.widthLimit = std::nan(""), .lineSpacing = -3});
  EXPECT_EQ(nonsense.lineCount(), 1);
}

TEST(TextLayoutTest, UIFontMapsOntoTheTextLayer) {
  TextFont footnote = UIFont::preferredFontForTextStyle(UIFontTextStyleFootnote).textFont();
  EXPECT_EQ(footnote, (TextFont{"DejaVu Sans", 13, 400, false}));
  EXPECT_EQ(UIFont::boldSystemFontOfSize(20).textFont().weight, 700);
  EXPECT_TRUE(UIFont::italicSystemFontOfSize(20).textFont().italic);
}

TEST(TextLayoutTest, DrawsRunsInTheirColoursInsideTheirLines) {
  // The third run starts with the line break that makes the second line, and has no colour of its
  // own, so it takes the green passed to draw.
  std::vector<TextRun> runs{{"Red ", kBody, TextColor{1, 0, 0, 1}},
                            {"blue", kBody, TextColor{0, 0, 1, 1}},
                            {"\nplain", TextFont{"DejaVu Serif", 20, 700, true}, std::nullopt}};
  TextLayout layout(runs, {.alignment = TextAlignment::center});
  ASSERT_EQ(layout.lineCount(), 2);
  auto image = draw({160, 60}, 3, [&](CGContext& context) {
    layout.draw(context, {10, 5}, TextColor{0, 0.5, 0, 1});
  });
  bool red = false, blue = false, green = false;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      auto p = *image->pixelAt(x, y);
      // Skips the empty background and the soft edges of glyphs, whose colours would blur the
      // thresholds.
      if (p.alpha < 200) continue;
      red |= p.red > 200 && p.blue < 50;
      blue |= p.blue > 200 && p.red < 50;
      green |= p.green > 100 && p.red < 50 && p.blue < 50;
      // Turns pixels back into layout points by undoing the scale and the origin: x = 30 gives 30
      // / 3 - 10 = 0. The checks allow one point around the box for glyphs that reach over it.
      double px = x / 3.0 - 10, py = y / 3.0 - 5;
      EXPECT_TRUE(px >= -1 && px <= layout.size().width + 1 && py >= -1 &&
                  py <= layout.size().height + 1);
    }
  }
  EXPECT_TRUE(red && blue && green);
  EXPECT_SNAPSHOT(image, "text_runs");
}

TEST(TextLayoutTest, ThreadsMeasureAlike) {
  const CGSize expected = TextLayout(kSentence, kBody, {.widthLimit = 150}).size();
  std::vector<std::thread> threads;
  std::vector<CGSize> sizes(4);
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element of a vector that is already full size, so no lock is needed.
    threads.emplace_back([&, i] {
      for (int n = 0; n < 20; ++n)
        sizes[i] = TextLayout(kSentence, kBody, {.widthLimit = 150}).size();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& size : sizes) EXPECT_EQ(size, expected);
}

}  // namespace
}  // namespace platform
