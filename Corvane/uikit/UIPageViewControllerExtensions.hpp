#pragma once

#include "platform/uikit/UIPageViewController.hpp"

namespace corvane {

// Steps to the page after (next) or before (previous) the first page shown, as the data source
// answers for it: asked exactly once; no page shown, no data source or no answer changes nothing.
// The new page is shown alone, forward (next) or reverse (previous), with `animated` and no
// completion; the delegate is not told.
void goToNextPage(platform::UIPageViewController& pageViewController, bool animated);
void goToPreviousPage(platform::UIPageViewController& pageViewController, bool animated);

}  // namespace corvane
