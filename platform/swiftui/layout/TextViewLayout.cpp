/*
 * Turns a text's settings into line-layout options, sizes the view by the lines that result and
 * paints those lines in its placed frame. Measuring and drawing both get their layout from the
 * engine, so the one shared instance holds no state.
 */
#include "platform/swiftui/layout/TextViewLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"

namespace platform::swiftui {

namespace {

TextLayoutOptions textOptions(const Text& text, double width) {
  TextLayoutOptions options;
  // Zero means no limit here, so an infinite, NaN, zero or negative width sets none.
  options.widthLimit = std::isfinite(width) && width > 0 ? width : 0;
  if (text.maximumLines()) {
    // A limit of 0 or less still gives one line.
    options.maximumLines = std::max(1, *text.maximumLines());
    options.lineBreakMode = TextLineBreakMode::truncateTail;
  }
  bool rightToLeft = text.layoutDirection() == LayoutDirection::rightToLeft;
  // Leading and trailing swap sides when the text runs right to left; centre stays as it is.
  switch (text.alignment()) {
    case swiftui::TextAlignment::leading:
      options.alignment =
          rightToLeft ? platform::TextAlignment::right : platform::TextAlignment::left;
      break;
    case swiftui::TextAlignment::center:
      options.alignment = platform::TextAlignment::center;
      break;
    case swiftui::TextAlignment::trailing:
      options.alignment =
          rightToLeft ? platform::TextAlignment::left : platform::TextAlignment::right;
      break;
  }
  return options;
}

}  // namespace

const TextViewLayout& TextViewLayout::shared() {
  static const TextViewLayout kind;
  return kind;
}

TextLayout TextViewLayout::layoutFor(const Text& text, double width) {
  return TextLayout(text.content(), text.textFont(), textOptions(text, width));
}

Arrangement TextViewLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                    ViewLayout& engine) const {
  // With no width proposed, 0 asks for lines of unlimited width.
  return {engine.textLayout(*element.node, p.width.value_or(0)).size(), {}};
}

void TextViewLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  // The lines drawn are the ones measured: the layout the text was sized with.
  const TextLayout& layout = renderer.layout().placedTextLayout(placed);
  // Lines aligned in a wider proposal than the text took start where the widest one does.
  double left = 0;
  // front() needs at least one line; without lines the shift stays 0.
  if (!layout.lineRects().empty()) {
    left = layout.lineRects().front().origin.x;
    for (const auto& line : layout.lineRects()) left = std::min(left, line.origin.x);
  }
  CGRect frame = renderer.frameOf(placed);
  Color::Resolved c = placed.node->sourceAs<Text>()->foreground().resolve();
  // A single 60 point line centred in 100 starts at 20, so drawing starts 20 left of the frame and
  // the line meets its edge.
  layout.draw(renderer.context(), {frame.origin.x - left, frame.origin.y},
              TextColor{c.red, c.green, c.blue, c.opacity});
}

}  // namespace platform::swiftui
