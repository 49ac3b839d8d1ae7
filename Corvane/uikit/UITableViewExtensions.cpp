/*
 * Selects or deselects the rows of a table in bulk, one platform call per row, with the data
 * source deciding which rows may be selected.
 */
#include "Corvane/uikit/UITableViewExtensions.hpp"

namespace corvane {

void selectAllRows(platform::UITableView& tableView, bool animated) {
  // Both counts are read again on each pass, so the loops follow a table that changes meanwhile.
  for (long section = 0; section < tableView.numberOfSections(); ++section) {
    for (long row = 0; row < tableView.numberOfRowsInSection(section); ++row) {
      auto path = platform::NSIndexPath::indexPathForRow(row, section);
      // Asked per row: the data source may go away or change between rows.
      auto editable = std::dynamic_pointer_cast<platform::UITableViewDataSourceCanEditRow>(
          tableView.dataSource());
      if (editable && editable->tableViewCanEditRowAtIndexPath(tableView, path)) {
        tableView.selectRowAtIndexPath(path, animated, platform::UITableViewScrollPosition::None);
      }
    }
  }
}

void deselectAllRows(platform::UITableView& tableView, bool animated) {
  // The list is taken before the first row is deselected, so the loop does not depend on the
  // shrinking selection.
  auto selected = tableView.indexPathsForSelectedRows();
  if (!selected) return;
  for (const auto& path : *selected) tableView.deselectRowAtIndexPath(path, animated);
}

}  // namespace corvane
