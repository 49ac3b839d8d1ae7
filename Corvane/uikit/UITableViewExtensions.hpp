#pragma once

#include "platform/uikit/UITableView.hpp"

namespace corvane {

// Selects, section by section and row by row, every row for which the data source implements
// tableViewCanEditRowAtIndexPath and answers true (scroll position none, `animated` as given).
// A data source without that method selects nothing; rows already selected stay selected.
void selectAllRows(platform::UITableView& tableView, bool animated);
// Deselects the rows selected now, in the order the table lists them; none selected: nothing.
void deselectAllRows(platform::UITableView& tableView, bool animated);

}  // namespace corvane
