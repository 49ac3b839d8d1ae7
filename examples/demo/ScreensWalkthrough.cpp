/*
 * Runs four scenes one after another in a single window, replacing its root view controller for
 * each, and compares what the views report with what a tap, a push or a swipe should have led to.
 * Two local classes feed the scenes: one supplies table rows and hears about selections, the other
 * tells a pager which page lies on either side. The scenes advance the main run loop by fixed
 * amounts, so a slide can be stopped, measured and pictured part way. The result gathers in ok_,
 * which run() returns after the last scene. The right-to-left scene also changes the window's own
 * direction and has to put it back.
 */
#include "ScreensWalkthrough.hpp"

#include <algorithm>
#include <iostream>
#include <vector>

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/controllers/ZyNavigationController.hpp"
#include "Corvane/controls/BaseTableViewCell.hpp"
#include "Corvane/uikit/UITableViewCellExtensions.hpp"
#include "DemoIcons.hpp"
#include "DemoPictures.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UINavigationBar.hpp"
#include "platform/uikit/UIPageViewController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITableView.hpp"

namespace demo {

using namespace platform;

namespace {

// A screen listing the notes of the demo's application; a tap on a row selects it.
class NotesScreen : public UIViewController,
                    public UITableViewDataSource,
                    public UITableViewDelegate {
 public:
  static std::shared_ptr<NotesScreen> make() {
    auto screen = create<NotesScreen>();
    screen->setTitle("Notes");
    return screen;
  }

  // The table itself becomes the screen's view, with no container around it; tableAndDetails()
  // relies on this when it casts view() straight to a UITableView.
  void loadView() override {
    auto table = UITableView::make(UIScreen::mainScreen()->bounds());
    // shared_from_this() works only once a shared_ptr owns the object, so this wiring belongs here
    // and could not move into a constructor.
    auto self = std::static_pointer_cast<NotesScreen>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    setView(table);
  }

  // The section number is ignored, so a table with more than one section would show the same notes
  // in each.
  long tableViewNumberOfRowsInSection(UITableView&, long) override {
    return static_cast<long>(notes().size());
  }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView&, const NSIndexPath& indexPath) override {
    auto cell = corvane::BaseTableViewCell::make(UITableViewCellStyle::Subtitle, "note");
    // The index is not checked: the row must be below the count reported above, which comes from
    // the same list. The two names refer into that static list and copy nothing.
    const auto& [title, detail] = notes()[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(detail);
    corvane::setSelectedBackgroundColor(*cell, UIColor::colorWithRed(0.85, 0.92, 1, 1));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
    std::cout << "    the table tells its delegate that row " << indexPath.row << " ("
              << notes()[static_cast<std::size_t>(indexPath.row)].first << ") was selected\n";
  }

 private:
  // Built on the first call and then shared, so the references handed out stay valid. The order
  // matters to the scenes: index 1 is "Trip to Lisbon", the row that gets tapped and the title of
  // the details screen.
  static const std::vector<std::pair<std::string, std::string>>& notes() {
    static const std::vector<std::pair<std::string, std::string>> kNotes = {
        {"Groceries", "Milk, eggs, basil"},     {"Trip to Lisbon", "Flights on the 12th"},
        {"Book club", "Chapter 7 by Thursday"}, {"Ideas", "A calmer morning routine"},
        {"Gift list", "Scarf for Sam"},         {"Workout", "Intervals, 25 minutes"},
        {"Recipes", "Lemon risotto"},           {"Reading", "Three essays on time"}};
    return kNotes;
  }
};

// Makes a new controller on each call, so the two scenes that push it do not share one.
std::shared_ptr<UIViewController> detailsScreen() {
  auto details = UIViewController::make();
  details->setTitle("Trip to Lisbon");
  details->view()->setBackgroundColor(UIColor::whiteColor());
  auto label = UILabel::make({20, 130, 350, 60});
  label->setText("Flights on the 12th, the hotel near the river.");
  // Zero lifts the limit on lines, letting the sentence wrap within the 350 points of the label.
  label->setNumberOfLines(0);
  details->view()->addSubview(label);
  return details;
}

// Three pages of the notes' colours, each naming itself.
class ColourPages : public UIPageViewControllerDataSource {
 public:
  // The pages are made once and kept, because indexOf() recognises a page by its pointer; building
  // them on request would make the neighbours impossible to find. Labels count from 1, so
  // pages_[0] reads "Page 1".
  ColourPages() {
    const UIColor colours[] = {UIColor::colorWithRed(1, 0.87, 0.8, 1),
                               UIColor::colorWithRed(0.85, 0.95, 0.85, 1),
                               UIColor::colorWithRed(0.85, 0.9, 1, 1)};
    for (int i = 0; i < 3; ++i) {
      auto page = UIViewController::make();
      page->view()->setBackgroundColor(colours[i]);
      auto label = UILabel::make({40, 380, 310, 60});
      label->setText("Page " + std::to_string(i + 1));
      label->setFont(UIFont::boldSystemFontOfSize(34));
      page->view()->addSubview(label);
      pages_.push_back(page);
    }
  }
  const std::shared_ptr<UIViewController>& page(std::size_t i) const { return pages_[i]; }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    auto i = indexOf(page);
    // Null means there is nothing on that side. Page index 0 has no predecessor, index 2 gives
    // pages_[1], and an unknown page comes back from indexOf() as 3, which the upper bound turns
    // into null.
    return i > 0 && i < pages_.size() ? pages_[i - 1] : nullptr;
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    auto i = indexOf(page);
    // Index 1 gives pages_[2]; index 2 gives null because 3 is not below 3, and an unknown page
    // fails the same test with 4.
    return i + 1 < pages_.size() ? pages_[i + 1] : nullptr;
  }

 private:
  // Gives pages_.size() for a page that is not in the list, so callers have to test the range
  // before indexing.
  std::size_t indexOf(const std::shared_ptr<UIViewController>& page) const {
    return static_cast<std::size_t>(std::find(pages_.begin(), pages_.end(), page) - pages_.begin());
  }
  std::vector<std::shared_ptr<UIViewController>> pages_;
};

}  // namespace

ScreensWalkthrough::ScreensWalkthrough(std::string outDir)
    : WindowSection(std::move(outDir), 1767100000.0) {}

bool ScreensWalkthrough::run() {
  std::cout << "== Screens: a navigation stack, a table and right-to-left ==\n";
  DemoIcons::writePreviews(NSBundle::mainBundle()->bundlePath());
  window_->setSafeAreaInsets({47, 0, 34, 0});
  window_->makeKeyAndVisible();
  pickerInNavigation();
  tableAndDetails();
  swipeBetweenPages();
  rightToLeft();
  // Takes the last scene's controllers out of the window, then lets the work already queued run
  // before the result is printed.
  window_->setRootViewController(nullptr);
  RunLoop::main().runUntilIdle();
  std::cout << (ok_ ? "  the screens behaved as expected\n\n" : "  a screen check FAILED\n\n");
  return ok_;
}

void ScreensWalkthrough::pickerInNavigation() {
  auto navigation =
      corvane::ZyNavigationController::make(corvane::AppIconViewController::makeViewController(
          [](const std::string& id) { std::cout << "    picked " << id << "\n"; }));
  window_->setRootViewController(navigation);
  window_->layoutIfNeeded();
  window_->layoutIfNeeded();
  // A bar without a title becomes an empty string here, so it fails the comparison below instead
  // of being read as a missing value. The text comes from the picker, as this method sets no
  // title.
  const auto title = navigation->navigationBar()->titleLabel()->text().value_or("");
  std::cout << "  the icon picker in a navigation controller; the bar reads \"" << title << "\"\n";
  check(title == "Change App Icon", "the bar shows the picker's title");
  writePicture("screens-icon-picker-in-navigation");
}

void ScreensWalkthrough::tableAndDetails() {
  auto notes = NotesScreen::make();
  auto navigation = corvane::ZyNavigationController::make(notes);
  window_->setRootViewController(navigation);
  window_->layoutIfNeeded();
  auto table = std::static_pointer_cast<UITableView>(notes->view());
  std::cout << "  a table of " << table->numberOfRowsInSection(0) << " notes, rows "
            << table->rectForRowAtIndexPath({0, 0}).size.height
            << " points high (the library cell's minimum)\n";
  // Converting to a null view gives window coordinates, which tapAtPoint() expects; the row's
  // rectangle starts out in the table's own. The index path is section 0, row 1.
  CGRect second = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), nullptr);
  std::cout << "  tapping the second row at (" << CGRectGetMidX(second) << ", "
            << CGRectGetMidY(second) << ")\n";
  window_->tapAtPoint({CGRectGetMidX(second), CGRectGetMidY(second)});
  check(table->indexPathForSelectedRow() == NSIndexPath{0, 1}, "the tapped row is selected");
  check(table->cellForRowAtIndexPath({0, 1})->isSelected(), "its cell shows the selection");
  writePicture("screens-table-one-selected");

  auto details = detailsScreen();
  navigation->pushViewController(details, true);
  // The message below calls this halfway, which puts the whole slide at 0.35 s. The position is
  // read from the presentation frame because the plain frame already holds the end position while
  // an animation runs.
  RunLoop::main().advanceBy(0.175);
  std::cout << "  pushing the details: halfway through the slide its screen is at x = "
            << details->view()->presentationFrame().origin.x << "\n";
  writePicture("screens-push-halfway");
  // Brings the total to 0.375 s, just past the end of the slide, so the back button is examined
  // and tapped on a settled screen.
  RunLoop::main().advanceBy(0.2);
  const auto& back = navigation->navigationBar()->backButton();
  check(!back->isHidden() && back->currentTitle() == "", "the back button is the arrow alone");
  writePicture("screens-pushed-minimal-back");
  std::cout << "  tapping the arrow-only back button\n";
  window_->tapAtPoint(middleInWindow(*back));
  // The pop slides as well, so the clock moves on before the top controller is compared with the
  // notes screen, by pointer.
  RunLoop::main().advanceBy(0.4);
  check(navigation->topViewController() == notes, "the back button popped the details");
}

void ScreensWalkthrough::swipeBetweenPages() {
  auto pages = std::make_shared<ColourPages>();
  auto pager = UIPageViewController::make();
  pager->setDataSource(pages);
  // Placed without animation, so the first page is already at rest when the finger comes down.
  pager->setViewControllers({pages->page(0)}, UIPageViewControllerNavigationDirection::Forward,
                            false);
  window_->setRootViewController(pager);
  window_->layoutIfNeeded();
  // A finger drags from the right edge to the left, a little over half the width in 0.3 s.
  auto touch = window_->touchDownAtPoint({340, 500});
  // Four moves, to 300, 240, 180 and 120, each after 0.075 s: 0.3 s in all and 220 points from the
  // start at 340. The clock advances before each move so that the touches are spread over time
  // instead of falling at one instant.
  for (double x = 300; x >= 120; x -= 60) {
    RunLoop::main().advanceBy(0.075);
    window_->touchMoveToPoint(touch, {x, 500});
  }
  std::cout << "  swiping between pages: with the finger 220 points to the left, page 2 is at x = "
            << pages->page(1)->view()->presentationFrame().origin.x << "\n";
  writePicture("screens-swipe-halfway");
  // The finger rests before it lifts at the same point, so the release follows a still finger and
  // not a moving one.
  RunLoop::main().advanceBy(0.1);
  window_->touchUpAtPoint(touch, {120, 500});
  RunLoop::main().advanceBy(0.35);
  check(pager->viewControllers().front() == pages->page(1), "the swipe turned to page 2");
  std::cout << "  released past half the width: page 2 slid in\n";
}

void ScreensWalkthrough::rightToLeft() {
  // The environment can be set only on the hosting controller, hence the cast from the general
  // type. No icon is picked in this scene, so no callback is passed.
  auto picker = std::dynamic_pointer_cast<swiftui::UIHostingController>(
      corvane::AppIconViewController::makeViewController(nullptr));
  // Leaving here is harmless to the window's direction, which has not been changed yet.
  if (!check(picker != nullptr, "the picker is a hosting controller")) return;
  picker->setEnvironment([](swiftui::EnvironmentValues& environment) {
    environment.layoutDirection = swiftui::LayoutDirection::rightToLeft;
  });
  // The UIKit views around it (the navigation bar) take the direction from the window.
  window_->setSemanticContentAttribute(UISemanticContentAttribute::ForceRightToLeft);
  auto navigation = corvane::ZyNavigationController::make(picker);
  window_->setRootViewController(navigation);
  window_->layoutIfNeeded();
  window_->layoutIfNeeded();
  std::cout << "  the icon picker with the layout direction right to left\n";
  writePicture("screens-right-to-left");
  // Pushed without animation, so a layout pass is enough and the clock need not advance before the
  // arrow is measured.
  navigation->pushViewController(detailsScreen(), false);
  window_->layoutIfNeeded();
  const auto& back = navigation->navigationBar()->backButton();
  CGRect arrow = back->convertRectToView(back->bounds(), nullptr);
  std::cout << "  pushed right to left: the back arrow sits at the right edge, x = "
            << arrow.origin.x << " to " << CGRectGetMaxX(arrow) << ", pointing right\n";
  // Compares middles and not edges: the button's centre must lie beyond half the window's width,
  // whatever that width is.
  check(CGRectGetMidX(arrow) > window_->bounds().size.width / 2,
        "the back arrow leads, on the right");
  writePicture("screens-right-to-left-pushed");
  // The attribute belongs to the window and not to this scene's controllers, so it would carry
  // over to whatever the window shows next.
  window_->setSemanticContentAttribute(UISemanticContentAttribute::Unspecified);
}

}  // namespace demo
