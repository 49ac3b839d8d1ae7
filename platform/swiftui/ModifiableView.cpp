/*
 * Builds modifier chains: a call packs its arguments into a NodeModifier record, and modifier()
 * pairs that record with the type-erased receiver. Nothing is laid out or evaluated here; the
 * records take effect when the resulting view is made into a node. A call on the result wraps it
 * again, so call order is nesting order: padding then background puts the layer behind the padded
 * content, while the reverse leaves the padding outside the layer. Text and colour settings go
 * through environmentChange(), which stores a closure to run on the environment instead of layout
 * parameters.
 */
#include "platform/swiftui/ModifiableView.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ModifiedContent.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Shapes.hpp"

namespace platform::swiftui {

namespace {

// The platform's standard padding.
constexpr double kDefaultPadding = 16;

// Stores the change without running it. The closure outlives this call, so callers capture their
// arguments by value; a reference to a temporary colour or font would dangle by the time the
// content is evaluated. An empty function is accepted, since EnvironmentModifier skips it when
// applied.
ModifiedContent environmentChange(const ModifiableView& view, std::string name,
                                  std::function<void(EnvironmentValues&)> change) {
  return view.modifier(std::make_shared<EnvironmentModifier>(std::move(name), std::move(change)));
}

}  // namespace

// The other methods here all end in this one, so a change to how views are wrapped reaches every
// modifier.
ModifiedContent ModifiableView::modifier(std::shared_ptr<const NodeModifier> modifier) const {
  return ModifiedContent(erased(), std::move(modifier));
}

ModifiedContent ModifiableView::padding(std::optional<double> length) const {
  // The absent length is passed on as it is, so the default amount is filled in at one place, the
  // overload for edges.
  return padding(EdgeSet::all(), length);
}

// Turns the edge set into four insets, with 0 for an edge outside the set. For the leading edge
// alone and no length, the insets are 0, 16, 0, 0 in the order top, leading, bottom, trailing.
ModifiedContent ModifiableView::padding(EdgeSet edges, std::optional<double> length) const {
  double amount = length.value_or(kDefaultPadding);
  auto side = [&](Edge edge) { return edges.contains(edge) ? amount : 0.0; };
  // The EdgeInsets argument selects the overload that makes the record; it does not come back to
  // this one.
  return padding(
      EdgeInsets{side(Edge::top), side(Edge::leading), side(Edge::bottom), side(Edge::trailing)});
}

ModifiedContent ModifiableView::padding(const EdgeInsets& insets) const {
  return modifier(std::make_shared<PaddingModifier>(insets));
}

ModifiedContent ModifiableView::frame(std::optional<double> width, std::optional<double> height,
                                      Alignment alignment) const {
  // An absent side stays absent in the record and is not turned into 0, which would be a real
  // length.
  return modifier(std::make_shared<FrameModifier>(width, height, alignment));
}

ModifiedContent ModifiableView::frame(const FlexibleFrame& bounds) const {
  return modifier(std::make_shared<FlexibleFrameModifier>(bounds));
}

ModifiedContent ModifiableView::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return modifier(std::make_shared<AspectRatioModifier>(ratio, mode));
}

ModifiedContent ModifiableView::layoutPriority(double priority) const {
  return modifier(std::make_shared<LayoutPriorityModifier>(priority));
}

ModifiedContent ModifiableView::offset(double x, double y) const {
  return modifier(std::make_shared<OffsetModifier>(x, y));
}

ModifiedContent ModifiableView::background(const AnyView& view, Alignment alignment) const {
  // No edges are passed explicitly because the record's constructor defaults to all of them, which
  // would let this background extend over the safe area.
  return modifier(std::make_shared<LayerModifier>(LayerModifier::Place::background, view, alignment,
                                                  EdgeSet::none()));
}

ModifiedContent ModifiableView::background(const AnyView& style,
                                           EdgeSet ignoresSafeAreaEdges) const {
  // This form takes no alignment, so the layer is centred, and the caller's edges go into the
  // record.
  return modifier(std::make_shared<LayerModifier>(LayerModifier::Place::background, style,
                                                  Alignment::center(), ignoresSafeAreaEdges));
}

ModifiedContent ModifiableView::overlay(const AnyView& view, Alignment alignment) const {
  return modifier(std::make_shared<LayerModifier>(LayerModifier::Place::overlay, view, alignment,
                                                  EdgeSet::none()));
}

ModifiedContent ModifiableView::overlay(const AnyView& style, EdgeSet ignoresSafeAreaEdges) const {
  // Differs from the background form only in `place`, which puts the layer in front of the
  // content.
  return modifier(std::make_shared<LayerModifier>(LayerModifier::Place::overlay, style,
                                                  Alignment::center(), ignoresSafeAreaEdges));
}

ModifiedContent ModifiableView::ignoresSafeArea(EdgeSet edges) const {
  return modifier(std::make_shared<IgnoresSafeAreaModifier>(edges));
}

ModifiedContent ModifiableView::clipShape(const AnyView& shape, bool eoFill) const {
  return modifier(std::make_shared<ClipShapeModifier>(shape, eoFill));
}

ModifiedContent ModifiableView::clipped() const {
  // Clipping to the frame is a clip to a plain Rectangle; the name passed keeps the record
  // distinct from one made by clipShape().
  return modifier(std::make_shared<ClipShapeModifier>(Rectangle(), false, "clipped"));
}

ModifiedContent ModifiableView::mask(const AnyView& mask, Alignment alignment) const {
  return modifier(std::make_shared<MaskModifier>(mask, alignment));
}

ModifiedContent ModifiableView::blendMode(BlendMode mode) const {
  return modifier(std::make_shared<BlendModeModifier>(mode));
}

ModifiedContent ModifiableView::opacity(double opacity) const {
  return modifier(std::make_shared<OpacityModifier>(opacity));
}

ModifiedContent ModifiableView::foregroundStyle(const Color& color) const {
  return environmentChange(*this, "foregroundStyle",
                           [color](EnvironmentValues& e) { e.foregroundStyle = color; });
}

// Writes the same field as foregroundStyle(); only the record's name differs. When both are
// applied, the one nearer the content wins, because its change is made to the environment the
// outer one has already altered.
ModifiedContent ModifiableView::foregroundColor(const Color& color) const {
  return environmentChange(*this, "foregroundColor",
                           [color](EnvironmentValues& e) { e.foregroundStyle = color; });
}

ModifiedContent ModifiableView::font(const Font& font) const {
  return environmentChange(*this, "font", [font](EnvironmentValues& e) { e.font = font; });
}

// Passing false writes false and does not leave the value alone, so it turns off a bold set
// further out.
ModifiedContent ModifiableView::bold(bool isActive) const {
  return environmentChange(*this, "bold", [isActive](EnvironmentValues& e) { e.bold = isActive; });
}

ModifiedContent ModifiableView::multilineTextAlignment(TextAlignment alignment) const {
  return environmentChange(*this, "multilineTextAlignment", [alignment](EnvironmentValues& e) {
    e.multilineTextAlignment = alignment;
  });
}

// An absent limit is written too, so it clears a limit set further out.
ModifiedContent ModifiableView::lineLimit(std::optional<int> limit) const {
  return environmentChange(*this, "lineLimit",
                           [limit](EnvironmentValues& e) { e.lineLimit = limit; });
}

// The tint is kept in the environment as the accent colour.
ModifiedContent ModifiableView::tint(const Color& color) const {
  return environmentChange(*this, "tint", [color](EnvironmentValues& e) { e.accentColor = color; });
}

ModifiedContent ModifiableView::environment(std::function<void(EnvironmentValues&)> change) const {
  return environmentChange(*this, "environment", std::move(change));
}

ModifiedContent ModifiableView::navigationTitle(const std::string& title) const {
  return modifier(std::make_shared<NavigationTitleModifier>(title));
}

ModifiedContent ModifiableView::onAppear(std::function<void()> action) const {
  // The flag selects the event: true for appearing, false for disappearing. Both kinds share one
  // record class.
  return modifier(std::make_shared<AppearanceActionModifier>(true, std::move(action)));
}

ModifiedContent ModifiableView::onDisappear(std::function<void()> action) const {
  return modifier(std::make_shared<AppearanceActionModifier>(false, std::move(action)));
}

// The template overload wraps its value in an AnyEquatable and ends here. An absent animation is
// still recorded, so the modifier stays in the chain.
ModifiedContent ModifiableView::animation(const std::optional<Animation>& animation,
                                          AnyEquatable value) const {
  return modifier(std::make_shared<AnimationModifier>(animation, std::move(value)));
}

ModifiedContent ModifiableView::transition(const AnyTransition& transition) const {
  return modifier(std::make_shared<TransitionModifier>(transition));
}

}  // namespace platform::swiftui
