#pragma once

// The modifier records that evaluated nodes carry, one small class per modifier of the
// framework. Layout, drawing and hit-testing read them from ViewNode::modifiers.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/AnyEquatable.hpp"
#include "platform/swiftui/AnyTransition.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/Edge.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ModifiableView.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

// Space added around the content.
class PaddingModifier final : public NodeModifier {
 public:
  explicit PaddingModifier(EdgeInsets insets) : insets(insets) {}
  std::string name() const override { return "padding"; }
  const LayoutKind& layout() const override;
  const EdgeInsets insets;
};

// frame(width:height:alignment:).
class FrameModifier final : public NodeModifier {
 public:
  FrameModifier(std::optional<double> width, std::optional<double> height, Alignment alignment)
      : width(width), height(height), alignment(alignment) {}
  std::string name() const override { return "frame"; }
  const LayoutKind& layout() const override;
  const std::optional<double> width, height;
  const Alignment alignment;
};

// frame(minWidth:idealWidth:maxWidth:minHeight:idealHeight:maxHeight:alignment:).
class FlexibleFrameModifier final : public NodeModifier {
 public:
  explicit FlexibleFrameModifier(FlexibleFrame bounds) : bounds(bounds) {}
  std::string name() const override { return "frame"; }
  const LayoutKind& layout() const override;
  const FlexibleFrame bounds;
};

class AspectRatioModifier final : public NodeModifier {
 public:
  AspectRatioModifier(std::optional<double> ratio, ContentMode mode) : ratio(ratio), mode(mode) {}
  std::string name() const override { return "aspectRatio"; }
  const LayoutKind& layout() const override;
  const std::optional<double> ratio;
  const ContentMode mode;
};

class OffsetModifier final : public NodeModifier {
 public:
  OffsetModifier(double x, double y) : x(x), y(y) {}
  std::string name() const override { return "offset"; }
  const LayoutKind& layout() const override;
  const double x, y;
};

// A view drawn behind (background) or in front of (overlay) the content, in the content's frame.
class LayerModifier final : public NodeModifier {
 public:
  enum class Place { background, overlay };
  LayerModifier(Place place, AnyView view, Alignment alignment,
                EdgeSet ignoresSafeAreaEdges = EdgeSet::all())
      : place(place),
        view(std::move(view)),
        alignment(alignment),
        ignoresSafeAreaEdges(ignoresSafeAreaEdges) {}
  std::string name() const override {
    return place == Place::background ? "background" : "overlay";
  }
  const LayoutKind& layout() const override;
  std::shared_ptr<const NodeModifier> evaluate(const std::shared_ptr<const NodeModifier>& self,
                                               const EnvironmentValues& environment) const override;

  const Place place;
  const AnyView view;
  const Alignment alignment;
  const EdgeSet ignoresSafeAreaEdges;
  ViewNode node;  // the evaluated view
};

// Clips the content to a shape (clipShape), or to its frame (clipped: `name` "clipped").
class ClipShapeModifier final : public NodeModifier {
 public:
  ClipShapeModifier(AnyView shape, bool eoFill, std::string name = "clipShape")
      : shape(std::move(shape)), eoFill(eoFill), name_(std::move(name)) {}
  std::string name() const override { return name_; }
  const LayoutKind& layout() const override;
  const AnyView shape;  // a Shape
  const bool eoFill;

 private:
  std::string name_;
};

// Shows the content through the alpha of another view.
class MaskModifier final : public NodeModifier {
 public:
  MaskModifier(AnyView mask, Alignment alignment) : mask(std::move(mask)), alignment(alignment) {}
  std::string name() const override { return "mask"; }
  const LayoutKind& layout() const override;
  std::shared_ptr<const NodeModifier> evaluate(const std::shared_ptr<const NodeModifier>& self,
                                               const EnvironmentValues& environment) const override;
  const AnyView mask;
  const Alignment alignment;
  ViewNode node;
};

class BlendModeModifier final : public NodeModifier {
 public:
  explicit BlendModeModifier(BlendMode mode) : mode(mode) {}
  std::string name() const override { return "blendMode"; }
  const LayoutKind& layout() const override;
  const BlendMode mode;
};

class OpacityModifier final : public NodeModifier {
 public:
  explicit OpacityModifier(double opacity) : opacity(opacity) {}
  std::string name() const override { return "opacity"; }
  const LayoutKind& layout() const override;
  const double opacity;
};

// A change of the environment for the content (font, foreground style, bold, ...).
class EnvironmentModifier final : public NodeModifier {
 public:
  EnvironmentModifier(std::string name, std::function<void(EnvironmentValues&)> change)
      : name_(std::move(name)), change_(std::move(change)) {}
  std::string name() const override { return name_; }
  void applyTo(EnvironmentValues& environment) const override {
    if (change_) change_(environment);
  }

 private:
  std::string name_;
  std::function<void(EnvironmentValues&)> change_;
};

// Marks where the layout direction changes for the content (put in by evaluation, after an
// environment change of the direction): layout places the content's leading and trailing by it.
class LayoutDirectionModifier final : public NodeModifier {
 public:
  explicit LayoutDirectionModifier(LayoutDirection direction) : direction(direction) {}
  std::string name() const override { return "layoutDirection"; }
  const LayoutKind& layout() const override;
  const LayoutDirection direction;
};

// layoutPriority: a stack offers its children of higher priority their share first, less only
// the least the lower ones need.
class LayoutPriorityModifier final : public NodeModifier {
 public:
  explicit LayoutPriorityModifier(double priority) : priority(priority) {}
  std::string name() const override { return "layoutPriority"; }
  const double priority;
};

// ignoresSafeArea: the content is laid out in the whole space, the safe area included, on `edges`
// (for the root of a hosted tree).
class IgnoresSafeAreaModifier final : public NodeModifier {
 public:
  explicit IgnoresSafeAreaModifier(EdgeSet edges) : edges(edges) {}
  std::string name() const override { return "ignoresSafeArea"; }
  const EdgeSet edges;
};

class NavigationTitleModifier final : public NodeModifier {
 public:
  explicit NavigationTitleModifier(std::string title) : title(std::move(title)) {}
  std::string name() const override { return "navigationTitle"; }
  const std::string title;
};

// onAppear / onDisappear.
class AppearanceActionModifier final : public NodeModifier {
 public:
  AppearanceActionModifier(bool appear, std::function<void()> action)
      : appear(appear), action(std::move(action)) {}
  std::string name() const override { return appear ? "onAppear" : "onDisappear"; }
  const bool appear;
  const std::function<void()> action;
};

// animation(_:value:).
class AnimationModifier final : public NodeModifier {
 public:
  AnimationModifier(std::optional<Animation> animation, AnyEquatable value)
      : animation(std::move(animation)), value(std::move(value)) {}
  std::string name() const override { return "animation"; }
  const std::optional<Animation> animation;
  const AnyEquatable value;
};

// transition(_:): how the view comes in and goes out when its insertion or removal is animated
// (the outermost one of a node holds).
class TransitionModifier final : public NodeModifier {
 public:
  explicit TransitionModifier(AnyTransition transition) : transition(std::move(transition)) {}
  std::string name() const override { return "transition"; }
  const AnyTransition transition;
};

}  // namespace platform::swiftui
