/*
 * Tests small UIKit helpers for paging, table selection, cell selection colour, font traits and
 * template images. Paging is observed from both sides: Pages counts the questions put to the data
 * source, and RecordingPager logs each page change before passing it on. The table tests use two
 * data sources that differ in whether they can answer if a row is editable. The remaining tests
 * call a helper and read the resulting object back.
 */
#include <gtest/gtest.h>

#include "Corvane/uikit/UIFontExtensions.hpp"
#include "Corvane/uikit/UIImageExtensions.hpp"
#include "Corvane/uikit/UIPageViewControllerExtensions.hpp"
#include "Corvane/uikit/UITableViewCellExtensions.hpp"
#include "Corvane/uikit/UITableViewExtensions.hpp"

namespace corvane {
namespace {

using namespace platform;

// Pages 0...count-1; records how often it is asked.
class Pages : public UIPageViewControllerDataSource {
 public:
  // Each page is a separate controller, so a page can be recognised by its pointer alone.
  explicit Pages(int count) {
    for (int i = 0; i < count; ++i) pages.push_back(UIViewController::make());
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    ++asked;
    long i = indexOf(page);
    // One test covers two cases: the first page (0) and a page that is not held (-1) both have no
    // predecessor.
    return i > 0 ? pages[i - 1] : nullptr;
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    ++asked;
    long i = indexOf(page);
    // i >= 0 needs its own check: for a page that is not held, -1 + 1 = 0 would otherwise name the
    // first page as its successor.
    return i >= 0 && i + 1 < static_cast<long>(pages.size()) ? pages[i + 1] : nullptr;
  }
  // Compares pointers and returns -1 for a page that is not held, which is why the result is
  // signed.
  long indexOf(const std::shared_ptr<UIViewController>& page) const {
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == page) return static_cast<long>(i);
    return -1;
  }
  std::vector<std::shared_ptr<UIViewController>> pages;
  // Counts questions in both directions, including those answered with nullptr.
  int asked = 0;
};

// Records every page change it is asked for.
class RecordingPager : public UIPageViewController {
 public:
  struct Change {
    UIPageViewControllerNavigationDirection direction;
    bool animated;
    bool hasCompletion;
  };
  // Records the request and then lets the base class carry it out, so the pager still shows the
  // new page. The completion is tested for presence before it is moved from in the call below.
  void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& pages,
                          UIPageViewControllerNavigationDirection direction, bool animated,
                          Completion completion) override {
    changes.push_back({direction, animated, static_cast<bool>(completion)});
    UIPageViewController::setViewControllers(pages, direction, animated, std::move(completion));
  }
  std::vector<Change> changes;
};

TEST(PageStepTest, StepsToTheNeighboursTheDataSourceNames) {
  auto pages = std::make_shared<Pages>(3);
  auto pager = UIViewController::create<RecordingPager>();
  pager->setDataSource(pages);
  pager->setViewControllers({pages->pages[0]}, UIPageViewControllerNavigationDirection::Forward,
                            false, nullptr);
  // Showing the first page went through the same override, so that entry is dropped and only the
  // steps are counted.
  pager->changes.clear();

  goToNextPage(*pager, false);
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[1]);
  EXPECT_EQ(pages->asked, 1);
  // This step goes from page 1 to page 2. The one after it still asks the data source, so `asked`
  // reaches 3, but it adds no change: the log holds two entries until the step back makes the
  // third.
  goToNextPage(*pager, false);
  goToNextPage(*pager, true);  // on the last page: the data source answers none
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[2]);
  EXPECT_EQ(pages->asked, 3);
  goToPreviousPage(*pager, true);
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[1]);

  ASSERT_EQ(pager->changes.size(), 3u);
  EXPECT_EQ(pager->changes[0].direction, UIPageViewControllerNavigationDirection::Forward);
  EXPECT_EQ(pager->changes[2].direction, UIPageViewControllerNavigationDirection::Reverse);
  EXPECT_EQ(static_cast<long>(pager->changes[2].direction), 1);
  EXPECT_TRUE(pager->changes[2].animated);
  EXPECT_FALSE(pager->changes[2].hasCompletion);
  EXPECT_EQ(pages->pages[1]->parentViewController(), pager);
}

TEST(PageStepTest, NoPageOrNoDataSourceChangesNothing) {
  auto pages = std::make_shared<Pages>(2);
  auto pager = UIViewController::create<RecordingPager>();
  pager->setDataSource(pages);
  // With no current page there is nothing to ask about, so the data source is not called at all.
  goToNextPage(*pager, false);  // no page shown yet
  EXPECT_EQ(pages->asked, 0);
  pager->setViewControllers({pages->pages[0]}, UIPageViewControllerNavigationDirection::Forward,
                            false, nullptr);
  // An empty weak pointer takes the data source away while a page remains shown.
  pager->setDataSource(std::weak_ptr<UIPageViewControllerDataSource>());
  goToNextPage(*pager, false);
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[0]);
  // The single change is the setup call above; the step added none.
  EXPECT_EQ(pager->changes.size(), 1u);
}

// Two sections of 3 and 2 rows; `editable` says which rows may be edited.
class Rows : public UITableViewDataSource {
 public:
  long numberOfSectionsInTableView(UITableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(UITableView&, long section) override {
    return section == 0 ? 3 : 2;
  }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&,
                                                                  const NSIndexPath&) override {
    return UITableViewCell::make();
  }
};
// Whether a row may be edited is asked through a separate interface. Rows lacks it and this class
// adds it, which is the whole difference between the two table selection tests.
class EditableRows : public Rows, public UITableViewDataSourceCanEditRow {
 public:
  bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    // Refuses only row 1 of section 0, and only while the flag is set.
    return !(path.section == 0 && path.row == 1 && refuseRow1);
  }
  bool refuseRow1 = false;
};

// Turns the absent list into an empty one for easy comparison. Tests that must see that nothing is
// selected ask the table directly for nullopt instead.
std::vector<NSIndexPath> selectedRows(const UITableView& table) {
  return table.indexPathsForSelectedRows().value_or(std::vector<NSIndexPath>{});
}

TEST(TableSelectionTest, SelectsEveryEditableRowAndDeselectsThemAll) {
  auto rows = std::make_shared<EditableRows>();
  auto table = UITableView::make();
  // Without multiple selection the table would keep one selected row at most.
  table->setAllowsMultipleSelection(true);
  table->setDataSource(rows);
  table->selectRowAtIndexPath({1, 1}, false, UITableViewScrollPosition::None);
  selectAllRows(*table, false);
  // The list is in order of selection: {1, 1} was chosen by hand beforehand, then the others
  // follow section by section, and {1, 1} is not repeated.
  std::vector<NSIndexPath> all = {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}};
  EXPECT_EQ(selectedRows(*table), all);  // the one already selected stays, first

  deselectAllRows(*table, true);
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
  deselectAllRows(*table, true);  // nothing selected: nothing happens
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);

  // The table is empty again by now, so the rows come in plain order, with {0, 1} left out.
  rows->refuseRow1 = true;
  selectAllRows(*table, false);
  EXPECT_EQ(selectedRows(*table), (std::vector<NSIndexPath>{{0, 0}, {0, 2}, {1, 0}, {1, 1}}));
}

TEST(TableSelectionTest, ADataSourceWithoutTheEditQuestionSelectsNothing) {
  auto rows = std::make_shared<Rows>();
  auto table = UITableView::make();
  table->setAllowsMultipleSelection(true);
  table->setDataSource(rows);
  selectAllRows(*table, false);
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
  // A table with no data source at all must be accepted too, and has no sections to walk through.
  auto noSource = UITableView::make();
  selectAllRows(*noSource, false);
  EXPECT_EQ(noSource->numberOfSections(), 0);
}

TEST(CellSelectionColourTest, WritesAFreshViewAndReadsItsColour) {
  auto cell = UITableViewCell::make();
  EXPECT_EQ(selectedBackgroundColor(*cell), std::nullopt);
  setSelectedBackgroundColor(*cell, UIColor::redColor());
  auto first = cell->selectedBackgroundView();
  ASSERT_TRUE(first);
  EXPECT_EQ(selectedBackgroundColor(*cell), UIColor::redColor());
  // Passing nullopt does not remove the view: it installs another one without a colour. `first`
  // keeps the old view alive, so the new one cannot share its address.
  setSelectedBackgroundColor(*cell, std::nullopt);
  ASSERT_TRUE(cell->selectedBackgroundView());
  EXPECT_NE(cell->selectedBackgroundView(), first);
  EXPECT_EQ(selectedBackgroundColor(*cell), std::nullopt);
}

TEST(FontTraitsTest, AsksForExactlyTheOneTraitAndKeepsTheSize) {
  UIFont body = UIFont::systemFontOfSize(17);
  UIFont heavy = bold(body);
  EXPECT_EQ(heavy.fontDescriptor().symbolicTraits(), UIFontDescriptorTraitBold);
  EXPECT_EQ(heavy.pointSize(), 17);
  // The trait replaces the earlier one and is not added to it: a bold font made italic reports
  // italic alone, and the next check goes back the same way.
  UIFont slanted = italic(heavy);
  EXPECT_EQ(slanted.fontDescriptor().symbolicTraits(), UIFontDescriptorTraitItalic);
  EXPECT_EQ(bold(slanted).fontDescriptor().symbolicTraits(), UIFontDescriptorTraitBold);
  // Traits no font can have: the font comes back unchanged.
  UIFont impossible =
      withTraits(body, UIFontDescriptorTraitExpanded | UIFontDescriptorTraitCondensed);
  EXPECT_EQ(impossible.fontDescriptor(), body.fontDescriptor());
}

TEST(TemplateImageTest, RenderingModesAndTheirRawValues) {
  auto symbol = UIImage::systemImageNamed("xmark.circle.fill");
  ASSERT_TRUE(symbol);
  // Starts from a known mode, so the results below do not depend on the mode the system image came
  // with.
  auto original = symbol->imageWithRenderingMode(UIImageRenderingMode::Automatic);
  EXPECT_FALSE(isTemplate(*original));
  EXPECT_TRUE(isTemplate(*templateImage(*original)));
  EXPECT_TRUE(isTemplate(*templateImage(*original, true)));
  // Passing false gives the always-original mode, whose raw value is 1, and not a return to
  // automatic; the template mode is 2.
  auto plain = templateImage(*original, false);
  EXPECT_FALSE(isTemplate(*plain));
  EXPECT_EQ(static_cast<long>(plain->renderingMode()), 1);
  EXPECT_EQ(static_cast<long>(templateImage(*plain)->renderingMode()), 2);
  EXPECT_EQ(plain->pixelAt(24, 2), symbol->pixelAt(24, 2));  // same pixels, other mode
  EXPECT_EQ(UIImage::systemImageNamed("no.such.symbol"), nullptr);
}

}  // namespace
}  // namespace corvane
