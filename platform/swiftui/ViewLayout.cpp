/*
 * Lays out an evaluated node tree in two passes, one that measures and one that places. A parent
 * offers a child a proposed size, size() answers with what the child chooses, and place() records
 * frames in a tree of PlacedView. An Element is a node seen at a level, its bare view plus that
 * many modifiers, and both passes peel off one level at a time. Measured sizes are cached, so
 * placing can ask for them again. The stack axis, layout direction and lazy extent are members
 * that serve as context: code sets them for a subtree and restores them afterwards.
 */
#include "platform/swiftui/ViewLayout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/LazyVGrid.hpp"
#include "platform/swiftui/LazyVStack.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/Spacer.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ZStack.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform::swiftui {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// What shapes, colours and other views without an ideal size choose when offered none.
constexpr double kDefaultIdealLength = 10;
// How long a nil proposal is in the size cache's key.
constexpr double kUnspecified = -1;

double keyOf(const std::optional<double>& length) { return length ? *length : kUnspecified; }

// Infinite and NaN lengths become 0, which keeps the root's space and the centring arithmetic
// finite.
double usable(double length) { return std::isfinite(length) ? length : 0; }

// No proposal stays no proposal, and a known length stops at zero: 10 shrunk by 16 gives 0, not
// -6.
std::optional<double> shrink(const std::optional<double>& length, double by) {
  if (!length) return std::nullopt;
  return std::max(0.0, *length - by);
}

// With a modifier on it, a ForEach or Group is no longer transparent: the modifier has to wrap one
// thing, so the group is then laid out as a vertical stack of its own.
bool isGroupLike(const ViewNode& node) {
  return node.modifiers.empty() && (node.kind == "ForEach" || node.kind == "Group");
}

double along(CGSize size, Axis axis) { return axis == Axis::horizontal ? size.width : size.height; }
double across(CGSize size, Axis axis) {
  return axis == Axis::horizontal ? size.height : size.width;
}
std::optional<double> along(const ProposedSize& p, Axis axis) {
  return axis == Axis::horizontal ? p.width : p.height;
}
std::optional<double> across(const ProposedSize& p, Axis axis) {
  return axis == Axis::horizontal ? p.height : p.width;
}
// The inverse of along and across: it puts the two lengths back into width and height, so the
// stack code can be written once for both axes.
ProposedSize proposal(Axis axis, std::optional<double> alongLength,
                      std::optional<double> acrossLength) {
  return axis == Axis::horizontal ? ProposedSize{alongLength, acrossLength}
                                  : ProposedSize{acrossLength, alongLength};
}

// 0 for leading/top, 0.5 for centre, 1 for trailing/bottom.
double fractionOf(HorizontalAlignment a, bool rightToLeft) {
  double f = a == HorizontalAlignment::leading ? 0 : a == HorizontalAlignment::center ? 0.5 : 1;
  // Mirroring swaps the ends and leaves the middle alone: leading becomes 1, trailing 0, and
  // centre stays 0.5.
  return rightToLeft ? 1 - f : f;
}
double fractionOf(VerticalAlignment a) {
  return a == VerticalAlignment::top ? 0 : a == VerticalAlignment::center ? 0.5 : 1;
}

// Shares out the leftover space by the alignment's fraction: a child 40 wide in a container 100
// wide starts 30 in when centred and 60 in when trailing. For a child larger than its container
// the leftover is negative, so it overhangs: 120 in 100, centred, starts 10 before the edge.
CGPoint alignedOrigin(const CGRect& container, CGSize child, Alignment alignment,
                      bool rightToLeft) {
  return {
      container.origin.x +
          (container.size.width - child.width) * fractionOf(alignment.horizontal, rightToLeft),
      container.origin.y + (container.size.height - child.height) * fractionOf(alignment.vertical)};
}

TextLayoutOptions textOptions(const Text& text, double width) {
  TextLayoutOptions options;
  options.widthLimit = std::isfinite(width) && width > 0 ? width : 0;
  if (text.maximumLines()) {
    // A line limit below 1 is raised to 1. The break mode is set only together with a limit;
    // otherwise the options keep their default.
    options.maximumLines = std::max(1, *text.maximumLines());
    options.lineBreakMode = TextLineBreakMode::truncateTail;
  }
  bool rightToLeft = text.layoutDirection() == LayoutDirection::rightToLeft;
  // Leading and trailing are turned into left and right by the direction stored in the text
  // itself, not by the layout's direction_.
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

// Fits (or fills) a rectangle of `ratio` (width / height) into `space`.
CGSize aspectSize(double ratio, ProposedSize space, CGSize ideal, ContentMode mode) {
  // The negated comparison also catches a NaN ratio, which then becomes 1 like a zero, negative or
  // infinite one.
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  std::optional<double> w = space.width, h = space.height;
  // An infinite length gives nothing to fit into, so it is treated as not offered and the other
  // length decides.
  if (w && !std::isfinite(*w)) w.reset();
  if (h && !std::isfinite(*h)) h.reset();
  if (!w && !h) {
    // Nothing offered: the content's ideal size brought to the ratio.
    double iw = ideal.width > 0 ? ideal.width : kDefaultIdealLength;
    // The height follows from the width and the ratio; the ideal height is not used. An ideal
    // width of 30 at a ratio of 1.5 gives 30 by 20.
    return {iw, iw / ratio};
  }
  if (!w) return {*h * ratio, *h};
  if (!h) return {*w, *w / ratio};
  bool widthBound = (*w / *h) < ratio;  // the space is narrower than the ratio
  // Fitting is limited by the tighter side and filling by the looser one. A ratio of 2 in a space
  // of 100 by 100 is width-bound, since 1 < 2: fit gives 100 by 50, and fill gives 200 by 100,
  // which reaches beyond the space.
  if ((mode == ContentMode::fit) == widthBound) return {*w, *w / ratio};
  return {*h * ratio, *h};
}

// What a flexible frame offers its content: the proposal held within the bounds, or the ideal
// length along an axis with no proposal.
ProposedSize flexibleFrameOffer(const FlexibleFrame& b, ProposedSize p) {
  auto offer = [](std::optional<double> proposed, std::optional<double> minimum,
                  std::optional<double> ideal, std::optional<double> maximum) {
    if (!proposed) return ideal;
    double v = *proposed;
    // The minimum is applied last, so it wins over a smaller maximum: 50 offered with a minimum of
    // 80 and a maximum of 60 becomes 80.
    if (maximum) v = std::min(v, *maximum);
    if (minimum) v = std::max(v, *minimum);
    return std::optional<double>(v);
  };
  return {offer(p.width, b.minWidth, b.idealWidth, b.maxWidth),
          offer(p.height, b.minHeight, b.idealHeight, b.maxHeight)};
}

}  // namespace

// The children built so far for one lazy container, without gaps, so built[i] is child i. They are
// held through pointers because the size cache and the placed tree refer to nodes by address,
// which must not change when the vector grows.
struct ViewLayout::Lazy {
  std::vector<std::unique_ptr<ViewNode>> built;
};

std::size_t ViewLayout::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.node);
  auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(k.level);
  mix(std::hash<double>()(k.width));
  mix(std::hash<double>()(k.height));
  // The axis is shifted by one so that 0 is left for an element outside any stack.
  mix(k.axis ? static_cast<std::size_t>(*k.axis) + 1 : 0);
  return h;
}

// The whole layout happens here: the root is measured from its outermost modifier and then placed.
// The node tree must outlive this object, since the caches and the placed tree point into it. The
// lazy extent starts out infinite, so a lazy container outside a scroll view builds all of its
// children.
ViewLayout::ViewLayout(const ViewNode& root, CGSize size, ViewGraph* graph,
                       LayoutDirection direction)
    : graph_(graph), direction_(direction), lazyExtent_(kInfinity) {
  ProposedSize offer{usable(size.width), usable(size.height)};
  Element element{&root, root.modifiers.size()};
  CGSize chosen = this->size(element, offer);
  // The root is placed in the middle of the space, as a hosting view centres its content.
  CGRect space{0, 0, usable(size.width), usable(size.height)};
  CGPoint origin = alignedOrigin(space, chosen, Alignment::center(), false);
  place(element, offer, CGRect{origin, chosen}, root_);
}

ViewLayout::~ViewLayout() = default;

CGSize ViewLayout::sizeThatFits(const ViewNode& node, ProposedSize proposal) {
  return size({&node, node.modifiers.size()}, proposal);
}

std::size_t ViewLayout::builtLazyChildren() const {
  std::size_t count = 0;
  for (const auto& [node, lazy] : lazies_) count += lazy->built.size();
  return count;
}

const TextLayout& ViewLayout::textLayout(const ViewNode& textNode, double width) {
  // Infinite, NaN, zero and negative widths are all keyed as 0 and so share one layout per node.
  // The node must be a Text, as its source is dereferenced unchecked.
  double limit = std::isfinite(width) && width > 0 ? width : 0;
  auto& slot = texts_[{&textNode, limit}];
  if (!slot) {
    const Text& text = *textNode.sourceAs<Text>();
    slot = std::make_unique<TextLayout>(text.content(), text.textFont(), textOptions(text, limit));
  }
  // The layout sits behind a pointer, so the returned reference stays valid while other texts are
  // added to the map.
  return *slot;
}

CGSize ViewLayout::size(Element element, ProposedSize proposal) {
  // The stack axis belongs in the key because it changes the answer for the same offer: a spacer
  // offered 100 by 50 takes 100 by 0 in a horizontal stack, 0 by 50 in a vertical one, and both
  // lengths outside a stack.
  Key key{element.node, element.level, keyOf(proposal.width), keyOf(proposal.height), stackAxis_};
  auto found = sizes_.find(key);
  if (found != sizes_.end()) return found->second;
  CGSize result = sizeUncached(element, proposal);
  sizes_.emplace(key, result);
  return result;
}

CGSize ViewLayout::sizeUncached(Element element, ProposedSize proposal) {
  if (element.level > 0) {
    // The last modifier in the list is the outermost. A node with two modifiers is measured at
    // level 2 with modifiers[1], at level 1 with modifiers[0], and at level 0 as the bare view.
    const NodeModifier* modifier = element.node->modifiers[element.level - 1].get();
    if (const auto* direction = dynamic_cast<const LayoutDirectionModifier*>(modifier)) {
      auto saved = direction_;
      // The direction holds for the levels below and for the node's children, and is put back so
      // that siblings measured later do not inherit it.
      direction_ = direction->direction;
      CGSize result = size({element.node, element.level - 1}, proposal);
      direction_ = saved;
      return result;
    }
    return sizeModified(element, proposal);
  }
  return sizePrimitive(*element.node, proposal);
}

// Records the frame that the parent has already decided on and then divides it among the content.
// The proposal should be the one the frame was measured with, because the content is measured from
// it again.
void ViewLayout::place(Element element, ProposedSize proposal, const CGRect& frame,
                       PlacedView& out) {
  out.node = element.node;
  out.level = element.level;
  out.frame = frame;
  if (element.level > 0) {
    const NodeModifier* modifier = element.node->modifiers[element.level - 1].get();
    if (const auto* direction = dynamic_cast<const LayoutDirectionModifier*>(modifier)) {
      auto saved = direction_;
      direction_ = direction->direction;
      out.children.emplace_back();
      // The child is filled in through a reference to the vector's last element. That reference
      // holds because nothing is appended to this vector until the call returns.
      place({element.node, element.level - 1}, proposal, frame, out.children.back());
      direction_ = saved;
      return;
    }
    placeModified(element, proposal, frame, out);
  } else {
    placePrimitive(*element.node, proposal, frame, out);
  }
}

// --- primitives ----------------------------------------------------------------------------------

CGSize ViewLayout::sizePrimitive(const ViewNode& node, ProposedSize p) {
  const std::string& kind = node.kind;
  if (kind == "Text") {
    double width = p.width ? *p.width : kInfinity;
    const TextLayout& layout = textLayout(node, width);
    return layout.size();
  }
  if (kind == "Image") {
    const Image& image = *node.sourceAs<Image>();
    if (!image.symbolName().empty())
      return Image::symbolSize(image.symbolName(), image.symbolFont());
    CGSize natural = image.uiImage() ? image.uiImage()->size() : CGSizeZero;
    if (!image.isResizable()) return natural;
    // A resizable image is stretched to the offer on each axis separately, and an axis without an
    // offer keeps the natural length.
    return {p.width.value_or(natural.width), p.height.value_or(natural.height)};
  }
  if (kind == "Spacer") {
    // A spacer grows along the axis of the stack around it and takes nothing across. With no
    // offer, or one below its minimum, it takes the minimum: a minimum of 8 offered 3 gives 8.
    double minimum = node.sourceAs<Spacer>()->minLength();
    auto grow = [&](const std::optional<double>& offered) {
      return std::max(minimum, offered.value_or(minimum));
    };
    if (stackAxis_ == Axis::horizontal) return {grow(p.width), 0};
    if (stackAxis_ == Axis::vertical) return {0, grow(p.height)};
    return {grow(p.width), grow(p.height)};
  }
  if (kind == "EmptyView") return CGSizeZero;
  if (kind == "Button") {
    if (node.children.empty()) return CGSizeZero;
    return size({&node.children[0], node.children[0].modifiers.size()}, p);
  }
  if (kind == "HStack" || kind == "VStack" || kind == "ForEach" || kind == "Group") {
    // A ForEach or Group measured by itself, such as one at the root or one with modifiers, acts
    // as a vertical stack with the default spacing.
    Axis axis = kind == "HStack" ? Axis::horizontal : Axis::vertical;
    double spacing = kind == "HStack"   ? node.sourceAs<HStack>()->spacing()
                     : kind == "VStack" ? node.sourceAs<VStack>()->spacing()
                                        : VStack::kDefaultSpacing;
    auto children = stackChildren(node);
    auto sizes = stackSizes(children, axis, spacing, p);
    double total = 0, cross = 0;
    for (const auto& s : sizes) {
      total += along(s, axis);
      cross = std::max(cross, across(s, axis));
    }
    // There is one gap fewer than there are children: lengths 20, 30 and 10 with a spacing of 8
    // need 60 + 16 = 76. The test also keeps the unsigned subtraction from wrapping when there are
    // no children.
    if (sizes.size() > 1) total += spacing * static_cast<double>(sizes.size() - 1);
    return axis == Axis::horizontal ? CGSize{total, cross} : CGSize{cross, total};
  }
  if (kind == "ZStack") {
    auto saved = stackAxis_;
    // Layered children are not in a row or column, so a spacer among them must not pick up the
    // axis of an outer stack. The result is the largest width and the largest height, which may
    // come from different children.
    stackAxis_.reset();
    CGSize result{};
    for (const auto* child : stackChildren(node)) {
      CGSize s = size({child, child->modifiers.size()}, p);
      result.width = std::max(result.width, s.width);
      result.height = std::max(result.height, s.height);
    }
    stackAxis_ = saved;
    return result;
  }
  if (kind == "ScrollView") {
    const ScrollView& scroll = *node.sourceAs<ScrollView>();
    if (node.children.empty()) return CGSizeZero;
    const ViewNode& content = node.children[0];
    Axis axis = scroll.axis();
    auto saved = stackAxis_;
    stackAxis_.reset();
    double savedExtent = lazyExtent_;
    double offset = graph_ ? (axis == Axis::vertical ? graph_->scrollOffset(node.identity).y
                                                     : graph_->scrollOffset(node.identity).x)
                           : 0;
    auto visible = along(p, axis);
    // Lazy content is built as far as the scrolled distance, the visible length and a margin
    // reach: an offset of 300 with 600 visible builds up to 900 plus kLazyMargin. An unknown or
    // infinite visible length counts as 0.
    lazyExtent_ =
        std::max(0.0, offset) + (visible && std::isfinite(*visible) ? *visible : 0) + kLazyMargin;
    // No length is offered along the scrolling axis, so the content takes the length it needs
    // instead of being squeezed into the visible part.
    CGSize contentSize =
        size({&content, content.modifiers.size()}, proposal(axis, std::nullopt, across(p, axis)));
    lazyExtent_ = savedExtent;
    stackAxis_ = saved;
    // The scroll view takes a finite offer whole, whatever the size of its content, and falls back
    // to the content's length on an axis without one.
    return {p.width && std::isfinite(*p.width) ? *p.width : contentSize.width,
            p.height && std::isfinite(*p.height) ? *p.height : contentSize.height};
  }
  if (kind == "LazyVStack") {
    auto saved = stackAxis_;
    stackAxis_ = Axis::vertical;
    double spacing = node.sourceAs<LazyVStack>()->spacing();
    auto sizes = lazyStackSizes(node, p, spacing);
    stackAxis_ = saved;
    Lazy& lazy = lazyOf(node);
    double height = 0, width = 0;
    for (const auto& s : sizes) {
      height += s.height;
      width = std::max(width, s.width);
    }
    std::size_t total = node.lazy ? node.lazy->count : 0;
    // Children not built yet are assumed to have the average height of the built ones. With 10 of
    // 50 built and 400 high together, the other 40 add 1600; 49 gaps of 8 then bring the 2000 to
    // 2392. The estimate can change as more children are built.
    if (!sizes.empty() && total > sizes.size()) {
      height +=
          (height / static_cast<double>(sizes.size())) * static_cast<double>(total - sizes.size());
    }
    if (total > 1) height += spacing * static_cast<double>(total - 1);
    (void)lazy;
    double w = p.width && std::isfinite(*p.width) ? *p.width : width;
    return {w, height};
  }
  if (kind == "LazyVGrid") {
    GridRows grid = gridRows(node, p);
    return {grid.width, grid.estimatedHeight};
  }
  // Colours, gradients and shapes take what they are offered.
  return {p.width.value_or(kDefaultIdealLength), p.height.value_or(kDefaultIdealLength)};
}

// Places the content of container kinds within `frame`. Texts, images, spacers and shapes match no
// branch and get no children, as place() has already recorded their frame.
void ViewLayout::placePrimitive(const ViewNode& node, ProposedSize p, const CGRect& frame,
                                PlacedView& out) {
  const std::string& kind = node.kind;
  bool rightToLeft = direction_ == LayoutDirection::rightToLeft;
  if (kind == "Button") {
    if (node.children.empty()) return;
    const ViewNode& label = node.children[0];
    out.children.emplace_back();
    place({&label, label.modifiers.size()}, p, frame, out.children.back());
    return;
  }
  if (kind == "HStack" || kind == "VStack" || kind == "ForEach" || kind == "Group") {
    Axis axis = kind == "HStack" ? Axis::horizontal : Axis::vertical;
    double spacing = VStack::kDefaultSpacing;
    Alignment alignment;
    // The source's type is tested instead of the kind, so a ForEach or Group matches neither and
    // keeps the default spacing and alignment.
    if (const auto* h = node.sourceAs<HStack>()) {
      spacing = h->spacing();
      alignment.vertical = h->alignment();
    } else if (const auto* v = node.sourceAs<VStack>()) {
      spacing = v->spacing();
      alignment.horizontal = v->alignment();
    }
    auto children = stackChildren(node);
    // Measured with the same proposal as in sizePrimitive, so that the children add up to the
    // length the frame was made from.
    auto sizes = stackSizes(children, axis, spacing, p);
    auto saved = stackAxis_;
    stackAxis_ = axis;
    double cursor = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
      CGSize s = sizes[i];
      CGPoint origin;
      if (axis == Axis::horizontal) {
        // From right to left the cursor counts from the right edge. In a frame 100 wide at x = 0,
        // a first child 30 wide starts at 70, and a second one 20 wide, after a gap of 8, starts
        // at 100 - 38 - 20 = 42.
        double x = rightToLeft ? frame.origin.x + frame.size.width - cursor - s.width
                               : frame.origin.x + cursor;
        double y = frame.origin.y + (frame.size.height - s.height) * fractionOf(alignment.vertical);
        origin = {x, y};
      } else {
        double x = frame.origin.x +
                   (frame.size.width - s.width) * fractionOf(alignment.horizontal, rightToLeft);
        origin = {x, frame.origin.y + cursor};
      }
      cursor += along(s, axis) + spacing;
      // The child is placed with the proposal that gave its size.
      ProposedSize childProposal = proposal(axis, along(s, axis), across(p, axis));
      out.children.emplace_back();
      place({children[i], children[i]->modifiers.size()}, childProposal, CGRect{origin, s},
            out.children.back());
    }
    stackAxis_ = saved;
    return;
  }
  if (kind == "ZStack") {
    Alignment alignment = node.sourceAs<ZStack>()->alignment();
    auto saved = stackAxis_;
    stackAxis_.reset();
    for (const auto* child : stackChildren(node)) {
      // Each child is offered the whole proposal and is then aligned in the frame by itself,
      // regardless of the sizes of the others.
      CGSize s = size({child, child->modifiers.size()}, p);
      out.children.emplace_back();
      place({child, child->modifiers.size()}, p,
            CGRect{alignedOrigin(frame, s, alignment, rightToLeft), s}, out.children.back());
    }
    stackAxis_ = saved;
    return;
  }
  if (kind == "ScrollView") {
    if (node.children.empty()) return;
    const ScrollView& scroll = *node.sourceAs<ScrollView>();
    const ViewNode& content = node.children[0];
    Axis axis = scroll.axis();
    auto saved = stackAxis_;
    stackAxis_.reset();
    double savedExtent = lazyExtent_;
    CGPoint requested = graph_ ? graph_->scrollOffset(node.identity) : CGPointZero;
    double requestedAlong = axis == Axis::vertical ? requested.y : requested.x;
    // The frame is known by now, so its length replaces the offered length that was used for
    // measuring.
    lazyExtent_ = std::max(0.0, requestedAlong) + along(frame.size, axis) + kLazyMargin;
    ProposedSize contentProposal =
        proposal(axis, std::nullopt,
                 along(frame.size, axis == Axis::vertical ? Axis::horizontal : Axis::vertical));
    CGSize contentSize = size({&content, content.modifiers.size()}, contentProposal);
    // Content 1000 long in a frame of 400 can scroll by 600, so a request for 750 is held at 600.
    // Content shorter than the frame has a limit of 0, which also keeps the bounds passed to clamp
    // in order.
    double limit = std::max(0.0, along(contentSize, axis) - along(frame.size, axis));
    double offset = std::clamp(std::isfinite(requestedAlong) ? requestedAlong : 0.0, 0.0, limit);
    CGPoint origin;
    if (axis == Axis::vertical) {
      // Scrolling moves the content back by the offset along the axis; across it the content is
      // centred. Its frame may therefore start before the scroll view's own frame.
      origin = {frame.origin.x + (frame.size.width - contentSize.width) / 2,
                frame.origin.y - offset};
    } else {
      origin = {frame.origin.x - offset,
                frame.origin.y + (frame.size.height - contentSize.height) / 2};
    }
    // The geometry holds the clamped offset, the one really laid out; the request stored in the
    // graph is not changed here.
    scrollViews_[node.identity] = ScrollGeometry{
        frame, contentSize, axis == Axis::vertical ? CGPoint{0, offset} : CGPoint{offset, 0}};
    out.children.emplace_back();
    place({&content, content.modifiers.size()}, contentProposal, CGRect{origin, contentSize},
          out.children.back());
    lazyExtent_ = savedExtent;
    stackAxis_ = saved;
    return;
  }
  if (kind == "LazyVStack") {
    const LazyVStack& stack = *node.sourceAs<LazyVStack>();
    auto saved = stackAxis_;
    stackAxis_ = Axis::vertical;
    // This call must come before `built` is read, because it builds the children: afterwards there
    // is at least one built child for each size. Children beyond the extent have no size and are
    // not placed.
    auto sizes = lazyStackSizes(node, p, stack.spacing());
    Lazy& lazy = lazyOf(node);
    double y = frame.origin.y;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const ViewNode* child = lazy.built[i].get();
      CGSize s = sizes[i];
      double x = frame.origin.x +
                 (frame.size.width - s.width) * fractionOf(stack.alignment(), rightToLeft);
      out.children.emplace_back();
      // The height is left open, as in lazyStackSizes, so a child is placed with the offer it was
      // measured with.
      place({child, child->modifiers.size()}, ProposedSize{p.width, std::nullopt},
            CGRect{x, y, s.width, s.height}, out.children.back());
      y += s.height + stack.spacing();
    }
    stackAxis_ = saved;
    return;
  }
  if (kind == "LazyVGrid") {
    const LazyVGrid& grid = *node.sourceAs<LazyVGrid>();
    // Builds the cells that are read from lazy.built below, so it has to run first.
    GridRows rows = gridRows(node, p);
    Lazy& lazy = lazyOf(node);
    double gridWidth = 0;
    for (std::size_t c = 0; c < rows.columns; ++c) {
      gridWidth += rows.columnWidths[c] + (c + 1 < rows.columns ? rows.columnSpacings[c] : 0);
    }
    // The columns can be narrower or wider than the frame, so they are centred in it as one block.
    double left = frame.origin.x + (frame.size.width - gridWidth) * 0.5;
    double y = frame.origin.y;
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
      double rowHeight = 0;
      for (const auto& s : rows.rows[r]) rowHeight = std::max(rowHeight, s.height);
      double x = left;
      for (std::size_t c = 0; c < rows.rows[r].size(); ++c) {
        // Cells are numbered row by row: with 3 columns, the second cell of the third row is 2 * 3
        // + 1 = 7.
        std::size_t index = r * rows.columns + c;
        const ViewNode* child = lazy.built[index].get();
        CGSize s = rows.rows[r][c];
        // Right to left fills the same columns from the other end: of 3 columns, the first cell of
        // a row goes to column 2.
        std::size_t column = rightToLeft ? rows.columns - 1 - c : c;
        double cellX = left;
        for (std::size_t k = 0; k < column; ++k)
          cellX += rows.columnWidths[k] + rows.columnSpacings[k];
        (void)x;
        // The cell is as high as the tallest child of its row, so shorter children end up centred
        // vertically beside it.
        CGRect cell{cellX, y, rows.columnWidths[column], rowHeight};
        out.children.emplace_back();
        place({child, child->modifiers.size()},
              ProposedSize{rows.columnWidths[column], std::nullopt},
              CGRect{alignedOrigin(cell, s, Alignment::center(), false), s}, out.children.back());
      }
      y += rowHeight + grid.spacing();
    }
    return;
  }
}

// --- stacks --------------------------------------------------------------------------------------

std::vector<const ViewNode*> ViewLayout::stackChildren(const ViewNode& node) const {
  std::vector<const ViewNode*> children;
  // Bare groups are dissolved at any depth, so their elements become direct children with their
  // own spacing and share of the space. A bare EmptyView is dropped so that it adds no gap, but
  // one with modifiers stays, since padding or a frame can give it a size.
  std::function<void(const ViewNode&)> add = [&](const ViewNode& child) {
    if (isGroupLike(child)) {
      for (const auto& grandchild : child.children) add(grandchild);
    } else if (!(child.kind == "EmptyView" && child.modifiers.empty())) {
      children.push_back(&child);
    }
  };
  for (const auto& child : node.children) add(child);
  return children;
}

std::vector<CGSize> ViewLayout::stackSizes(const std::vector<const ViewNode*>& children, Axis axis,
                                           double spacing, ProposedSize p) {
  auto saved = stackAxis_;
  stackAxis_ = axis;
  std::vector<CGSize> sizes(children.size());
  auto cross = across(p, axis);
  auto offered = along(p, axis);
  // Without a finite length there is nothing to share out, so each child gets the same open or
  // infinite offer and the stack grows to their sum.
  if (!offered || !std::isfinite(*offered)) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      sizes[i] = size({children[i], children[i]->modifiers.size()}, proposal(axis, offered, cross));
    }
    stackAxis_ = saved;
    return sizes;
  }
  // The least flexible children choose first; spacers come last and share what the others leave,
  // so the others are offered the space less the spacers' minimum lengths.
  std::vector<double> flexibility(children.size());
  std::vector<bool> spacer(children.size());
  double spacerMinimum = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Element e{children[i], children[i]->modifiers.size()};
    spacer[i] = children[i]->kind == "Spacer";
    // Offering zero shows the least a child settles for. For a spacer that is all that is needed,
    // as its place in the order is fixed.
    double smallest = along(size(e, proposal(axis, 0.0, cross)), axis);
    if (spacer[i]) {
      spacerMinimum += smallest;
      continue;
    }
    double largest = along(size(e, proposal(axis, kInfinity, cross)), axis);
    // A view with a fixed width of 50 answers 50 to both offers and has flexibility 0; a colour
    // answers 0 and infinity, so it chooses after all the views with a finite range.
    flexibility[i] = largest - smallest;
  }
  std::vector<std::size_t> order(children.size());
  std::iota(order.begin(), order.end(), 0);
  // Spacers sort behind everything else, and the stable sort lets equally flexible children choose
  // in tree order, which keeps the result predictable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (spacer[a] != spacer[b]) return !spacer[a];
    return flexibility[a] < flexibility[b];
  });
  double remaining = *offered;
  // The gaps are fixed costs and come off before anything is shared.
  if (children.size() > 1) remaining -= spacing * static_cast<double>(children.size() - 1);
  std::size_t spacers = static_cast<std::size_t>(std::count(spacer.begin(), spacer.end(), true));
  std::size_t left = children.size() - spacers;
  double reserved = spacerMinimum;
  for (std::size_t i : order) {
    double share;
    if (spacer[i]) {
      // Remaining spacers split what is left evenly, so 60 for two gives 30 each. The divisor
      // still counts the current spacer and cannot be zero.
      share = std::max(0.0, remaining / static_cast<double>(spacers));
      --spacers;
    } else {
      // Suppose 216 is offered at a spacing of 8 to a view fixed at 50, a colour and a spacer of
      // minimum 10. After the gaps 200 remain: the fixed view is offered (200 - 10) / 2 = 95 and
      // takes 50, the colour gets 150 - 10 = 140, and the spacer gets the last 10.
      share = std::max(0.0, (remaining - reserved) / static_cast<double>(left));
      --left;
    }
    sizes[i] = size({children[i], children[i]->modifiers.size()}, proposal(axis, share, cross));
    // What a child really took is subtracted, not its share, so unused space passes to later
    // children. One that takes too much can push the rest below zero; the shares then stop at 0
    // and the stack exceeds its offer.
    remaining -= along(sizes[i], axis);
  }
  stackAxis_ = saved;
  return sizes;
}

// The entry is made on first use and sits behind a pointer, so the reference survives when a
// nested lazy container adds its own.
ViewLayout::Lazy& ViewLayout::lazyOf(const ViewNode& node) {
  auto& slot = lazies_[&node];
  if (!slot) slot = std::make_unique<Lazy>();
  return *slot;
}

const ViewNode* ViewLayout::lazyChild(Lazy& lazy, std::size_t index) {
  (void)index;
  return lazy.built[index].get();
}

std::vector<CGSize> ViewLayout::lazyStackSizes(const ViewNode& node, ProposedSize p,
                                               double spacing) {
  std::vector<CGSize> sizes;
  if (!node.lazy) return sizes;
  Lazy& lazy = lazyOf(node);
  double covered = 0;
  for (std::size_t i = 0; i < node.lazy->count; ++i) {
    // Checked before each child, so building stops once the extent is covered. With an extent of
    // 100, children 40 high and a spacing of 10, the covered length goes 50, 100 and the third
    // child is not built.
    if (covered >= lazyExtent_) break;
    // A child built by an earlier call is reused, which keeps its address and cached sizes valid
    // and avoids running the builder again.
    if (lazy.built.size() <= i) {
      lazy.built.push_back(std::make_unique<ViewNode>(node.lazy->build(i)));
    }
    const ViewNode* child = lazy.built[i].get();
    CGSize s = size({child, child->modifiers.size()}, ProposedSize{p.width, std::nullopt});
    sizes.push_back(s);
    covered += s.height + spacing;
  }
  return sizes;
}

ViewLayout::GridRows ViewLayout::gridRows(const ViewNode& node, ProposedSize p) {
  GridRows rows;
  const LazyVGrid& grid = *node.sourceAs<LazyVGrid>();
  double width = p.width && std::isfinite(*p.width) ? *p.width : 0;
  auto columns = grid.resolveColumns(width);
  // Without a finite width the columns are resolved for 0, and the grid is then as wide as the
  // resulting columns with the gaps between them.
  if (!p.width || !std::isfinite(*p.width)) {
    width = 0;
    for (std::size_t c = 0; c < columns.widths.size(); ++c) {
      width += columns.widths[c] + (c + 1 < columns.widths.size() ? columns.spacings[c] : 0);
    }
  }
  rows.width = width;
  rows.columnWidths = columns.widths;
  rows.columnSpacings = columns.spacings;
  rows.columns = columns.widths.size();
  // With no columns the grid stays empty; the test also guards the division below.
  if (!node.lazy || rows.columns == 0) return rows;
  std::size_t count = node.lazy->count;
  // Rounds up so that a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 =
  // 3 rows.
  rows.totalRows = (count + rows.columns - 1) / rows.columns;
  Lazy& lazy = lazyOf(node);
  auto saved = stackAxis_;
  // Cells do not belong to the stack around the grid, so a spacer in a cell must not see that
  // stack's axis.
  stackAxis_.reset();
  double covered = 0, builtHeight = 0;
  // The extent is checked between rows, so a row that is started is built to its end or to the
  // last child.
  for (std::size_t r = 0; r < rows.totalRows && covered < lazyExtent_; ++r) {
    std::vector<CGSize> row;
    double rowHeight = 0;
    for (std::size_t c = 0; c < rows.columns; ++c) {
      std::size_t index = r * rows.columns + c;
      if (index >= count) break;
      while (lazy.built.size() <= index) {
        // Building the next index in turn, not `index` itself, keeps the position in `built` equal
        // to the child's number.
        lazy.built.push_back(std::make_unique<ViewNode>(node.lazy->build(lazy.built.size())));
      }
      const ViewNode* child = lazy.built[index].get();
      CGSize s =
          size({child, child->modifiers.size()}, ProposedSize{rows.columnWidths[c], std::nullopt});
      row.push_back(s);
      rowHeight = std::max(rowHeight, s.height);
    }
    rows.rows.push_back(row);
    builtHeight += rowHeight;
    covered += rowHeight + grid.spacing();
  }
  stackAxis_ = saved;
  double height = builtHeight;
  if (!rows.rows.empty() && rows.totalRows > rows.rows.size()) {
    // Rows not built are assumed to have the average height: 4 of 10 rows that are 200 high
    // together add 50 * 6 = 300 for the others. The gaps are counted for all 10 rows.
    height += builtHeight / static_cast<double>(rows.rows.size()) *
              static_cast<double>(rows.totalRows - rows.rows.size());
  }
  if (rows.totalRows > 1) height += grid.spacing() * static_cast<double>(rows.totalRows - 1);
  rows.estimatedHeight = height;
  return rows;
}

// --- modifiers -----------------------------------------------------------------------------------

CGSize ViewLayout::sizeModified(Element element, ProposedSize p) {
  const NodeModifier* modifier = element.node->modifiers[element.level - 1].get();
  Element inner{element.node, element.level - 1};
  if (const auto* padding = dynamic_cast<const PaddingModifier*>(modifier)) {
    const EdgeInsets& e = padding->insets;
    double horizontal = e.leading + e.trailing, vertical = e.top + e.bottom;
    // The insets come off the offer and go back onto the answer. With 16 on both sides, an offer
    // of 100 leaves 68 for the content; if that takes 50, the padded width is 82.
    CGSize s = size(inner, {shrink(p.width, horizontal), shrink(p.height, vertical)});
    return {s.width + horizontal, s.height + vertical};
  }
  if (const auto* frame = dynamic_cast<const FrameModifier*>(modifier)) {
    CGSize s = size(
        inner, {frame->width ? frame->width : p.width, frame->height ? frame->height : p.height});
    // A fixed length is the result even if the content chose another; an axis without one follows
    // the content.
    return {frame->width.value_or(s.width), frame->height.value_or(s.height)};
  }
  if (const auto* flex = dynamic_cast<const FlexibleFrameModifier*>(modifier)) {
    const FlexibleFrame& b = flex->bounds;
    const ProposedSize childOffer = flexibleFrameOffer(b, p);
    CGSize s = size(inner, childOffer);
    auto choose = [](std::optional<double> proposed, double child, std::optional<double> minimum,
                     std::optional<double> ideal, std::optional<double> maximum) {
      if (!minimum && !maximum) return ideal && !proposed ? *ideal : child;
      double v = proposed ? *proposed : ideal.value_or(child);
      // A missing bound is replaced by the child's length. With only a maximum of 200 and a child
      // of 50, an offer of 300 gives 200 and an offer of 30 gives 50. With only a minimum of 100,
      // the same child gives 100 however much is offered.
      double low = minimum.value_or(child), high = maximum.value_or(child);
      v = std::min(v, high);
      v = std::max(v, low);
      // An infinite result (nothing finite offered, no finite bound) falls back to the child.
      return std::isfinite(v) ? v : child;
    };
    return {choose(p.width, s.width, b.minWidth, b.idealWidth, b.maxWidth),
            choose(p.height, s.height, b.minHeight, b.idealHeight, b.maxHeight)};
  }
  if (const auto* aspect = dynamic_cast<const AspectRatioModifier*>(modifier)) {
    CGSize ideal = size(inner, {std::nullopt, std::nullopt});
    // Without an explicit ratio the content's own ideal shape is kept, or a square if its ideal
    // height is zero.
    double ratio = aspect->ratio.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
    CGSize target = aspectSize(ratio, p, ideal, aspect->mode);
    // The target is merely an offer: the result is what the content makes of it, so a view of
    // fixed size keeps its size.
    return size(inner, {target.width, target.height});
  }
  // Everything else keeps the content's size.
  return size(inner, p);
}

// Each branch repeats the offer that sizeModified makes for the same modifier. The two must be
// changed together, or the content is placed at a size other than the one its frame was computed
// from.
void ViewLayout::placeModified(Element element, ProposedSize p, const CGRect& frame,
                               PlacedView& out) {
  const NodeModifier* modifier = element.node->modifiers[element.level - 1].get();
  Element inner{element.node, element.level - 1};
  bool rightToLeft = direction_ == LayoutDirection::rightToLeft;
  auto placeInner = [&](ProposedSize offer, const CGRect& innerFrame) {
    out.children.emplace_back();
    place(inner, offer, innerFrame, out.children.back());
  };
  if (const auto* padding = dynamic_cast<const PaddingModifier*>(modifier)) {
    const EdgeInsets& e = padding->insets;
    // Right to left puts the leading inset on the right, so the left edge gets the trailing one.
    double left = rightToLeft ? e.trailing : e.leading;
    double horizontal = e.leading + e.trailing, vertical = e.top + e.bottom;
    ProposedSize offer{shrink(p.width, horizontal), shrink(p.height, vertical)};
    CGSize s = size(inner, offer);
    placeInner(offer, CGRect{frame.origin.x + left, frame.origin.y + e.top, s.width, s.height});
    return;
  }
  if (const auto* fixed = dynamic_cast<const FrameModifier*>(modifier)) {
    ProposedSize offer{fixed->width ? fixed->width : p.width,
                       fixed->height ? fixed->height : p.height};
    CGSize s = size(inner, offer);
    // Content smaller than the fixed frame is aligned inside it, and larger content overhangs;
    // nothing is scaled or cut here.
    placeInner(offer, CGRect{alignedOrigin(frame, s, fixed->alignment, rightToLeft), s});
    return;
  }
  if (const auto* flex = dynamic_cast<const FlexibleFrameModifier*>(modifier)) {
    const FlexibleFrame& b = flex->bounds;
    const ProposedSize childOffer = flexibleFrameOffer(b, p);
    CGSize s = size(inner, childOffer);
    placeInner(childOffer, CGRect{alignedOrigin(frame, s, b.alignment, rightToLeft), s});
    return;
  }
  if (const auto* aspect = dynamic_cast<const AspectRatioModifier*>(modifier)) {
    CGSize ideal = size(inner, {std::nullopt, std::nullopt});
    double ratio = aspect->ratio.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
    CGSize target = aspectSize(ratio, p, ideal, aspect->mode);
    ProposedSize offer{target.width, target.height};
    CGSize s = size(inner, offer);
    placeInner(offer, CGRect{alignedOrigin(frame, s, Alignment::center(), rightToLeft), s});
    return;
  }
  if (const auto* offset = dynamic_cast<const OffsetModifier*>(modifier)) {
    // Only the content moves: the frame recorded for this level stays put, so neighbours are laid
    // out as if there were no offset. A positive x points to the trailing side, hence the sign
    // change.
    placeInner(p, CGRectOffset(frame, rightToLeft ? -offset->x : offset->x, offset->y));
    return;
  }
  // Lays out an attached view in the frame of the content, offering it exactly that size. It takes
  // no part in measuring, so a large background does not enlarge the view it belongs to.
  auto placeSecondary = [&](const ViewNode& node, Alignment alignment, PlacedView::Role role) {
    auto saved = stackAxis_;
    // The attached view is not a member of the stack around the content, so its spacers may grow
    // both ways.
    stackAxis_.reset();
    Element e{&node, node.modifiers.size()};
    ProposedSize offer{frame.size.width, frame.size.height};
    CGSize s = size(e, offer);
    PlacedView placed;
    place(e, offer, CGRect{alignedOrigin(frame, s, alignment, rightToLeft), s}, placed);
    placed.role = role;
    stackAxis_ = saved;
    return placed;
  };
  if (const auto* layer = dynamic_cast<const LayerModifier*>(modifier)) {
    // A background is added before the content and an overlay after it, so the children are listed
    // from back to front.
    bool background = layer->place == LayerModifier::Place::background;
    if (background) {
      out.children.push_back(
          placeSecondary(layer->node, layer->alignment, PlacedView::Role::background));
    }
    placeInner(p, frame);
    if (!background) {
      out.children.push_back(
          placeSecondary(layer->node, layer->alignment, PlacedView::Role::overlay));
    }
    return;
  }
  if (const auto* mask = dynamic_cast<const MaskModifier*>(modifier)) {
    placeInner(p, frame);
    // The mask follows the content it applies to and is told apart by its role, not by its
    // position.
    out.children.push_back(placeSecondary(mask->node, mask->alignment, PlacedView::Role::mask));
    return;
  }
  // The remaining modifiers do not affect geometry: the content gets the same offer and the whole
  // frame, and the modifier's level still appears in the placed tree.
  placeInner(p, frame);
}

}  // namespace platform::swiftui
