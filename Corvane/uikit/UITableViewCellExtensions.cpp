/*
 * Reads and sets a cell's selection colour through its selected background view.
 */
#include "Corvane/uikit/UITableViewCellExtensions.hpp"

namespace corvane {

std::optional<platform::UIColor> selectedBackgroundColor(const platform::UITableViewCell& cell) {
  const auto& view = cell.selectedBackgroundView();
  return view ? view->backgroundColor() : std::nullopt;
}

void setSelectedBackgroundColor(platform::UITableViewCell& cell,
                                const std::optional<platform::UIColor>& color) {
  // A fresh view each time, so a view installed earlier keeps its own colour and is not altered.
  auto view = platform::UIView::make(platform::CGRectZero);
  view->setBackgroundColor(color);
  cell.setSelectedBackgroundView(view);
}

}  // namespace corvane
