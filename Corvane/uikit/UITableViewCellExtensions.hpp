#pragma once

#include <optional>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UITableViewCell.hpp"

namespace corvane {

// The background colour of the cell's selected background view; absent without such a view or
// when the view has no colour.
std::optional<platform::UIColor> selectedBackgroundColor(const platform::UITableViewCell& cell);
// Installs a new plain view with a zero frame and `color` (absent included) as its background
// colour as the cell's selected background view, replacing the previous one.
void setSelectedBackgroundColor(platform::UITableViewCell& cell,
                                const std::optional<platform::UIColor>& color);

}  // namespace corvane
