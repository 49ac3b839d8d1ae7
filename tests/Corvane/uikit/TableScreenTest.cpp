/*
 * Checks row layout, selection and highlighting of a table by touching a window and reading back
 * both the table's state and the drawn pixels. Rows serves as data source and delegate: it builds
 * the cells, gives each the same selection colour and logs the select and deselect calls it
 * receives. The fixture puts the table in a 390 x 844 window and lays it out before a test body
 * starts, so taps find their rows. drawnSelected ties the two sides together by looking up a row's
 * place on screen and comparing one pixel with the selection colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Corvane/controls/BaseTableViewCell.hpp"
#include "Corvane/uikit/UITableViewCellExtensions.hpp"
#include "Corvane/uikit/UITableViewExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using platform::CGRect;
using platform::NSIndexPath;
using platform::UIColor;
using platform::UITableView;

// On a scale of 255 this is 204, 229.5 and 255. drawnSelected compares with 204, 230 and 255, so
// the two must be changed together.
const UIColor kSelection = UIColor::colorWithRed(0.8, 0.9, 1, 1);

// Two sections: three of the library's cells (60 points at least) and twenty plain ones (44).
struct Rows : platform::UITableViewDataSource,
              platform::UITableViewDataSourceCanEditRow,
              platform::UITableViewDelegate {
  long numberOfSectionsInTableView(UITableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(UITableView&, long section) override {
    return section == 0 ? 3 : 20;
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView&, const NSIndexPath& path) override {
    // Both branches of the conditional need one common type, hence the conversion of the library's
    // cell to a pointer to the base class.
    std::shared_ptr<platform::UITableViewCell> cell =
        path.section == 0 ? std::shared_ptr<platform::UITableViewCell>(BaseTableViewCell::make(
                                platform::UITableViewCellStyle::Default, "base"))
                          : platform::UITableViewCell::makeWithStyle(
                                platform::UITableViewCellStyle::Default, "plain");
    cell->textLabel()->setText("Row " + std::to_string(path.section) + "." +
                               std::to_string(path.row));
    setSelectedBackgroundColor(*cell, kSelection);
    return cell;
  }
  bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath&) override { return true; }
  void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    told.push_back("select " + std::to_string(path.section) + "." + std::to_string(path.row));
  }
  void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    told.push_back("deselect " + std::to_string(path.section) + "." + std::to_string(path.row));
  }
  // Calls are logged in the order they arrive, as "select 0.1" for section 0, row 1. The log is
  // not cleared within a test.
  std::vector<std::string> told;
};

class TableScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UIScreen::mainScreen()->setScale(3);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  // GoogleTest runs this even after a failed assertion in the test body, so the changed scale does
  // not carry over to other tests.
  void TearDown() override { platform::UIScreen::mainScreen()->setScale(savedScale); }

  // Whether the row's background, at its right end, is drawn in the selection colour.
  bool drawnSelected(const platform::UIImage& picture, const NSIndexPath& path) {
    // Converting to nullptr gives window coordinates, which match a picture of the window. With
    // the table scrolled by 300, row 1.3 at 312 lands at 12, and its middle is sampled at 34.
    CGRect row = table->convertRectToView(table->rectForRowAtIndexPath(path), nullptr);
    auto pixel = picture.pixelAtPoint(380, CGRectGetMidY(row));
    return pixel && pixel->red == 204 && pixel->green == 230 && pixel->blue == 255;
  }

  // Members are initialised before SetUp runs, so this holds the scale from before it is set to 3.
  double savedScale = platform::UIScreen::mainScreen()->scale();
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<platform::UIWindow> window = platform::UIWindow::make(CGRect{0, 0, 390, 844});
  std::shared_ptr<UITableView> table = UITableView::make({0, 0, 390, 844});
};

TEST_F(TableScreenTest, RowsTakeTheirCellsHeightsAndATapSelectsTheRowUnderIt) {
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (CGRect{0, 0, 390, 60}));  // the minimum
  // Three rows of 60 points come first, so the second section starts at 180 with no header
  // between.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (CGRect{0, 180, 390, 44}));
  EXPECT_EQ(table->contentSize().height, 180 + 20 * 44);
  // Only the rows in view are shown: 180 + 15 x 44 = 840, so the sixteenth plain row just peeks.
  EXPECT_EQ(table->subviews().size(), 3u + 16u);

  window->tapAtPoint({200, 90});  // the second row
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<NSIndexPath>{{0, 1}}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
  // The highlight lasts only while the finger is down; after the tap just the selection remains.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
  auto picture = toImage(*window, true);
  EXPECT_TRUE(drawnSelected(*picture, {0, 1}));
  EXPECT_FALSE(drawnSelected(*picture, {0, 0}));
  EXPECT_SNAPSHOT(picture, "table_one_row_selected");

  window->tapAtPoint({200, 200});  // the first plain row: the other row is deselected
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<NSIndexPath>{{1, 0}}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
  // On a change of selection the delegate hears of the old row's deselection before the new row's
  // selection.
  EXPECT_EQ(rows->told, (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 1.0"}));

  // While the finger is down the row is highlighted (and drawn so); lifted over another row, it
  // selects nothing.
  auto touch = window->touchDownAtPoint({200, 150});
  // 150 lies between 120 and 180, the span of row 0.2. The finger is lifted at 30, which is in row
  // 0.0.
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_TRUE(drawnSelected(*toImage(*window, true), {0, 2}));
  window->touchUpAtPoint(touch, {200, 30});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<NSIndexPath>{{1, 0}}));

  // Scrolled by 300 points, a tap near the top of the screen reaches the row at 330: 1.3.
  table->setContentOffset({0, 300});
  // The layout pass brings the shown cells into line with the new offset before the tap. Row 1.3
  // spans 312 to 356, so content point 330 is inside it.
  window->layoutIfNeeded();
  window->tapAtPoint({200, 30});
  EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{1, 3}));
  EXPECT_TRUE(drawnSelected(*toImage(*window, true), {1, 3}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // scrolled out of view: let go
}

TEST_F(TableScreenTest, SelectingAndDeselectingAllRowsShowsOnEveryRow) {
  table->setAllowsMultipleSelection(true);
  selectAllRows(*table, false);
  // 3 + 20 rows: those out of view count as selected too, though they have no cell on show.
  EXPECT_EQ(table->indexPathsForSelectedRows()->size(), 23u);
  auto picture = toImage(*window, true);
  // Row 1.14 spans 796 to 840 and is the last one wholly inside the 844-point window.
  for (const NSIndexPath path : {NSIndexPath{0, 0}, NSIndexPath{0, 2}, NSIndexPath{1, 14}}) {
    EXPECT_TRUE(drawnSelected(*picture, path));
  }
  EXPECT_SNAPSHOT(picture, "table_all_rows_selected");
  // A tap on a selected row of a multiple-selection table deselects it.
  window->tapAtPoint({200, 30});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
  deselectAllRows(*table, false);
  // With nothing selected the result is nullopt, not an empty list.
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
  picture = toImage(*window, true);
  EXPECT_FALSE(drawnSelected(*picture, {0, 2}));
  EXPECT_FALSE(drawnSelected(*picture, {1, 14}));
}

}  // namespace
}  // namespace corvane
