/*
 * Ties modifier records to their layouts and evaluates the views that some of them carry. A
 * layout() override returns a shared layout object, so what differs between two paddings, for
 * example, lives in the records alone. Layers and masks hold a view of their own, and their
 * evaluate() gives back a new record with that view's node filled in.
 */
#include "platform/swiftui/NodeModifiers.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/layout/BackgroundLayout.hpp"
#include "platform/swiftui/layout/BlendModeLayout.hpp"
#include "platform/swiftui/layout/ClipShapeLayout.hpp"
#include "platform/swiftui/layout/DirectionLayout.hpp"
#include "platform/swiftui/layout/FixedFrameLayout.hpp"
#include "platform/swiftui/layout/FlexibleFrameLayout.hpp"
#include "platform/swiftui/layout/MaskLayout.hpp"
#include "platform/swiftui/layout/OffsetLayout.hpp"
#include "platform/swiftui/layout/OpacityLayout.hpp"
#include "platform/swiftui/layout/PaddingLayout.hpp"
#include "platform/swiftui/layout/RatioLayout.hpp"

namespace platform::swiftui {

const LayoutKind& PaddingModifier::layout() const { return PaddingLayout::shared(); }
const LayoutKind& FrameModifier::layout() const { return FixedFrameLayout::shared(); }
const LayoutKind& FlexibleFrameModifier::layout() const { return FlexibleFrameLayout::shared(); }
const LayoutKind& AspectRatioModifier::layout() const { return RatioLayout::shared(); }
const LayoutKind& OffsetModifier::layout() const { return OffsetLayout::shared(); }
// Background and overlay share this layout, so `place` in the record is what tells them apart.
const LayoutKind& LayerModifier::layout() const { return BackgroundLayout::shared(); }
const LayoutKind& ClipShapeModifier::layout() const { return ClipShapeLayout::shared(); }
const LayoutKind& MaskModifier::layout() const { return MaskLayout::shared(); }
const LayoutKind& BlendModeModifier::layout() const { return BlendModeLayout::shared(); }
const LayoutKind& OpacityModifier::layout() const { return OpacityLayout::shared(); }
const LayoutKind& LayoutDirectionModifier::layout() const { return DirectionLayout::shared(); }

// Fills in a new record because this one is const and shared by the views that hold it; a later
// evaluation starts again from the unevaluated view.
std::shared_ptr<const NodeModifier> LayerModifier::evaluate(
    const std::shared_ptr<const NodeModifier>&, const EnvironmentValues& environment) const {
  auto evaluated = std::make_shared<LayerModifier>(place, view, alignment, ignoresSafeAreaEdges);
  // Must be open before makeNode() runs and stay open during it, so that the layer's view is
  // evaluated within the "background" or "overlay" scope.
  IdentityScope scope(name());
  evaluated->node = view.makeNode(environment);
  return evaluated;
}

std::shared_ptr<const NodeModifier> MaskModifier::evaluate(
    const std::shared_ptr<const NodeModifier>&, const EnvironmentValues& environment) const {
  auto evaluated = std::make_shared<MaskModifier>(mask, alignment);
  // As for layers, the scope has to surround the evaluation of the mask's view.
  IdentityScope scope(name());
  evaluated->node = mask.makeNode(environment);
  return evaluated;
}

}  // namespace platform::swiftui
