#pragma once

#include <map>
#include <memory>
#include <optional>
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

// A list of rows in sections, from a data source (held weakly).
//
// Sections and rows are asked of the data source each time (no data source: no sections).
// Selection: selectRowAtIndexPath selects a row that exists (others are ignored); unless the table
// allows multiple selection (allowsMultipleSelection, or allowsMultipleSelectionDuringEditing
// while editing) it first deselects the others. indexPathsForSelectedRows lists the selected
// rows in the order they were selected, absent when none is. Selecting in code informs no
// delegate, as on the platform.
//
// Rows: at its first layout after reloadData (or after the data source is set) the table asks the
// data source for every row's cell and keeps them; a row is as high as its cell's fitting size at
// the table's width (systemLayoutSizeFittingSize with the width required). The rows stack from
// the top, sections one after another; contentSize covers them all, and the cells that meet the
// visible part (the bounds at contentOffset) are the table's subviews. Each cell's selected and
// highlighted states follow the table's selection. A tap on a row highlights it while the finger
// is down and selects it when it lifts on the same row (in multiple selection a tap on a selected
// row deselects it), telling the delegate. Main thread only.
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

  // Forgets the cells and heights: the next layout asks the data source again. The selection is
  // kept for the rows that still exist.
  void reloadData();
  // The cell of a row, once the table has laid it out (null for a row that does not exist).
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
  // Where a row lies in the table's content (zero for a row that does not exist).
  CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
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
  // One laid-out row: its cell and its place in the content.
  struct Row {
    std::shared_ptr<UITableViewCell> cell;
    CGRect frame;
  };

  bool exists(const NSIndexPath& indexPath);
  bool allowsMultipleNow() const;
  bool isSelected(const NSIndexPath& indexPath) const;
  // Asks the data source for the rows when they are not known (or the width changed).
  void loadRowsIfNeeded();
  void showVisibleCells();
  void syncCellState(const NSIndexPath& indexPath);
  void unhighlightTouchedRow();

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> delegate_;
  std::map<NSIndexPath, Row> rows_;
  bool rowsLoaded_ = false;
  double loadedWidth_ = 0;
  std::optional<NSIndexPath> touchedRow_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsMultipleDuringEditing_ = false;
  bool editing_ = false;
  std::vector<NSIndexPath> selected_;
};

}  // namespace platform
