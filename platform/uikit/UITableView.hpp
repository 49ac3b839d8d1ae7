#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/NSIndexPath.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITableViewCell.hpp"

namespace platform {

class UITableView;

// Where a table scrolls a row it selects (raw values as the platform's).
enum class UITableViewScrollPosition : long { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class UITableViewStyle : long { Plain = 0, Grouped = 1, InsetGrouped = 2 };

// The rows a table shows. numberOfSectionsInTableView is optional on the platform; the default
// here is what a data source without it means (one section).
class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual long tableViewNumberOfRowsInSection(UITableView& tableView, long section) = 0;
  virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& tableView, const NSIndexPath& indexPath) = 0;
  virtual long numberOfSectionsInTableView(UITableView& /*tableView*/) { return 1; }
};

// The data source's optional tableView:canEditRowAtIndexPath:, an interface of its own: a data
// source "responds to" it when it also derives from this (a dynamic_cast finds it).
class UITableViewDataSourceCanEditRow {
 public:
  virtual ~UITableViewDataSourceCanEditRow() = default;
  virtual bool tableViewCanEditRowAtIndexPath(UITableView& tableView,
                                              const NSIndexPath& indexPath) = 0;
};

// What a table tells about the user's selection (both optional on the platform: the defaults do
// nothing). Held weakly.
class UITableViewDelegate {
 public:
  virtual ~UITableViewDelegate() = default;
  virtual void tableViewDidSelectRowAtIndexPath(UITableView& /*tableView*/,
                                                const NSIndexPath& /*indexPath*/) {}
  virtual void tableViewDidDeselectRowAtIndexPath(UITableView& /*tableView*/,
                                                  const NSIndexPath& /*indexPath*/) {}
};

// The platform's UITableViewAutomaticDimension: a row height (or estimate) the table works out
// itself.
inline constexpr double UITableViewAutomaticDimension = -1;

// A list of rows in sections, from a data source (held weakly).
//
// Sections and rows are asked of the data source each time (no data source: no sections).
// Selection: selectRowAtIndexPath selects a row that exists (others are ignored); unless the table
// allows multiple selection (allowsMultipleSelection, or allowsMultipleSelectionDuringEditing
// while editing) it first deselects the others. indexPathsForSelectedRows lists the selected
// rows in the order they were selected, absent when none is. Selecting in code informs no
// delegate, as on the platform.
//
// Rows: the table asks the data source for cells only for the rows that meet the visible part
// (the bounds at contentOffset), at each layout, and those cells are its subviews. A row is
// `rowHeight` high, or, when that is automatic (the default), as high as its cell's fitting size
// at the table's width (systemLayoutSizeFittingSize with the width required), measured when the
// row is first built; a row not built yet counts `estimatedRowHeight` (automatic: 44 points). So
// a table of any length builds about a screenful of cells at its first layout, and contentSize
// covers the measured rows and the estimates of the others. An estimate of 0 turns estimating off:
// every row's cell is built and measured at the first layout. Rows stack from the top, sections
// one after another. A cell whose row leaves the visible part goes to the reuse queue of its
// reuseIdentifier (a cell without one is let go), from which dequeueReusableCellWithIdentifier
// hands it out again after prepareForReuse. Each cell's selected and highlighted states follow
// the table's selection. A tap on a row highlights it while the finger is down and selects it
// when it lifts on the same row (in multiple selection a tap on a selected row deselects it),
// telling the delegate. Main thread only.
class UITableView : public UIScrollView {
 public:
  static std::shared_ptr<UITableView> make(const CGRect& frame = CGRectZero,
                                           UITableViewStyle style = UITableViewStyle::Plain);

  explicit UITableView(const CGRect& frame = CGRectZero,
                       UITableViewStyle style = UITableViewStyle::Plain)
      : UIScrollView(frame), style_(style) {}

  UITableViewStyle style() const { return style_; }
  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
  }
  std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITableViewDelegate>& delegate) { delegate_ = delegate; }

  // Forgets the cells and heights: the next layout asks the data source again (the cells shown go
  // to the reuse queues). The selection is kept for the rows that still exist.
  void reloadData();
  // The cell of a visible row, once the table has laid it out (null for any other row).
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
  // The cells shown and their rows, in row order.
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
  std::vector<NSIndexPath> indexPathsForVisibleRows() const;
  // A cell that left the visible part with `identifier`, prepared for reuse; null when none
  // waits.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Where a row lies in the table's content, by its measured height or its estimate (zero for a
  // row that does not exist).
  CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);

  // Every row's height; automatic (the default) takes each cell's fitting height.
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  // The height counted for a row not measured yet; automatic (the default) is 44 points, 0 builds
  // and measures every row up front.
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height);
  // The row under a point of the content, if any.
  std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  long numberOfSections();
  // 0 for a section that does not exist.
  long numberOfRowsInSection(long section);

  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool allows) {
    allowsMultipleDuringEditing_ = allows;
  }
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);

  void selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated,
                            UITableViewScrollPosition scrollPosition);
  void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);
  std::optional<std::vector<NSIndexPath>> indexPathsForSelectedRows() const;
  std::optional<NSIndexPath> indexPathForSelectedRow() const;

  void layoutSubviews() override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  void initialize() override;

 private:
  // Most cells kept waiting per reuse identifier (a data source that never dequeues would
  // otherwise grow the queue with every scroll).
  static constexpr std::size_t kMaximumQueuedCells = 64;

  bool exists(const NSIndexPath& indexPath);
  bool allowsMultipleNow() const;
  bool isSelected(const NSIndexPath& indexPath) const;
  // Learns the sections and rows when they are not known, and forgets the measured heights when
  // the width changed.
  void loadRowsIfNeeded();
  // The height of a row not measured: the fixed row height or the estimate.
  double unmeasuredHeight() const;
  bool estimatesHeights() const;
  // Flat row numbers (all sections' rows one after another) and index paths.
  long flatIndex(const NSIndexPath& indexPath) const;
  NSIndexPath indexPathAt(long flat) const;
  // The first row whose bottom lies below `y` (the row count when none does).
  long firstRowEndingBelow(double y);
  void recomputeTops();
  // Where a row lies in the content by the present tops and heights (kept current by the caller).
  CGRect rowFrame(long flat) const;
  // The cell of a row: the one shown, or a new one from the data source.
  std::shared_ptr<UITableViewCell> cellForRow(long flat);
  // Measures a row that has not been, building its cell.
  void measureRow(long flat);
  // Builds and places the cells of the rows in view; rows that left it give theirs up.
  void showVisibleCells();
  void enqueue(const std::shared_ptr<UITableViewCell>& cell);
  void syncCellState(const NSIndexPath& indexPath);
  void unhighlightTouchedRow();

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> delegate_;
  double rowHeight_ = UITableViewAutomaticDimension;
  double estimatedRowHeight_ = UITableViewAutomaticDimension;
  // Per section, the flat number of its first row, and the row count at the end.
  std::vector<long> sectionStarts_;
  std::vector<double> heights_;
  std::vector<bool> measured_;
  // tops_[i] is where row i begins; tops_.back() is the content height.
  std::vector<double> tops_;
  // The first row whose top is out of date (kTopsCurrent: none).
  static constexpr std::size_t kTopsCurrent = static_cast<std::size_t>(-1);
  std::size_t staleTopsFrom_ = 0;
  bool rowsLoaded_ = false;
  double loadedWidth_ = 0;
  // The cells of the rows in view, by flat row number.
  std::map<long, std::shared_ptr<UITableViewCell>> cells_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reuseQueues_;
  std::optional<NSIndexPath> touchedRow_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsMultipleDuringEditing_ = false;
  bool editing_ = false;
  std::vector<NSIndexPath> selected_;
};

}  // namespace platform
