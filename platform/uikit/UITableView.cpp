/*
 * Answers questions about sections and rows from the data source and keeps the selection as a list
 * of index paths. Counts are fetched anew on each call, and selecting checks the row against them
 * first. Which of the two multiple-selection flags counts depends on the editing mode at that
 * moment.
 */
#include "platform/uikit/UITableView.hpp"

#include <algorithm>

namespace platform {

std::shared_ptr<UITableView> UITableView::make(const CGRect& frame, UITableViewStyle style) {
  return create<UITableView>(frame, style);
}

long UITableView::numberOfSections() {
  auto source = dataSource();
  // A negative count from the data source is taken as 0.
  return source ? std::max(0L, source->numberOfSectionsInTableView(*this)) : 0;
}

long UITableView::numberOfRowsInSection(long section) {
  auto source = dataSource();
  // The section is checked first, so the data source is not asked for rows of a section it did not
  // report.
  if (!source || section < 0 || section >= numberOfSections()) return 0;
  return std::max(0L, source->tableViewNumberOfRowsInSection(*this, section));
}

void UITableView::setEditing(bool editing, bool) {
  if (editing_ == editing) return;
  editing_ = editing;
  // Leaving or entering editing ends the selection made in the other mode, as on the platform.
  selected_.clear();
}

bool UITableView::exists(const NSIndexPath& indexPath) {
  return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

bool UITableView::allowsMultipleNow() const {
  return editing_ ? allowsMultipleDuringEditing_ : allowsMultipleSelection_;
}

void UITableView::selectRowAtIndexPath(const NSIndexPath& indexPath, bool,
                                       UITableViewScrollPosition) {
  if (!exists(indexPath)) return;
  if (!allowsMultipleNow()) selected_.clear();
  // Selecting a selected row again adds no second entry; with multiple selection it also keeps its
  // place in the order.
  if (std::find(selected_.begin(), selected_.end(), indexPath) == selected_.end()) {
    selected_.push_back(indexPath);
  }
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) {
  selected_.erase(std::remove(selected_.begin(), selected_.end(), indexPath), selected_.end());
}

std::optional<std::vector<NSIndexPath>> UITableView::indexPathsForSelectedRows() const {
  if (selected_.empty()) return std::nullopt;
  return selected_;
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return selected_.front();
}

}  // namespace platform
