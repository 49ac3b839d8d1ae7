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

  Laid(const AnyView& view, CGSize size, CGPoint scroll = {},
       LayoutDirection direction = LayoutDirection::leftToRight) {
    tree = graph->evaluate(view, EnvironmentValues());
    if (scroll.y != 0) {
      // The scroll view is the root here.
      graph->setScrollOffset(tree.identity, scroll);
    }
    layout = std::make_unique<ViewLayout>(tree, size, graph.get(), direction);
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

// Every case runs left to right and right to left: right to left, each frame is the left-to-right
// one mirrored in the space (the layout is the same with leading on the right).
TEST(LayoutTest, FramesInBothDirections) {
  struct Case {
    const char* name;
    AnyView view;
    CGSize space;
    std::size_t color;  // which colour's frame, in tree order
    CGRect expected;    // left to right
  };
  const GridItem leadingColumn{GridItem::Size::flexible(), std::nullopt, Alignment::leading()};
  for (const auto& c : std::vector<Case>{
           {"leading padding",
            Color::red().padding(Edge::leading, 20.0),
            {200, 100},
            0,
            {20, 0, 180, 100}},
           {"a fixed width keeps the offered height",
            Color::red().frame(50, std::nullopt),
            {200, 100},
            0,
            {75, 0, 50, 100}},
           {"a minimum width alone does not grow to the offer",
            Color::red().frame(10, 10).frame(
                FlexibleFrame{.minWidth = 40, .alignment = Alignment::leading()}),
            {200, 100},
            0,
            {80, 45, 10, 10}},
           {"aspect ratio fit",
            Color::red().aspectRatio(1, ContentMode::fit),
            {200, 100},
            0,
            {50, 0, 100, 100}},
           {"aspect ratio fill",
            Color::red().aspectRatio(1, ContentMode::fill),
            {200, 100},
            0,
            {0, -50, 200, 200}},
           {"a spacer's minimum length is reserved",
            HStack(VerticalAlignment::center, 0, {Color::red(), Spacer(50)}),
            {200, 100},
            0,
            {0, 0, 150, 100}},
           {"the least flexible child chooses first",
            HStack(VerticalAlignment::center, 0,
                   {Color::red().frame(FlexibleFrame{.maxWidth = 60}), Color::blue()}),
            {200, 100},
            1,
            {60, 0, 140, 100}},
           {"offset towards trailing",
            Color::red().frame(20, 20).offset(30, 0),
            {200, 100},
            0,
            {120, 40, 20, 20}},
           {"vertical stack aligned leading",
            VStack(HorizontalAlignment::leading, 0,
                   {Color::red().frame(50, 10), Color::blue().frame(100, 10)}),
            {200, 100},
            0,
            {50, 40, 50, 10}},
           {"horizontal stack order",
            HStack(VerticalAlignment::top, 10,
                   {Color::red().frame(30, 10), Color::blue().frame(40, 20)}),
            {200, 100},
            1,
            {100, 40, 40, 20}},
           {"frame alignment",
            Color::red().frame(20, 20).frame(100, 100, Alignment::bottomLeading()),
            {200, 100},
            0,
            {50, 80, 20, 20}},
           {"grid: a fixed column first",
            LazyVGrid(
                {GridItem{GridItem::Size::fixed(100)}, GridItem{}},
                {Color::red().frame(std::nullopt, 20), Color::blue().frame(std::nullopt, 20)}),
            {300, 100},
            0,
            {0, 40, 100, 20}},
           {"grid: a column's alignment",
            LazyVGrid({leadingColumn}, {Color::red().frame(20, 20)}),
            {200, 100},
            0,
            {0, 40, 20, 20}},
           {"grid: the grid's alignment",
            LazyVGrid({GridItem{GridItem::Size::fixed(100)}}, HorizontalAlignment::leading,
                      std::nullopt, PinnedScrollableViews::none, {Color::red().frame(100, 20)}),
            {200, 100},
            0,
            {0, 40, 100, 20}},
       }) {
    for (auto direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
      SCOPED_TRACE(::testing::Message()
                   << c.name
                   << (direction == LayoutDirection::rightToLeft ? ", right to left" : ""));
      Laid laid(c.view, c.space, {}, direction);
      CGRect expected = c.expected;
      if (direction == LayoutDirection::rightToLeft) {
        expected.origin.x = c.space.width - expected.origin.x - expected.size.width;
      }
      EXPECT_EQ(laid.framesOfKind("Color").at(c.color), expected);
    }
  }
}

// A lazy list below other content in a scroll view: at any offset only the rows near the visible
// part are built; the rest are estimated, and the extent follows as rows are measured.
TEST(LayoutTest, LazyStacksAtDepthBuildWhatIsVisibleAtAnyOffset) {
  int built = 0;
  auto rows = [&](int i) -> AnyView {
    ++built;
    // Rows of two heights, so that estimates differ from the truth.
    return Text(std::to_string(i)).frame(std::nullopt, i % 2 == 0 ? 40 : 60);
  };
  auto list = [&] {
    return AnyView(ScrollView(
        VStack({Color::red().frame(std::nullopt, 500), LazyVStack({numberedRows(1000, rows)})})));
  };
  auto graph = ViewGraph::make();
  auto layOut = [&](double offset) {
    built = 0;
    // The layout points into the tree: the tree stays where it was made.
    auto tree = std::make_unique<ViewNode>(graph->evaluate(list(), EnvironmentValues()));
    graph->setScrollOffset(tree->identity, {0, offset});
    auto layout = std::make_unique<ViewLayout>(*tree, CGSize{390, 844}, graph.get());
    return std::make_pair(std::move(tree), std::move(layout));
  };
  auto [topTree, top] = layOut(0);
  EXPECT_LT(top->builtLazyChildren(), 40u);
  // 1000 rows of 40 and 60 with 8 between them, after 500 + 8 points.
  const double truth = 508 + 500 * 40 + 500 * 60 + 999 * 8;
  for (int pass = 0; pass < 3; ++pass) {
    auto [tree, end] = layOut(1e9);
    SCOPED_TRACE(pass);
    EXPECT_LT(end->builtLazyChildren(), 40u) << "the end of the list costs what the top does";
    EXPECT_LT(static_cast<std::size_t>(built), 40u);
    const auto& scroll = end->scrollViews().begin()->second;
    EXPECT_NEAR(scroll.contentSize.height, truth, 2000) << "an estimate near the truth";
    // The last row is built and sits at the bottom of the visible part.
    std::function<const PlacedView*(const PlacedView&)> find =
        [&](const PlacedView& e) -> const PlacedView* {
      if (const auto* t = e.level == 0 ? e.node->sourceAs<Text>() : nullptr;
          t && t->content() == "999") {
        return &e;
      }
      for (const auto& child : e.children)
        if (const auto* f = find(child)) return f;
      return nullptr;
    };
    const PlacedView* last = find(end->root());
    ASSERT_NE(last, nullptr);
    // (The text is centred in its 60-point row, which ends at the bottom.)
    EXPECT_NEAR(CGRectGetMidY(last->frame), 844 - 30, 1e-6);
  }
}

}  // namespace
}  // namespace platform::swiftui
