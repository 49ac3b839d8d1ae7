#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/AnyEquatable.hpp"
#include "platform/swiftui/Edge.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/View.hpp"

namespace platform::swiftui {

class Animation;
class AnyTransition;
class Color;
class EnvironmentValues;
class Font;
class ModifiedContent;
class NodeModifier;

// The bounds of a flexible frame: each side may be left open (absent).
struct FlexibleFrame {
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> idealWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> idealHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = {};
};

// `.infinity`, for frames that take all the space offered.
inline constexpr double infinity = std::numeric_limits<double>::infinity();

// A view that the framework's modifiers apply to. Every modifier returns a new view value (the
// receiver wrapped in ModifiedContent); the receiver is unchanged. Views derive from this through
// ViewBase<Self>.
class ModifiableView : public View {
 public:
  // The receiver as a type-erased view.
  virtual AnyView erased() const = 0;

  // --- layout ---------------------------------------------------------------------------------
  // Padding on all edges: the platform's standard amount (16 points) or `length`.
  ModifiedContent padding(std::optional<double> length = std::nullopt) const;
  // Padding on `edges` only.
  ModifiedContent padding(EdgeSet edges, std::optional<double> length = std::nullopt) const;
  ModifiedContent padding(const EdgeInsets& insets) const;
  // A fixed frame: a given side is exactly that long, an absent side is the content's.
  ModifiedContent frame(std::optional<double> width, std::optional<double> height,
                        Alignment alignment = {}) const;
  // A flexible frame (frame(minWidth:idealWidth:maxWidth:minHeight:idealHeight:maxHeight:)).
  ModifiedContent frame(const FlexibleFrame& bounds) const;
  // Proposes the content a size of this aspect ratio (width / height; absent: the content's own
  // ideal ratio) fitted into or filling the space offered.
  ModifiedContent aspectRatio(std::optional<double> ratio, ContentMode mode) const;
  // The priority the content has in its stack (0 by default): higher ones are sized first.
  ModifiedContent layoutPriority(double priority) const;
  // Draws and hit-tests the content moved by (x, y), leaving its layout where it was.
  ModifiedContent offset(double x, double y) const;

  // --- layering and drawing -------------------------------------------------------------------
  ModifiedContent background(const AnyView& view, Alignment alignment = {}) const;
  // background(_:ignoresSafeAreaEdges:): where the content reaches the safe area on
  // `ignoresSafeAreaEdges`, the background extends over the safe area beyond it.
  ModifiedContent background(const AnyView& style, EdgeSet ignoresSafeAreaEdges) const;
  ModifiedContent overlay(const AnyView& view, Alignment alignment = {}) const;
  // overlay(_:ignoresSafeAreaEdges:): drawn over the content and, where the content reaches the
  // safe area on `ignoresSafeAreaEdges`, over the safe area beyond it too.
  ModifiedContent overlay(const AnyView& style, EdgeSet ignoresSafeAreaEdges) const;
  // Lays the content out in the whole space, the safe area included, on `edges`.
  ModifiedContent ignoresSafeArea(EdgeSet edges = EdgeSet::all()) const;
  // Clips the content to `shape` (any Shape view) in its frame, antialiased; with `eoFill` the
  // even-odd rule decides what is inside.
  ModifiedContent clipShape(const AnyView& shape, bool eoFill = false) const;
  // Clips the content to its frame: nothing of it is drawn or touched outside.
  ModifiedContent clipped() const;
  // Shows the content only where `mask` is opaque (its alpha).
  ModifiedContent mask(const AnyView& mask, Alignment alignment = {}) const;
  ModifiedContent blendMode(BlendMode mode) const;
  ModifiedContent opacity(double opacity) const;

  // --- environment ----------------------------------------------------------------------------
  ModifiedContent foregroundStyle(const Color& color) const;
  ModifiedContent foregroundColor(const Color& color) const;
  ModifiedContent font(const Font& font) const;
  ModifiedContent bold(bool isActive = true) const;
  ModifiedContent multilineTextAlignment(TextAlignment alignment) const;
  ModifiedContent lineLimit(std::optional<int> limit) const;
  ModifiedContent tint(const Color& color) const;
  // Changes any environment values for the content.
  ModifiedContent environment(std::function<void(EnvironmentValues&)> change) const;
  ModifiedContent navigationTitle(const std::string& title) const;

  // --- events and animation -------------------------------------------------------------------
  ModifiedContent onAppear(std::function<void()> action) const;
  ModifiedContent onDisappear(std::function<void()> action) const;
  // Animates the content's changes with `animation` whenever `value` differs from its value at
  // the previous evaluation (absent animation: changes show at once).
  template <typename V>
  ModifiedContent animation(const std::optional<Animation>& animation, const V& value) const;
  ModifiedContent animation(const std::optional<Animation>& animation, AnyEquatable value) const;
  // How the view comes in and goes out when a change inserts or removes it under an animation
  // (opacity when not given).
  ModifiedContent transition(const AnyTransition& transition) const;

  // Wraps the receiver with any modifier.
  ModifiedContent modifier(std::shared_ptr<const NodeModifier> modifier) const;
};

}  // namespace platform::swiftui
