#pragma once

#include "platform/uikit/UITabBarController.hpp"

namespace corvane {

// Selects the tab after (next) or before (previous) the selected one, through the same checks as
// a tap on it: the delegate's tabBarControllerShouldSelectViewController may refuse, and is told
// tabBarControllerDidSelectViewController afterwards. At the last (first) tab, or with no tabs,
// nothing happens. `animated` is accepted for symmetry with the page view controller; the
// animation, if any, is the delegate's (a cross-dissolve for ZyTabBarController).
void goToNextPage(platform::UITabBarController& tabBarController, bool animated);
void goToPreviousPage(platform::UITabBarController& tabBarController, bool animated);

}  // namespace corvane
