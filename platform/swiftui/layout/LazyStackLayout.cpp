/*
 * Makes each child of a lazy vertical stack one row for the shared lazy-rows code, which asks for
 * rows by index, first to measure and later to place them. The widest row seen is kept with the
 * engine's row heights and serves as the stack's width when no finite one is offered.
 */
#include "platform/swiftui/layout/LazyStackLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/LazyVStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

namespace {

// The children of a lazy stack, each a row of its ideal height in the offered width.
class StackRows final : public LazyRowsLayout::Rows {
 public:
  // The engine, the stack and the heights are held by reference and must outlive the rows.
  StackRows(const LayoutElement& element, const ProposedSize& p, ViewLayout& engine)
      : element_(element),
        proposal_(p),
        engine_(engine),
        stack_(*element.node->sourceAs<LazyVStack>()),
        heights_(engine.rowHeights(*element.node)) {}

  std::size_t count() const override {
    return element_.node->lazy ? element_.node->lazy->count : 0;
  }
  double spacing() const override { return stack_.spacing(); }
  double measuredWidth() const override {
    // One value for a missing or infinite width, so that heights measured without a width survive
    // the next such layout.
    return proposal_.width && std::isfinite(*proposal_.width) ? *proposal_.width : -2;
  }
  double layRow(std::size_t index, double y, std::vector<ChildSlot>* out) override {
    LayoutElement row =
        LayoutElement::whole(engine_.lazyRow(*element_.node, index), Axis::vertical);
    ChildSlot slot = engine_.slot(row, {proposal_.width, std::nullopt}, {0, y});
    // Updated when just measuring too, since width() may need it before a row is placed.
    heights_.widest = std::max(heights_.widest, slot.frame.size.width);
    if (out) {
      // Asked for only when placing: arrange passes no `out`, being itself at work on this size. A
      // row of 60 centred in 100 gets x = 40 * 0.5 = 20.
      double width = engine_.sizeOf(element_, proposal_).width;
      slot.frame.origin.x = (width - slot.frame.size.width) * alignmentFraction(stack_.alignment());
      out->push_back(slot);
    }
    return slot.frame.size.height;
  }
  double width(const LazyRowHeights& heights) const override {
    return proposal_.width && std::isfinite(*proposal_.width) ? *proposal_.width : heights.widest;
  }

 private:
  LayoutElement element_;
  ProposedSize proposal_;
  ViewLayout& engine_;
  const LazyVStack& stack_;
  LazyRowHeights& heights_;
};

}  // namespace

const LazyStackLayout& LazyStackLayout::shared() {
  static const LazyStackLayout kind;
  return kind;
}

std::unique_ptr<LazyRowsLayout::Rows> LazyStackLayout::rowsFor(const LayoutElement& element,
                                                               const ProposedSize& p,
                                                               ViewLayout& engine) const {
  return std::make_unique<StackRows>(element, p, engine);
}

}  // namespace platform::swiftui
