#pragma once

#include <memory>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"

namespace corvane {

// Activates constraints centring `view` in `container`: horizontally when `x`, vertically when
// `y` (constant 0). Nothing else changes: whether `view` translates its autoresizing mask into
// constraints, and where it sits in the view tree, stay the caller's business.
void centerIn(platform::UIView& view, platform::UIView& container, bool x, bool y);

// A picture of `view`: its layer tree rendered at its bounds size, in points, with the default
// renderer format's scale, opaque or not as asked. A view with an empty bounds size gives an
// empty image (0 by 0 points) rather than none; the result is null only when the image's pixels
// cannot be allocated.
std::shared_ptr<platform::UIImage> toImage(platform::UIView& view, bool opaque);

}  // namespace corvane
