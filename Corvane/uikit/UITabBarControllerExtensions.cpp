/*
 * Moves a tab bar controller's selection by one tab without wrapping round, with selectNeighbour
 * doing the work for both directions.
 */
#include "Corvane/uikit/UITabBarControllerExtensions.hpp"

namespace corvane {

namespace {

void selectNeighbour(platform::UITabBarController& tabs, bool next) {
  std::size_t selected = tabs.selectedIndex();
  std::size_t count = tabs.viewControllers().size();
  // Also turns away an index that matches no tab, and so keeps selected + 1 from overflowing
  // below.
  if (selected >= count) return;
  // With 3 tabs, next stops at index 2 and previous at 0, where the unsigned subtraction would
  // wrap.
  if (next ? selected + 1 >= count : selected == 0) return;
  std::size_t index = next ? selected + 1 : selected - 1;
  auto controller = tabs.viewControllers()[index];
  auto delegate = tabs.delegate();
  if (delegate && !delegate->tabBarControllerShouldSelectViewController(tabs, controller)) return;
  tabs.setSelectedIndex(index);
  if (delegate) delegate->tabBarControllerDidSelectViewController(tabs, controller);
}

}  // namespace

void goToNextPage(platform::UITabBarController& tabBarController, bool) {
  selectNeighbour(tabBarController, true);
}

void goToPreviousPage(platform::UITabBarController& tabBarController, bool) {
  selectNeighbour(tabBarController, false);
}

}  // namespace corvane
