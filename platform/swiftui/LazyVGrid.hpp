#pragma once

#include <optional>
#include <vector>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/GridItem.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// LazyVGrid(columns:alignment:spacing:pinnedViews:): children in rows of `columns`, row after
// row `spacing` apart (8 when unset); rows are built only when layout reaches them, like a
// LazyVStack's children. Each row is as high as its highest child.
class LazyVGrid final : public ViewBase<LazyVGrid> {
 public:
  static constexpr double kDefaultSpacing = 8;

  LazyVGrid(std::vector<GridItem> columns, std::vector<AnyView> children)
      : columns_(std::move(columns)), children_(std::move(children)) {}
  LazyVGrid(std::vector<GridItem> columns, HorizontalAlignment alignment,
            std::optional<double> spacing, PinnedScrollableViews pinnedViews,
            std::vector<AnyView> children)
      : columns_(std::move(columns)),
        alignment_(alignment),
        spacing_(spacing),
        pinnedViews_(pinnedViews),
        children_(std::move(children)) {}

  const std::vector<GridItem>& columns() const { return columns_; }
  HorizontalAlignment alignment() const { return alignment_; }
  double spacing() const { return spacing_.value_or(kDefaultSpacing); }
  PinnedScrollableViews pinnedViews() const { return pinnedViews_; }

  // The widths of the columns in `width` and their spacings (index i: after column i).
  struct Columns {
    std::vector<double> widths;
    std::vector<double> spacings;
  };
  Columns resolveColumns(double width) const;

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "LazyVGrid"; }

 private:
  std::vector<GridItem> columns_;
  HorizontalAlignment alignment_ = HorizontalAlignment::center;
  std::optional<double> spacing_;
  PinnedScrollableViews pinnedViews_ = PinnedScrollableViews::none;
  std::vector<AnyView> children_;
};

}  // namespace platform::swiftui
