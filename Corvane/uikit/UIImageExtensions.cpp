/*
 * Switches an image between rendering modes and reads the mode back, leaving the mode change
 * itself to the platform.
 */
#include "Corvane/uikit/UIImageExtensions.hpp"

namespace corvane {

using platform::UIImageRenderingMode;

std::shared_ptr<platform::UIImage> templateImage(const platform::UIImage& image) {
  return image.imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
}

std::shared_ptr<platform::UIImage> templateImage(const platform::UIImage& image, bool isTemplate) {
  // False forces AlwaysOriginal rather than restoring automatic mode, so the result keeps its own
  // colours even where the surroundings would tint it.
  return image.imageWithRenderingMode(isTemplate ? UIImageRenderingMode::AlwaysTemplate
                                                 : UIImageRenderingMode::AlwaysOriginal);
}

bool isTemplate(const platform::UIImage& image) {
  return image.renderingMode() == UIImageRenderingMode::AlwaysTemplate;
}

}  // namespace corvane
