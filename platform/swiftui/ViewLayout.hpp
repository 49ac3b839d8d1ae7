#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform {
class TextLayout;
}

namespace platform::swiftui {

class ViewGraph;
struct LazyRowHeights;

// Lays a node tree out with the framework's model: a parent proposes a size, the child chooses
// its own size, the parent places it. What each kind of view or modifier does is its LayoutKind
// (platform/swiftui/layout/); this engine asks the kinds for their arrangements, caches them per
// element and proposal, and places the tree: each child at the origin its container gave it,
// mirrored inside the container when the layout direction there is right to left (each child
// keeps its own width).
//
// Scroll views give their content the part of it that is visible (plus kLazyMargin on each side
// along the axis); lazy stacks and grids build only the rows there, and estimate the others from
// the rows measured so far (kept by the graph between layouts, so the estimate improves as rows
// are measured and the scroll extent follows).
class ViewLayout {
 public:
  // `safeArea`: the insets of `size` that system bars cover. The root is laid out inside them
  // unless it ignores the safe area; backgrounds and overlays that ignore it extend over it
  // where their content reaches it.
  ViewLayout(const ViewNode& root, CGSize size, ViewGraph* graph,
             LayoutDirection direction = LayoutDirection::leftToRight, EdgeInsets safeArea = {});
  ~ViewLayout();
  ViewLayout(const ViewLayout&) = delete;
  ViewLayout& operator=(const ViewLayout&) = delete;

  // The root element, centred in `size`.
  const PlacedView& root() const { return root_; }

  // The size `node` (with all its modifiers) chooses for `proposal`.
  CGSize sizeThatFits(const ViewNode& node, ProposedSize proposal);

  // How many children of lazy containers were built.
  std::size_t builtLazyChildren() const { return builtCount_; }
  // The laid-out text of a Text node for a proposed width (0 or infinite: no width limit).
  const TextLayout& textLayout(const ViewNode& textNode, double width);
  // The text layout a placed Text element was sized with (what drawing sets).
  const TextLayout& placedTextLayout(const PlacedView& placed);
  // What each scroll view laid out, by identity: its frame and its content's size.
  struct ScrollGeometry {
    CGRect frame;
    CGSize contentSize;
    CGPoint offset;
  };
  const std::map<std::string, ScrollGeometry>& scrollViews() const { return scrollViews_; }

  // Margin, in points, beyond the visible part that lazy containers build.
  static constexpr double kLazyMargin = 422;

  // --- for layout kinds ------------------------------------------------------------------------
  // The arrangement of `element` for `proposal` (computed once per layout).
  const Arrangement& arrange(const LayoutElement& element, const ProposedSize& proposal);
  CGSize sizeOf(const LayoutElement& element, const ProposedSize& proposal) {
    return arrange(element, proposal).size;
  }
  // A slot for `element` sized for `proposal`, with its origin at `origin`.
  ChildSlot slot(const LayoutElement& element, const ProposedSize& proposal, CGPoint origin,
                 PlacedView::Role role = PlacedView::Role::content);
  ViewGraph* graph() const { return graph_; }
  void recordScrollView(const std::string& identity, const ScrollGeometry& geometry) {
    scrollViews_[identity] = geometry;
  }
  // Row `index` of the lazy container `container`, built on first use in this layout.
  const ViewNode& lazyRow(const ViewNode& container, std::size_t index);
  // The heights measured so far of the rows of `container` (kept by the graph across layouts).
  LazyRowHeights& rowHeights(const ViewNode& container);

 private:
  void place(const ChildSlot& slot, CGPoint origin, LayoutDirection direction,
             const CGRect& visible, PlacedView& out);

  struct Key {
    const ViewNode* node;
    std::size_t level;
    double width, height;
    int axis;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };

  // Extends `slot` (placed under `parentOrigin`) over the safe area where it reaches it.
  ChildSlot extendedOverSafeArea(const ChildSlot& slot, CGPoint parentOrigin,
                                 LayoutDirection direction);

  ViewGraph* graph_;
  CGRect bounds_, safe_;
  PlacedView root_;
  std::map<std::string, ScrollGeometry> scrollViews_;
  std::unordered_map<Key, Arrangement, KeyHash> arrangements_;
  std::map<std::pair<const ViewNode*, double>, std::unique_ptr<TextLayout>> texts_;
  std::unordered_map<const ViewNode*, double> placedTextWidths_;
  std::unordered_map<const ViewNode*, std::unordered_map<std::size_t, std::unique_ptr<ViewNode>>>
      lazyRows_;
  std::unordered_map<const ViewNode*, std::unique_ptr<LazyRowHeights>> ownHeights_;
  std::size_t builtCount_ = 0;
};

}  // namespace platform::swiftui
