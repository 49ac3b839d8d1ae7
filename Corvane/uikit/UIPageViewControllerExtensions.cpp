/*
 * Moves a page view controller one page on or back by asking its data source for the neighbour of
 * the page shown. Both public functions are goToNeighbour with a direction flag, which selects the
 * data source question and the matching transition direction.
 */
#include "Corvane/uikit/UIPageViewControllerExtensions.hpp"

namespace corvane {

using platform::UIPageViewControllerNavigationDirection;

namespace {

void goToNeighbour(platform::UIPageViewController& pager, bool animated, bool next) {
  const auto& pages = pager.viewControllers();
  if (pages.empty() || !pages.front()) return;
  // A copy rather than a reference, so it still names the starting page if the data source changes
  // the pager's pages while answering.
  auto current = pages.front();
  auto source = pager.dataSource();
  if (!source) return;
  auto neighbour =
      next ? source->pageViewControllerViewControllerAfterViewController(pager, current)
           : source->pageViewControllerViewControllerBeforeViewController(pager, current);
  if (!neighbour) return;
  pager.setViewControllers({neighbour},
                           next ? UIPageViewControllerNavigationDirection::Forward
                                : UIPageViewControllerNavigationDirection::Reverse,
                           animated, nullptr);
}

}  // namespace

void goToNextPage(platform::UIPageViewController& pageViewController, bool animated) {
  goToNeighbour(pageViewController, animated, true);
}

void goToPreviousPage(platform::UIPageViewController& pageViewController, bool animated) {
  goToNeighbour(pageViewController, animated, false);
}

}  // namespace corvane
