#pragma once

#include <memory>

#include "platform/uikit/UIImage.hpp"

namespace corvane {

// The image in template rendering mode (`template` is a C++ keyword, hence the name).
std::shared_ptr<platform::UIImage> templateImage(const platform::UIImage& image);
// The image in template mode when `isTemplate` is true, in original mode otherwise.
std::shared_ptr<platform::UIImage> templateImage(const platform::UIImage& image, bool isTemplate);
// Whether the image renders as a template (an image in automatic mode does not).
bool isTemplate(const platform::UIImage& image);

}  // namespace corvane
