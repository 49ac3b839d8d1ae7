#include <gtest/gtest.h>

#include <string>

#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/platform/uikit/ScreenPicture.hpp"

namespace platform {
namespace {

// A cell 80 points high, whatever its estimate.
class TallCell : public UITableViewCell {
 public:
  using UITableViewCell::UITableViewCell;
  CGSize systemLayoutSizeFittingSize(CGSize target, UILayoutPriority, UILayoutPriority) override {
    return {target.width, 80};
  }
  using UITableViewCell::systemLayoutSizeFittingSize;
};

// Two sections, 3 rows and `rest` rows, of reusable 80-point cells that it counts.
struct ManyRows : UITableViewDataSource {
  explicit ManyRows(long rest) : rest(rest) {}
  long numberOfSectionsInTableView(UITableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(UITableView&, long section) override {
    return section == 0 ? 3 : rest;
  }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& table, const NSIndexPath& path) override {
    ++asked;
    auto cell = table.dequeueReusableCellWithIdentifier("tall");
    if (!cell) {
      ++made;
      cell = UIView::create<TallCell>(CGRectZero, UITableViewCellStyle::Default, "tall");
    }
    cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
    return cell;
  }
  long rest;
  int asked = 0;
  int made = 0;
};

class TableViewTest : public ::testing::Test {
 protected:
  void show(long rest) {
    rows = std::make_shared<ManyRows>(rest);
    table->setDataSource(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  std::string textOf(const NSIndexPath& path) {
    auto cell = table->cellForRowAtIndexPath(path);
    return cell ? cell->textLabel()->text().value_or("") : "(none)";
  }

  testing::PhoneScreen phone;
  std::shared_ptr<ManyRows> rows;
  std::shared_ptr<UIWindow> window = UIWindow::make(testing::kPhoneScreen);
  std::shared_ptr<UITableView> table = UITableView::make(testing::kPhoneScreen);
};

TEST_F(TableViewTest, ALongTableBuildsOnlyTheRowsInViewAndReusesTheirCells) {
  show(99'997);
  // 844 / 80: eleven rows meet the screen, measured; the others count the 44-point estimate.
  EXPECT_EQ(rows->asked, 11);
  EXPECT_EQ(table->visibleCells().size(), 11u);
  EXPECT_EQ(table->subviews().size(), 11u);
  EXPECT_EQ(table->contentSize().height, 11 * 80 + (100'000 - 11) * 44.0);
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (CGRect{0, 240, 390, 80}));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 7}), (CGRect{0, 800, 390, 80}));  // the last built
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 8}), (CGRect{0, 880, 390, 44}));  // an estimate
  EXPECT_EQ(textOf({1, 0}), "1.0");
  EXPECT_EQ(textOf({1, 8}), "(none)");

  // Scrolled down 2000 points: the rows now in view take over the cells that left.
  table->setContentOffset({0, 2000});
  window->layoutIfNeeded();
  EXPECT_EQ(rows->made, 11);
  EXPECT_EQ(textOf({0, 0}), "(none)");
  // Below the eleven measured rows (880 points) rows start at 44-point steps: 2000 falls in
  // the row at 880 + 25 x 44 = 1980, row 1.33.
  auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.front(), (NSIndexPath{1, 33}));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 33}), (CGRect{0, 1980, 390, 80}));
  EXPECT_EQ(textOf(visible.back()),
            std::to_string(visible.back().section) + "." + std::to_string(visible.back().row));
  // A tap goes to the row drawn under the finger, at its measured place.
  window->tapAtPoint({200, 1980 + 80 + 40 - 2000});
  EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{1, 34}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({1, 34})->isSelected());

  // Back at the top, a reused cell shows the selection of its new row only.
  table->setContentOffset({0, 0});
  window->layoutIfNeeded();
  EXPECT_EQ(rows->made, 11);
  for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
  EXPECT_EQ(textOf({0, 0}), "0.0");
}

TEST_F(TableViewTest, AFixedRowHeightOrNoEstimateDecidesWhatTheFirstLayoutBuilds) {
  struct Case {
    double rowHeight, estimate;
    int asked;
    double contentHeight;
  };
  for (const auto& c : {Case{30, UITableViewAutomaticDimension, 29, 53 * 30.0},
                        Case{UITableViewAutomaticDimension, 0, 53, 53 * 80.0},
                        Case{UITableViewAutomaticDimension, 100, 11, 11 * 80 + 42 * 100.0}}) {
    SCOPED_TRACE(c.asked);
    table = UITableView::make(testing::kPhoneScreen);
    table->setRowHeight(c.rowHeight);
    table->setEstimatedRowHeight(c.estimate);
    show(50);
    EXPECT_EQ(rows->asked, c.asked);
    EXPECT_EQ(table->contentSize().height, c.contentHeight);
    // Either way only the rows in view keep cells.
    EXPECT_EQ(table->subviews().size(), static_cast<std::size_t>(c.rowHeight == 30 ? 29 : 11));
    table->removeFromSuperview();
  }
}

TEST_F(TableViewTest, CellsADataSourceKeepsAreNeverQueuedWhileTheyShow) {
  // A data source that makes each row's cell once and hands the same one out again.
  struct Keeping : UITableViewDataSource {
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 30; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
        UITableView&, const NSIndexPath& path) override {
      auto& cell = cells[static_cast<std::size_t>(path.row)];
      if (!cell) cell = UITableViewCell::makeWithStyle(UITableViewCellStyle::Default, "kept");
      return cell;
    }
    std::shared_ptr<UITableViewCell> cells[30];
  };
  auto keeping = std::make_shared<Keeping>();
  table->setDataSource(keeping);
  window->addSubview(table);
  window->layoutIfNeeded();
  table->reloadData();  // the cells shown go to the queue, and come back for their rows
  window->layoutIfNeeded();
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("kept"), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), keeping->cells[3]);
  EXPECT_EQ(table->visibleCells().size(), 20u);  // 844 / 44
}

}  // namespace
}  // namespace platform
