#include "platform/uikit/UITableView.hpp"

#include <algorithm>

#include "platform/uikit/UITouch.hpp"

namespace platform {

std::shared_ptr<UITableView> UITableView::make(const CGRect& frame, UITableViewStyle style) {
  return create<UITableView>(frame, style);
}

long UITableView::numberOfSections() {
  auto source = dataSource();
  return source ? std::max(0L, source->numberOfSectionsInTableView(*this)) : 0;
}

long UITableView::numberOfRowsInSection(long section) {
  auto source = dataSource();
  if (!source || section < 0 || section >= numberOfSections()) return 0;
  return std::max(0L, source->tableViewNumberOfRowsInSection(*this, section));
}

void UITableView::initialize() {
  UIScrollView::initialize();
  setBackgroundColor(UIColor::systemBackgroundColor());
}

void UITableView::reloadData() {
  for (const auto& [path, row] : rows_) {
    if (row.cell->superview().get() == this) row.cell->removeFromSuperview();
  }
  rows_.clear();
  rowsLoaded_ = false;
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                 [this](const NSIndexPath& path) { return !exists(path); }),
                  selected_.end());
  setNeedsLayout();
}

void UITableView::loadRowsIfNeeded() {
  const double width = bounds().size.width;
  if (rowsLoaded_ && width == loadedWidth_) return;
  auto source = dataSource();
  double y = 0;
  for (long section = 0; source && section < numberOfSections(); ++section) {
    for (long row = 0; row < numberOfRowsInSection(section); ++row) {
      const NSIndexPath path{section, row};
      auto& entry = rows_[path];
      if (!entry.cell) entry.cell = source->tableViewCellForRowAtIndexPath(*this, path);
      if (!entry.cell) entry.cell = UITableViewCell::make();  // a data source that gave none
      CGRect cellFrame = entry.cell->frame();
      entry.cell->setFrame({cellFrame.origin, {width, cellFrame.size.height}});
      double height = entry.cell
                          ->systemLayoutSizeFittingSize({width, 0}, UILayoutPriorityRequired,
                                                        UILayoutPriorityFittingSizeLevel)
                          .height;
      entry.frame = {0, y, width, std::max(0.0, height)};
      y += entry.frame.size.height;
      syncCellState(path);
    }
  }
  setContentSize({width, y});
  rowsLoaded_ = true;
  loadedWidth_ = width;
}

void UITableView::showVisibleCells() {
  const CGRect visible = bounds();
  for (const auto& [path, row] : rows_) {
    bool shows = CGRectGetMaxY(row.frame) > CGRectGetMinY(visible) &&
                 CGRectGetMinY(row.frame) < CGRectGetMaxY(visible) && row.frame.size.height > 0;
    if (!shows) {
      if (row.cell->superview().get() == this) row.cell->removeFromSuperview();
      continue;
    }
    if (row.cell->frame() != row.frame) row.cell->setFrame(row.frame);
    if (row.cell->superview().get() != this) addSubview(row.cell);
  }
}

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  loadRowsIfNeeded();
  showVisibleCells();
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
  auto found = rows_.find(indexPath);
  return found == rows_.end() ? nullptr : found->second.cell;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) {
  loadRowsIfNeeded();
  auto found = rows_.find(indexPath);
  return found == rows_.end() ? CGRectZero : found->second.frame;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
  loadRowsIfNeeded();
  for (const auto& [path, row] : rows_) {
    if (CGRectContainsPoint(row.frame, point)) return path;
  }
  return std::nullopt;
}

bool UITableView::isSelected(const NSIndexPath& indexPath) const {
  return std::find(selected_.begin(), selected_.end(), indexPath) != selected_.end();
}

void UITableView::syncCellState(const NSIndexPath& indexPath) {
  auto cell = cellForRowAtIndexPath(indexPath);
  if (!cell) return;
  bool selected = isSelected(indexPath);
  if (cell->isSelected() != selected) cell->setSelected(selected, false);
  bool highlighted = touchedRow_ == indexPath;
  if (cell->isHighlighted() != highlighted) cell->setHighlighted(highlighted, false);
}

void UITableView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (touches.empty() || !allowsSelection_) return;
  touchedRow_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
  if (touchedRow_) syncCellState(*touchedRow_);
}

void UITableView::unhighlightTouchedRow() {
  auto touched = touchedRow_;
  touchedRow_.reset();
  if (touched) syncCellState(*touched);
}

void UITableView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  auto touched = touchedRow_;
  unhighlightTouchedRow();
  if (!touched || touches.empty() ||
      indexPathForRowAtPoint(touches.front()->locationInView(this)) != touched) {
    return;
  }
  auto keep = shared_from_this();
  auto delegate = delegate_.lock();
  if (allowsMultipleNow() && isSelected(*touched)) {
    deselectRowAtIndexPath(*touched, false);
    if (delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *touched);
    return;
  }
  auto before = selected_;
  selectRowAtIndexPath(*touched, false, UITableViewScrollPosition::None);
  if (!delegate) return;
  for (const auto& path : before) {
    if (!isSelected(path)) delegate->tableViewDidDeselectRowAtIndexPath(*this, path);
  }
  delegate->tableViewDidSelectRowAtIndexPath(*this, *touched);
}

void UITableView::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  unhighlightTouchedRow();
}

void UITableView::setEditing(bool editing, bool) {
  if (editing_ == editing) return;
  editing_ = editing;
  // Leaving or entering editing ends the selection made in the other mode, as on the platform.
  auto cleared = std::move(selected_);
  selected_.clear();
  for (const auto& path : cleared) syncCellState(path);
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
  if (!allowsMultipleNow()) {
    auto others = std::move(selected_);
    selected_.clear();
    for (const auto& path : others) syncCellState(path);
  }
  if (!isSelected(indexPath)) selected_.push_back(indexPath);
  syncCellState(indexPath);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) {
  selected_.erase(std::remove(selected_.begin(), selected_.end(), indexPath), selected_.end());
  syncCellState(indexPath);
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
