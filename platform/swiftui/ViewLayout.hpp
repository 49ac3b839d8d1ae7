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

namespace platform {
class TextLayout;
}

namespace platform::swiftui {

class ViewGraph;

// The size a parent offers a child: a length per axis, or none (the child's ideal length), or
// infinity (as much as the child wants).
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;
};

// One laid-out element: a node with its innermost `level` modifiers applied (level 0 is the
// primitive itself; the node's full level is its number of modifiers), at `frame` in the
// coordinates of the laid-out root. Its children are the elements inside it: the content of a
// modifier (with the modifier's own view, for backgrounds, overlays and masks), or a container's
// children.
struct PlacedView {
  enum class Role { content, background, overlay, mask };
  const ViewNode* node = nullptr;
  std::size_t level = 0;
  CGRect frame;
  Role role = Role::content;
  std::vector<PlacedView> children;

  // The modifier applied at this element (null for a primitive).
  const NodeModifier* modifier() const {
    return level == 0 ? nullptr : node->modifiers[level - 1].get();
  }
};

// Lays a node tree out with the framework's model: a parent proposes a size, the child chooses
// its own size, the parent places it.
//
// - Stacks share their length among their children from the least flexible to the most (a
//   child's flexibility is how much its length changes between a proposal of 0 and of infinity),
//   each taking what it needs of an equal share of what is left; spacers take what remains.
// - Texts wrap to the proposed width and take the height of their lines; symbol images have the
//   size of their font; shapes, colours, gradients and resizable images take what is offered.
// - Padding and frames change what their content is offered and how large it ends up.
// - Scroll views take what is offered and offer their content an unbounded length along their
//   axis; the content is placed moved by the scroll offset the graph keeps for the scroll view
//   (kept within the content).
// - Lazy stacks and grids build their children in order only until the visible part of the
//   enclosing scroll view (plus a margin of half a screen) is covered; the rest is estimated
//   from the average of the children built.
// Leading and trailing follow `direction`, and below an environment change of the layout
// direction, that direction.
class ViewLayout {
 public:
  ViewLayout(const ViewNode& root, CGSize size, ViewGraph* graph,
             LayoutDirection direction = LayoutDirection::leftToRight);
  ~ViewLayout();
  ViewLayout(const ViewLayout&) = delete;
  ViewLayout& operator=(const ViewLayout&) = delete;

  // The root element, placed at the origin in `size`.
  const PlacedView& root() const { return root_; }

  // The size `node` (with all its modifiers) chooses for `proposal`.
  CGSize sizeThatFits(const ViewNode& node, ProposedSize proposal);

  // How many children of lazy containers were built.
  std::size_t builtLazyChildren() const;
  // The laid-out text of a Text element at `width` (as drawing sets it).
  const TextLayout& textLayout(const ViewNode& textNode, double width);
  // What each scroll view laid out, by identity: its frame and its content's size.
  struct ScrollGeometry {
    CGRect frame;
    CGSize contentSize;
    CGPoint offset;
  };
  const std::map<std::string, ScrollGeometry>& scrollViews() const { return scrollViews_; }

  // Margin, in points, beyond the visible part that lazy containers build.
  static constexpr double kLazyMargin = 422;

 private:
  struct Element {
    const ViewNode* node;
    std::size_t level;
  };
  struct Lazy;

  CGSize size(Element element, ProposedSize proposal);
  CGSize sizeUncached(Element element, ProposedSize proposal);
  void place(Element element, ProposedSize proposal, const CGRect& frame, PlacedView& out);

  CGSize sizePrimitive(const ViewNode& node, ProposedSize proposal);
  void placePrimitive(const ViewNode& node, ProposedSize proposal, const CGRect& frame,
                      PlacedView& out);
  CGSize sizeModified(Element element, ProposedSize proposal);
  void placeModified(Element element, ProposedSize proposal, const CGRect& frame, PlacedView& out);

  // Stacks.
  std::vector<const ViewNode*> stackChildren(const ViewNode& node) const;
  std::vector<CGSize> stackSizes(const std::vector<const ViewNode*>& children, Axis axis,
                                 double spacing, ProposedSize proposal);
  Lazy& lazyOf(const ViewNode& node);
  const ViewNode* lazyChild(Lazy& lazy, std::size_t index);
  // Builds lazy children until `extent` points are covered; returns the sizes of those built.
  std::vector<CGSize> lazyStackSizes(const ViewNode& node, ProposedSize proposal, double spacing);
  struct GridRows {
    std::vector<double> columnWidths, columnSpacings;
    std::vector<std::vector<CGSize>> rows;  // built rows
    std::size_t columns = 0, totalRows = 0;
    double estimatedHeight = 0;
    double width = 0;
  };
  GridRows gridRows(const ViewNode& node, ProposedSize proposal);

  ViewGraph* graph_;
  LayoutDirection direction_;
  std::optional<Axis> stackAxis_;
  double lazyExtent_;
  PlacedView root_;
  std::map<std::string, ScrollGeometry> scrollViews_;
  struct Key {
    const ViewNode* node;
    std::size_t level;
    double width, height;
    std::optional<Axis> axis;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, CGSize, KeyHash> sizes_;
  std::map<std::pair<const ViewNode*, double>, std::unique_ptr<TextLayout>> texts_;
  std::map<const ViewNode*, std::unique_ptr<Lazy>> lazies_;
};

}  // namespace platform::swiftui
