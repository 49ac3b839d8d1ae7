#include "platform/swiftui/ViewLayout.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/LazyVGrid.hpp"
#include "platform/swiftui/LazyVStack.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/Spacer.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ZStack.hpp"

namespace platform::swiftui {
namespace {

// Lays `view` out in `size` and gives the frames of the nodes whose text or colour description
// is a key (primitive elements only).
struct Laid {
  ViewNode tree;
  std::unique_ptr<ViewLayout> layout;
  std::shared_ptr<ViewGraph> graph = ViewGraph::make();

  Laid(const AnyView& view, CGSize size, CGPoint scroll = {}) {
    tree = graph->evaluate(view, EnvironmentValues());
    if (scroll.y != 0) {
      // The scroll view is the root here.
      graph->setScrollOffset(tree.identity, scroll);
    }
    layout = std::make_unique<ViewLayout>(tree, size, graph.get());
  }

  // The frame of the first primitive element showing `label` (a text's content).
  std::optional<CGRect> frameOf(const std::string& label) const {
    std::optional<CGRect> found;
    std::function<void(const PlacedView&)> visit = [&](const PlacedView& e) {
      if (found) return;
      if (e.level == 0 && e.node) {
        if (const auto* text = e.node->sourceAs<Text>(); text && text->content() == label) {
          found = e.frame;
        }
      }
      for (const auto& child : e.children) visit(child);
    };
    visit(layout->root());
    return found;
  }
  // The frame of the element of `node kind` at `index` in tree order.
  std::vector<CGRect> framesOfKind(const std::string& kind) const {
    std::vector<CGRect> frames;
    std::function<void(const PlacedView&)> visit = [&](const PlacedView& e) {
      if (e.node && e.level == 0 && e.node->kind == kind) frames.push_back(e.frame);
      for (const auto& child : e.children) visit(child);
    };
    visit(layout->root());
    return frames;
  }
};

const TextFont kBody = Font::body().resolve();

TEST(LayoutTest, StacksShareSpaceAndSpacersTakeTheRest) {
  Laid row(HStack({Text("A"), Spacer(), Text("B")}), {200, 50});
  CGRect a = *row.frameOf("A"), b = *row.frameOf("B");
  EXPECT_DOUBLE_EQ(a.origin.x, 0);
  EXPECT_NEAR(b.origin.x + b.size.width, 200, 1e-9);
  EXPECT_DOUBLE_EQ(a.origin.y, (50 - a.size.height) / 2);  // centred across
  CGRect spacer = row.framesOfKind("Spacer")[0];
  EXPECT_NEAR(spacer.size.width, 200 - a.size.width - b.size.width - 16, 1e-9);

  // Right to left, leading is on the right; padding's leading edge too.
  Laid rtl(HStack({Text("A"), Spacer(), Text("B")})
               .padding(Edge::leading, 10.0)
               .environment(
                   [](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::rightToLeft; }),
           {200, 50});
  EXPECT_NEAR(rtl.frameOf("A")->origin.x + rtl.frameOf("A")->size.width, 190, 1e-9);
  EXPECT_DOUBLE_EQ(rtl.frameOf("B")->origin.x, 0);

  // A text next to a spacer keeps its one line: spacers come last.
  Laid pill(HStack({Spacer(), Text("Write Review"), Spacer()}), {300, 50});
  EXPECT_NEAR(pill.frameOf("Write Review")->size.height, TextLayout::lineHeight(kBody), 1e-9);
  EXPECT_NEAR(pill.frameOf("Write Review")->origin.x + pill.frameOf("Write Review")->size.width / 2,
              150, 1e-9);

  // Colours are flexible and share equally; fixed frames are not.
  Laid column(VStack(HorizontalAlignment::leading, 0,
                     {Color::red(), Color::blue().frame(40, 100), Color::green()}),
              {100, 300});
  auto colors = column.framesOfKind("Color");
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[0], (CGRect{0, 0, 100, 100}));
  EXPECT_EQ(colors[1], (CGRect{0, 100, 40, 100}));
  EXPECT_EQ(colors[2], (CGRect{0, 200, 100, 100}));

  // ZStack aligns its children; later ones on top.
  Laid stacked(ZStack(Alignment::bottomTrailing(), {Color::red(), Color::blue().frame(10, 10)}),
               {50, 50});
  EXPECT_EQ(stacked.framesOfKind("Color")[1], (CGRect{40, 40, 10, 10}));
}

TEST(LayoutTest, PaddingAndFramesAdjustProposals) {
  struct Case {
    AnyView view;
    CGRect expected;  // of the colour, in a 200 x 100 space (the root is centred)
  };
  for (const auto& [view, expected] : std::vector<Case>{
           {Color::red().frame(50, 30).padding(10.0), {75, 35, 50, 30}},
           {Color::red().padding(EdgeSet(Edge::leading) | Edge::top, 20.0), {20, 20, 180, 80}},
           {Color::red().padding(), {16, 16, 168, 68}},
           {Color::red().frame(50, 30).frame(std::nullopt, 100, Alignment::topLeading()),
            {75, 0, 50, 30}},
           {Color::red().frame(FlexibleFrame{.maxWidth = 120}), {40, 0, 120, 100}},
           {Text("x")
                .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                .background(Color::red()),
            {0, 0, 200, 0}},
           {Color::red().frame(FlexibleFrame{.minWidth = 300, .maxHeight = 40}),
            {-50, 30, 300, 40}},
       }) {
    Laid laid(view, {200, 100});
    CGRect frame = laid.framesOfKind("Color").at(0);
    if (expected.size.height == 0) {  // the background of a one-line text
      EXPECT_EQ(frame.size.width, expected.size.width);
      EXPECT_NEAR(frame.size.height, TextLayout::lineHeight(kBody), 1e-9);
    } else {
      EXPECT_EQ(frame, expected);
    }
  }
}

TEST(LayoutTest, TextsWrapToTheProposedWidth) {
  std::string sentence = "A text long enough to wrap onto a few lines in a narrow column";
  Laid laid(VStack({Text(sentence), Text("short")}).frame(120, std::nullopt), {390, 844});
  CGRect wrapped = *laid.frameOf(sentence);
  TextLayout reference(sentence, kBody, {.widthLimit = 120});
  EXPECT_GT(reference.lineCount(), 2);
  EXPECT_NEAR(wrapped.size.height, reference.size().height, 1e-9);
  EXPECT_LE(wrapped.size.width, 120);
  CGRect shortText = *laid.frameOf("short");
  EXPECT_NEAR(shortText.origin.y, wrapped.origin.y + wrapped.size.height + 8, 1e-9);
  EXPECT_NEAR(shortText.size.height, TextLayout::lineHeight(kBody), 1e-9);
  // A line limit cuts the text to its lines.
  Laid limited(Text(sentence).lineLimit(2).frame(120, std::nullopt), {390, 844});
  EXPECT_NEAR(limited.frameOf(sentence)->size.height, 2 * TextLayout::lineHeight(kBody), 1e-9);
}

AnyView numberedRows(int count, std::function<AnyView(int)> row) {
  std::vector<int> numbers(count);
  for (int i = 0; i < count; ++i) numbers[i] = i;
  return ForEach<int>(
      numbers, [](const int& i) { return std::to_string(i); },
      [row](const int& i) { return row(i); });
}

TEST(LayoutTest, LazyStacksBuildOnlyTheVisibleChildren) {
  int built = 0;
  auto rows = [&](int i) -> AnyView {
    ++built;
    return Text(std::to_string(i)).frame(std::nullopt, 50);
  };
  AnyView list = ScrollView(LazyVStack({numberedRows(10000, rows)}));
  Laid top(list, {390, 844});
  // The visible 844 points plus the margin: about 1266 / 58 rows.
  EXPECT_EQ(top.layout->builtLazyChildren(), static_cast<std::size_t>(built));
  EXPECT_LT(built, 30);
  EXPECT_GT(built, 844 / 58);
  const auto& scroll = top.layout->scrollViews().begin()->second;
  EXPECT_NEAR(scroll.contentSize.height, 10000 * 50 + 9999 * 8, 1e-6);
  EXPECT_TRUE(top.frameOf("0"));
  EXPECT_FALSE(top.frameOf("40"));

  // Scrolled down, the rows there are built and placed under the offset.
  built = 0;
  Laid scrolled(list, {390, 844}, {0, 58 * 100});
  ASSERT_TRUE(scrolled.frameOf("100"));
  EXPECT_NEAR(platform::CGRectGetMidY(*scrolled.frameOf("100")), 25, 1e-9);
  EXPECT_FALSE(scrolled.frameOf("200"));
}

TEST(LayoutTest, GridOfThreeFlexibleColumns) {
  std::vector<GridItem> columns(3, GridItem{});
  AnyView grid = LazyVGrid(columns, {numberedRows(7, [](int i) -> AnyView {
                             return Text(std::to_string(i)).frame(std::nullopt, 40);
                           })});
  Laid laid(ScrollView(grid), {316, 600});
  double width = (316 - 16) / 3.0;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    CGRect frame = *laid.frameOf(std::to_string(i));
    int row = i / 3, column = i % 3;
    EXPECT_NEAR(platform::CGRectGetMidX(frame), column * (width + 8) + width / 2, 1e-9);
    EXPECT_NEAR(platform::CGRectGetMidY(frame), row * 48 + 20, 1e-9);
  }
  // Fixed columns keep their width; adaptive ones fit as many as they can.
  LazyVGrid mixed({GridItem{GridItem::Size::fixed(100)}, GridItem{}}, {});
  auto resolved = mixed.resolveColumns(300);
  EXPECT_EQ(resolved.widths, (std::vector<double>{100, 192}));
  LazyVGrid adaptive({GridItem{GridItem::Size::adaptive(80)}}, {});
  EXPECT_EQ(adaptive.resolveColumns(300).widths.size(), 3u);
}

}  // namespace
}  // namespace platform::swiftui
