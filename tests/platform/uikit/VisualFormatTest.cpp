/*
 * Checks the visual format parser from three sides: the frames its constraints lead to, the
 * constraints themselves, and the errors for text it refuses. The frame cases go through a small
 * view tree that turns each format into constraints, adds them to the superview and runs a layout
 * pass before any frame is read. The other two tests call the parser directly, so no layout takes
 * place there. Cases sit in tables, and each is traced by its format so that a failure names the
 * one at fault.
 */
#include <gtest/gtest.h>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {
namespace {

using Views = std::map<std::string, std::shared_ptr<UIView>>;
using Metrics = std::map<std::string, double>;

// A 300 × 200 superview with two constrained subviews `a` and `b` (frames start at zero).
struct Screen {
  std::shared_ptr<UIView> parent = UIView::make({0, 0, 300, 200});
  // Member order matters: add() uses `parent`, so it must be initialised before these two, and
  // `views` copies both pointers, so it must come after them.
  std::shared_ptr<UIView> a = add(), b = add();
  Views views{{"a", a}, {"b", b}};

  std::shared_ptr<UIView> add() {
    auto v = UIView::make();
    // Otherwise the view's zero frame would itself be translated into constraints that compete
    // with those of the format.
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(v);
    return v;
  }
  // The options go with the first format.
  void lay(const std::vector<std::string>& formats, NSLayoutFormatOptions options,
           const Metrics& metrics) {
    for (const auto& f : formats) {
      parent->addConstraints(
          NSLayoutConstraint::constraintsWithVisualFormat(f, options, metrics, views));
      // Later formats often run along the other axis, where the same alignment would be refused:
      // AlignAllCenterY suits an H: format but not a V: one.
      options = 0;
    }
    // Adding constraints alone moves nothing; this pass solves them and sets the frames.
    parent->layoutIfNeeded();
  }
};

TEST(VisualFormatTest, FormatsPlaceTheirViews) {
  // 999 is just below required, so `p` marks a wish that yields to any required limit. With `a`
  // 100 wide, b(>=a@p,<=60) ends at 60, as near to 100 as the limit lets it.
  Metrics metrics{{"m", 15}, {"w", 70}, {"h", 25}, {"p", 999}};
  struct Case {
    std::vector<std::string> formats;
    NSLayoutFormatOptions options;
    // Expected frames in the superview's coordinates; an empty `b` means no format mentions it, so
    // it keeps its zero frame. For two equal widths, 300 - 20 - 8 - 20 leaves 252, so each gets
    // 126 and `b` starts at 20 + 126 + 8 = 154.
    CGRect a, b;
  } cases[] = {
      // Standard spacing: 20 to the superview, 8 between siblings; H: is the default.
      {{"H:|-[a]-|", "V:|-[a]-|"}, 0, {20, 20, 260, 160}, {}},
      {{"|-[a]-[b(==a)]-|", "V:|[a(40)]", "V:|[b(a)]"}, 0, {20, 0, 126, 40}, {154, 0, 126, 40}},
      // Explicit spacing, flush views, metrics for sizes and spacings.
      {{"H:|-10-[a(50)][b(w)]", "V:|-m-[a(h)]-(m)-[b(==h)]"},
       0,
       {10, 15, 50, 25},
       {60, 55, 70, 25}},
      // A priority of 1000 is required: the 90 wins over the optional 120.
      {{"H:|[a(90@1000,120@999)]", "V:|[a(10)]"}, 0, {0, 0, 90, 10}, {}},
      // Relations and priorities: the optional 200 loses to the stronger "at most 80".
      {{"H:|[a(>=50,<=80@750,200@500)]", "V:|[a(10)]"}, 0, {0, 0, 80, 10}, {}},
      {{"H:[a(50)]-(>=30,==0@p)-|", "V:[a(10)]-(-5)-|"}, 0, {220, 195, 50, 10}, {}},
      // Several predicates including another view, with a priority through a metric.
      {{"H:|[a(100)]-[b(>=a@p,<=60)]", "V:|[a(10)]", "V:|[b(20)]"},
       0,
       {0, 0, 100, 10},
       {108, 0, 60, 20}},
      // Alignment across the axis; the toast's vertical chain (flush, fixed height).
      {{"H:|-[a(50)]-[b(60)]", "V:|-[a(30)]", "V:[b(10)]"},
       NSLayoutFormatAlignAllCenterY,
       {20, 20, 50, 30},
       {78, 30, 60, 10}},
      {{"V:|-[a(20)]-[b(30)]", "H:|-(15)-[a(40)]", "H:[b(10)]"},
       NSLayoutFormatAlignAllLeading,
       {15, 20, 40, 20},
       {15, 48, 10, 30}},
      {{"V:|-(40)-[a(20)][b(27.0)]", "H:|[a(10)]", "H:|[b(10)]"},
       0,
       {0, 40, 10, 20},
       {0, 60, 10, 27}},
      // Direction: right to left runs from the superview's right edge.
      {{"H:|-[a(50)]-[b(60)]", "V:|[a(5)]", "V:|[b(5)]"},
       NSLayoutFormatDirectionRightToLeft,
       {230, 0, 50, 5},
       {162, 0, 60, 5}},
      {{" H: | - [ a ( 30 ) ] ", "V:|[a(5)]"}, 0, {20, 0, 30, 5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formats.front());
    // A new screen for each case, since constraints left from the previous one would join the next
    // solve.
    Screen s;
    s.lay(c.formats, c.options, metrics);
    EXPECT_EQ(s.a->frame(), c.a);
    EXPECT_EQ(s.b->frame(), c.b);
  }
}

TEST(VisualFormatTest, ConstraintsReadAsThePlatformWritesThem) {
  Screen s;
  auto image = s.a, text = s.b;
  auto vertical = NSLayoutConstraint::constraintsWithVisualFormat(
      "V:[image][text(27.0)]", 0, {}, {{"image", image}, {"text", text}});
  // One constraint for the height and one for the connection; `image` has no predicate and adds
  // none. The assertion stops the test before the indexing below can run past the end.
  ASSERT_EQ(vertical.size(), 2u);
  auto& height = *vertical[0];  // predicates come with their view, before the connection
  EXPECT_EQ(height.firstItem(), text);
  EXPECT_EQ(height.firstAttribute(), NSLayoutAttribute::Height);
  EXPECT_EQ(height.secondItem(), nullptr);
  EXPECT_EQ(height.constant(), 27);
  auto& stack = *vertical[1];
  EXPECT_EQ(stack.firstItem(), text);
  EXPECT_EQ(stack.firstAttribute(), NSLayoutAttribute::Top);
  EXPECT_EQ(stack.secondItem(), image);
  EXPECT_EQ(stack.secondAttribute(), NSLayoutAttribute::Bottom);
  EXPECT_EQ(stack.constant(), 0);
  // Parsing only builds constraints; they take no part in layout until they are added to a view.
  EXPECT_FALSE(stack.isActive());

  auto horizontal = NSLayoutConstraint::constraintsWithVisualFormat("H:|-[text]-(<=9@300)-|", 0, {},
                                                                    {{"text", text}});
  ASSERT_EQ(horizontal.size(), 2u);
  EXPECT_EQ(horizontal[0]->firstItem(), text);
  EXPECT_EQ(horizontal[0]->firstAttribute(), NSLayoutAttribute::Leading);
  EXPECT_EQ(horizontal[0]->secondItem(), s.parent);
  EXPECT_EQ(horizontal[0]->constant(), 20);
  // The later item along the axis comes first, here the superview's trailing edge, so a gap is a
  // positive constant: parent.trailing <= text.trailing + 9.
  EXPECT_EQ(horizontal[1]->firstItem(), s.parent);
  EXPECT_EQ(horizontal[1]->firstAttribute(), NSLayoutAttribute::Trailing);
  EXPECT_EQ(horizontal[1]->relation(), NSLayoutRelation::LessThanOrEqual);
  EXPECT_EQ(horizontal[1]->constant(), 9);
  EXPECT_EQ(horizontal[1]->priority(), 300);
}

TEST(VisualFormatTest, MalformedFormatsPointAtTheFault) {
  Screen s;
  // Has no superview, so a `|` beside it has nothing to stand for, and the error points at the `|`
  // itself.
  auto orphan = UIView::make();
  Views views{{"a", s.a}, {"b", s.b}, {"orphan", orphan}};
  struct Case {
    const char* format;
    NSLayoutFormatOptions options;
    // Zero-based index into the format. In "H:[a(50,)]" it is 8, the parenthesis where a number
    // should be; when the text ends too soon, as in "H:[a", it equals the length. Misfit alignment
    // options have no place in the text and report 0.
    std::size_t offset;
    const char* message;
  } cases[] = {
      {"", 0, 0, "Expected a view"},
      {"X:[a]", 0, 0, "orientation"},
      {"H:-[a]", 0, 2, "Expected a view"},
      {"H:[a", 0, 4, "Expected ']'"},
      {"H:[]", 0, 3, "Expected a view name"},
      {"H:[x]", 0, 3, "'x' is not a key in the views dictionary"},
      {"H:[a(>=)]", 0, 7, "Expected a number, a metric or a view name"},
      {"H:[a(50,)]", 0, 8, "Expected a number"},
      {"H:[a(50@0)]", 0, 8, "priority"},
      {"H:[a(50@1001)]", 0, 8, "priority"},
      {"H:[a(50]", 0, 7, "Expected ',' or ')'"},
      {"H:[a]-[b]-", 0, 10, "Expected a spacing"},
      {"H:[a]-[b]-5-", 0, 12, "Expected a view or '|'"},
      {"H:[a]-20[b]", 0, 8, "Expected '-'"},
      {"H:[a]-gap-[b]", 0, 6, "'gap' is not a key in the metrics dictionary"},
      {"H:[a]-(b)-[a]", 0, 7, "A spacing cannot refer to a view"},
      {"H:[a]|[b]", 0, 6, "end of the format"},
      {"H:|[orphan]", 0, 2, "superview"},
      {"H:[a]-[b]", NSLayoutFormatAlignAllLeft, 0, "vertical attributes only"},
      {"V:[a]-[b]", NSLayoutFormatAlignAllTop, 0, "horizontal attributes only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    try {
      // The metrics are empty, so `gap` is unknown, while `b` is found among the views and gets a
      // message of its own.
      NSLayoutConstraint::constraintsWithVisualFormat(c.format, c.options, {}, views);
      ADD_FAILURE() << "no exception";
    } catch (const NSLayoutFormatError& error) {
      std::string message = error.what();
      EXPECT_EQ(error.position(), c.offset);
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      // The format and a caret under the fault close the message.
      std::string tail = std::string(c.format) + "\n" + std::string(c.offset, ' ') + "^";
      // Only the end is compared, so the wording before it may vary. For "H:[x]" the tail is the
      // format, a new line, three spaces and the caret, which lands under the x.
      EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    }
  }
}

}  // namespace
}  // namespace platform
