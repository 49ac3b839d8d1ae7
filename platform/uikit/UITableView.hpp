#pragma once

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

// A list of rows in sections, from a data source (held weakly).
//
// Sections and rows are asked of the data source each time (no data source: no sections).
// Selection: selectRowAtIndexPath selects a row that exists (others are ignored); unless the table
// allows multiple selection (allowsMultipleSelection, or allowsMultipleSelectionDuringEditing
// while editing) it first deselects the others. indexPathsForSelectedRows lists the selected
// rows in the order they were selected, absent when none is. Selecting in code informs no
// delegate, as on the platform. Cells are not laid out or drawn by this stand-in. Main thread only.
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
  }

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

 private:
  bool exists(const NSIndexPath& indexPath);
  bool allowsMultipleNow() const;

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  bool allowsMultipleSelection_ = false;
  bool allowsMultipleDuringEditing_ = false;
  bool editing_ = false;
  std::vector<NSIndexPath> selected_;
};

}  // namespace platform
