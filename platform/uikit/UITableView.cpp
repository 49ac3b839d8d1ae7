/*
 * Shows a data source's rows through reusable cells, placing them by heights that start as
 * estimates and give way to measurements. Rows of all sections share one flat numbering, which
 * indexes the heights, the tops and the cells in hand; index paths are converted on the way in and
 * out. A layout loads the row counts if needed, then measures, places and recycles cells, while
 * reloadData and the height setters leave the recount to a later load. Touches and selection calls
 * change the table's own record first and then copy it onto the row's cell, if there is one.
 */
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

void UITableView::setRowHeight(double height) {
  // Any negative height means automatic. Clearing rowsLoaded_ makes the next load read the row
  // counts again and drop every measured height.
  rowHeight_ = height >= 0 ? height : UITableViewAutomaticDimension;
  rowsLoaded_ = false;
  setNeedsLayout();
}

void UITableView::setEstimatedRowHeight(double height) {
  estimatedRowHeight_ = height >= 0 ? height : UITableViewAutomaticDimension;
  rowsLoaded_ = false;
  setNeedsLayout();
}

bool UITableView::estimatesHeights() const { return estimatedRowHeight_ != 0; }

double UITableView::unmeasuredHeight() const {
  if (rowHeight_ >= 0) return rowHeight_;
  return estimatedRowHeight_ > 0 ? estimatedRowHeight_ : UITableViewCell::kDefaultHeight;
}

void UITableView::enqueue(const std::shared_ptr<UITableViewCell>& cell) {
  if (cell->superview().get() == this) cell->removeFromSuperview();
  const auto& identifier = cell->reuseIdentifier();
  if (!identifier) return;
  auto& queue = reuseQueues_[*identifier];
  if (queue.size() < kMaximumQueuedCells) queue.push_back(cell);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  auto found = reuseQueues_.find(identifier);
  if (found == reuseQueues_.end() || found->second.empty()) return nullptr;
  auto cell = found->second.back();
  found->second.pop_back();
  // Cells are prepared when handed out, so one waiting in a queue still has its old content.
  cell->prepareForReuse();
  return cell;
}

void UITableView::reloadData() {
  auto shown = std::move(cells_);
  cells_.clear();
  for (const auto& [flat, cell] : shown) enqueue(cell);
  rowsLoaded_ = false;
  // Each selected path is checked against the data source right away, so the source must already
  // hold its new data when this is called. Selection follows the index path, whatever content that
  // row now has.
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                 [this](const NSIndexPath& path) { return !exists(path); }),
                  selected_.end());
  setNeedsLayout();
}

void UITableView::loadRowsIfNeeded() {
  const double width = bounds().size.width;
  if (rowsLoaded_ && width == loadedWidth_) return;
  if (!rowsLoaded_) {
    // Sections of 2, 0 and 3 rows give 0, 2, 2, 5: one entry more than there are sections, with
    // the total last. A change of width alone keeps these counts and resets just the heights.
    sectionStarts_.assign(1, 0);
    for (long section = 0; section < numberOfSections(); ++section)
      sectionStarts_.push_back(sectionStarts_.back() + numberOfRowsInSection(section));
  }
  // New rows, or a new width that the measured heights no longer fit: back to the estimates.
  const auto count = static_cast<std::size_t>(sectionStarts_.back());
  heights_.assign(count, unmeasuredHeight());
  // With a fixed row height every row counts as measured from the start, so measureRow never
  // builds a cell for it.
  measured_.assign(count, rowHeight_ >= 0);
  staleTopsFrom_ = 0;
  // Set before any measuring: a data source building a cell may call back into the table, for
  // example for a row's rectangle, and would otherwise start this load again.
  rowsLoaded_ = true;
  loadedWidth_ = width;
  if (!estimatesHeights()) {
    for (long flat = 0; flat < static_cast<long>(count); ++flat) measureRow(flat);
  }
  recomputeTops();
}

// Heights of 44, 60 and 44 give tops of 0, 44, 104 and 148. If row 1 was the first to change, the
// tops of rows 0 and 1 stand and the sums resume from there.
void UITableView::recomputeTops() {
  if (staleTopsFrom_ == kTopsCurrent) return;
  tops_.resize(heights_.size() + 1);
  tops_[0] = 0;
  // The rows above the first one measured since keep their places.
  for (std::size_t i = std::min(staleTopsFrom_, heights_.size()); i < heights_.size(); ++i)
    tops_[i + 1] = tops_[i] + heights_[i];
  setContentSize({loadedWidth_, tops_.back()});
  staleTopsFrom_ = kTopsCurrent;
}

// Gives -1 for a path outside the loaded rows, also before the first load, when sectionStarts_ is
// empty. With starts 0, 2, 2, 5, section 2 row 1 is flat row 3, while section 1 row 0 fails
// because 2 is not below 2.
long UITableView::flatIndex(const NSIndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.row < 0 ||
      indexPath.section + 1 >= static_cast<long>(sectionStarts_.size()))
    return -1;
  const auto section = static_cast<std::size_t>(indexPath.section);
  long flat = sectionStarts_[section] + indexPath.row;
  return flat < sectionStarts_[section + 1] ? flat : -1;
}

// The row must exist. With starts 0, 2, 2, 5, flat row 2 is section 2 row 0: the search passes
// over the empty section 1 and leaves out the closing total.
NSIndexPath UITableView::indexPathAt(long flat) const {
  // The last section starting at or before the row (empty sections start where the next does).
  auto after = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end() - 1, flat);
  long section = static_cast<long>(after - sectionStarts_.begin()) - 1;
  return {section, flat - sectionStarts_[static_cast<std::size_t>(section)]};
}

// The binary search relies on tops that never decrease, which holds because no height is negative.
// With tops 0, 44, 104, 148, a y of 44 gives row 1, since row 0 ends exactly there, and a y of 148
// gives 3, the row count.
long UITableView::firstRowEndingBelow(double y) {
  recomputeTops();
  // tops_[i + 1] is row i's bottom.
  auto bottom = std::upper_bound(tops_.begin() + 1, tops_.end(), y);
  return static_cast<long>(bottom - tops_.begin()) - 1;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRow(long flat) {
  if (auto found = cells_.find(flat); found != cells_.end()) return found->second;
  auto source = dataSource();
  const NSIndexPath path = indexPathAt(flat);
  std::shared_ptr<UITableViewCell> cell =
      source ? source->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
  if (!cell) cell = UITableViewCell::make();  // a data source that gave none
  // A data source that keeps its own cells may hand out one that waits in a queue or shows
  // another row: it leaves both.
  if (const auto& identifier = cell->reuseIdentifier()) {
    if (auto queue = reuseQueues_.find(*identifier); queue != reuseQueues_.end())
      std::erase(queue->second, cell);
  }
  // One cell must not stand for two rows, or the later placement would move it from one to the
  // other.
  std::erase_if(cells_, [&cell](const auto& shown) { return shown.second == cell; });
  // Stored before syncCellState, which looks the cell up in this map.
  cells_[flat] = cell;
  CGRect frame = cell->frame();
  // The cell takes the table's width before it is measured; its origin is left for
  // showVisibleCells to set.
  cell->setFrame({frame.origin, {loadedWidth_, frame.size.height}});
  syncCellState(path);
  return cell;
}

CGRect UITableView::rowFrame(long flat) const {
  const auto index = static_cast<std::size_t>(flat);
  return {0, tops_[index], loadedWidth_, heights_[index]};
}

// Leaves the tops out of date and only notes where they become wrong, so a run of rows can be
// measured with one recomputeTops at the end. The caller must make that call before using
// rowFrame.
void UITableView::measureRow(long flat) {
  const auto index = static_cast<std::size_t>(flat);
  if (measured_[index]) return;
  auto cell = cellForRow(flat);
  double height = cell->systemLayoutSizeFittingSize({loadedWidth_, 0}, UILayoutPriorityRequired,
                                                    UILayoutPriorityFittingSizeLevel)
                      .height;
  heights_[index] = std::max(0.0, height);
  measured_[index] = true;
  staleTopsFrom_ = std::min(staleTopsFrom_, index);
}

void UITableView::showVisibleCells() {
  const CGRect visible = bounds();
  const double top = CGRectGetMinY(visible), bottom = CGRectGetMaxY(visible);
  const long count = static_cast<long>(heights_.size());
  const long first = firstRowEndingBelow(top);
  // Rows that are out of view by the present heights give up their cells first, so that the
  // data source can dequeue them for the rows coming into view.
  long last = first;
  while (last < count && tops_[static_cast<std::size_t>(last)] < bottom) ++last;
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it->first < first || it->first >= last) {
      enqueue(it->second);
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  // Measuring the rows from the first in view on moves the ones below it; rows above keep their
  // places.
  double y = tops_[static_cast<std::size_t>(std::min(first, count))];
  // The end of the range moves with the measurements. For a view from 0 to 100, estimates of 44
  // promise three rows, but if the first two measure 60 each, y reaches 120 and the third is never
  // built.
  long end = first;
  for (; end < count && y < bottom; ++end) {
    measureRow(end);
    y += heights_[static_cast<std::size_t>(end)];
  }
  // Needed before rowFrame is used below, as the measuring has moved the rows after the first.
  recomputeTops();
  auto shows = [&](const CGRect& frame) {
    return CGRectGetMaxY(frame) > top && frame.origin.y < bottom && frame.size.height > 0;
  };
  // A second pass, because measured heights may push out cells that the estimates kept. The first
  // row can go too: with the view starting at 30, a row estimated at 44 but measured at 20 no
  // longer reaches it.
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it->first >= end || !shows(rowFrame(it->first))) {
      enqueue(it->second);
      it = cells_.erase(it);
      continue;
    }
    ++it;
  }
  for (long flat = first; flat < end; ++flat) {
    const CGRect frame = rowFrame(flat);
    if (!shows(frame)) continue;
    auto cell = cellForRow(flat);
    if (cell->frame() != frame) cell->setFrame(frame);
    if (cell->superview().get() != this) addSubview(cell);
  }
}

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  loadRowsIfNeeded();
  showVisibleCells();
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
  // An unknown path becomes -1, which is never a key here, so it finds nothing. This loads no rows
  // and builds no cell.
  auto found = cells_.find(flatIndex(indexPath));
  return found == cells_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [flat, cell] : cells_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
  std::vector<NSIndexPath> paths;
  for (const auto& [flat, cell] : cells_) paths.push_back(indexPathAt(flat));
  return paths;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) {
  loadRowsIfNeeded();
  long flat = flatIndex(indexPath);
  if (flat < 0) return CGRectZero;
  // Rows may have been measured since the tops were last summed. The rectangle can still change
  // later, once estimated rows above are measured.
  recomputeTops();
  return rowFrame(flat);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
  loadRowsIfNeeded();
  // The left edge belongs to the table and the right edge does not. A point on the border of two
  // rows falls in the lower one, and a row of zero height is never hit.
  if (point.x < 0 || point.x >= loadedWidth_ || point.y < 0) return std::nullopt;
  long flat = firstRowEndingBelow(point.y);
  if (flat >= static_cast<long>(heights_.size())) return std::nullopt;
  return indexPathAt(flat);
}

bool UITableView::isSelected(const NSIndexPath& indexPath) const {
  return std::find(selected_.begin(), selected_.end(), indexPath) != selected_.end();
}

// Copies the table's state to the cell, so callers must change selected_ or touchedRow_ first. A
// row without a cell is skipped and gets its state when cellForRow builds one.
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
  // Cleared before the sync, which would otherwise find the row still touched and leave it
  // highlighted.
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
  // Keeps the table alive through the delegate calls, which may drop the last other reference to
  // it.
  auto keep = shared_from_this();
  auto delegate = delegate_.lock();
  if (allowsMultipleNow() && isSelected(*touched)) {
    deselectRowAtIndexPath(*touched, false);
    if (delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *touched);
    return;
  }
  // Compared with the selection afterwards to find the rows that lost it. With row 1 selected and
  // row 3 tapped in single selection, the delegate hears that 1 was deselected, then that 3 was
  // selected. Tapping row 1 again reports just the selection.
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
  // The list must be empty before the cells are synced, as they read their state from it. The
  // delegate is not told.
  selected_.clear();
  for (const auto& path : cleared) syncCellState(path);
}

// Asks the data source for its present counts rather than using the loaded ones, so it also works
// before the first layout.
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
  // A row enters the list once at most, and selecting it again in multiple selection keeps its
  // place in the order.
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
  // In multiple selection this is the row selected earliest, not the topmost one.
  return selected_.front();
}

}  // namespace platform
