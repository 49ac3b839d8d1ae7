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

}  // namespace demo
