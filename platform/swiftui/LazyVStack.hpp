#pragma once

#include <optional>
#include <vector>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// LazyVStack(alignment:spacing:pinnedViews:): a vertical stack whose children are built only when
// layout reaches them: inside a scroll view, those that fall in the visible part plus a margin;
// the height of the rest is estimated from the children built. Children take their ideal height.
class LazyVStack final : public ViewBase<LazyVStack> {
 public:
  static constexpr double kDefaultSpacing = 8;

  explicit LazyVStack(std::vector<AnyView> children) : children_(std::move(children)) {}
  LazyVStack(HorizontalAlignment alignment, std::optional<double> spacing,
             PinnedScrollableViews pinnedViews, std::vector<AnyView> children)
      : alignment_(alignment),
        spacing_(spacing),
        pinnedViews_(pinnedViews),
        children_(std::move(children)) {}

  HorizontalAlignment alignment() const { return alignment_; }
  double spacing() const { return spacing_.value_or(kDefaultSpacing); }
  PinnedScrollableViews pinnedViews() const { return pinnedViews_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "LazyVStack"; }

 private:
  HorizontalAlignment alignment_ = HorizontalAlignment::center;
  std::optional<double> spacing_;
  PinnedScrollableViews pinnedViews_ = PinnedScrollableViews::none;
  std::vector<AnyView> children_;
};

}  // namespace platform::swiftui
