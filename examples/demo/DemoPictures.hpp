#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace demo {

// The window as the screen shows it, on white, at two pixels per point.
std::shared_ptr<platform::UIImage> drawWindow(platform::UIWindow& window);

// Writes `image` as PNG to `fileName` in `folder` (made if needed). The absolute path written, or
// absent when there is no image or the file could not be written.
std::optional<std::string> writePNG(const std::shared_ptr<platform::UIImage>& image,
                                    const std::string& folder, const std::string& fileName);

// The name of one picture of a timed series, without extension: "shimmer-button-1.25s" for the
// series "shimmer-button" at 1.25 seconds. Every series of the demo is named this way.
std::string timedPictureName(const std::string& series, double seconds);

// The toast's 28-point badge, drawn at three pixels per point: a green disc with a white tick.
std::shared_ptr<platform::UIImage> savedBadge();

}  // namespace demo
