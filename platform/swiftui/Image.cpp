/*
 * Builds image values and the nodes that draw them. An image holds either a symbol name or a
 * bitmap, and its font and colour are settled only in makeNode().
 */
#include "platform/swiftui/Image.hpp"

#include "platform/quartz/SymbolShapes.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ImageLayout.hpp"

namespace platform::swiftui {

Image Image::systemName(std::string name) {
  Image image;
  image.symbol_ = std::move(name);
  return image;
}

Image::Image(std::shared_ptr<UIImage> image) : image_(std::move(image)) {}

Image Image::resizable(EdgeInsets capInsets, ImageResizingMode resizingMode) const {
  Image copy = *this;
  copy.resizable_ = true;
  copy.capInsets_ = capInsets;
  copy.resizingMode_ = resizingMode;
  return copy;
}

CGSize Image::symbolSize(const std::string& name, const TextFont& font) {
  // An unknown name takes the size of a plain symbol (and draws nothing).
  return SymbolShapes::naturalSize(name, font.size)
      .value_or(*SymbolShapes::naturalSize("xmark", font.size));
}

ViewNode Image::makeNode(const EnvironmentValues& environment) const {
  // Filling in a copy leaves this view free to be evaluated again in another environment.
  auto resolved = std::make_shared<Image>(*this);
  resolved->font_ = environment.resolvedFont().resolve();
  resolved->color_ = environment.resolvedForeground();
  return ViewNode::make(typeName(), std::move(resolved), &ImageLayout::shared());
}

}  // namespace platform::swiftui
