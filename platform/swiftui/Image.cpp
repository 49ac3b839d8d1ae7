#include "platform/swiftui/Image.hpp"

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
  // Symbols sit in a box about as high as the font's capitals plus a little, and as wide as
  // their drawing needs: the star is a little wider than high, the cross square.
  double size = font.size;
  if (name.rfind("star", 0) == 0) return {size * 1.12, size * 1.06};
  if (name.find("circle") != std::string::npos) return {size * 1.2, size * 1.2};
  if (name.rfind("chevron", 0) == 0) return {size * 0.62, size * 1.0};
  return {size * 0.88, size * 0.88};
}

ViewNode Image::makeNode(const EnvironmentValues& environment) const {
  auto resolved = std::make_shared<Image>(*this);
  resolved->font_ = environment.resolvedFont().resolve();
  resolved->color_ = environment.resolvedForeground();
  return ViewNode::make(typeName(), std::move(resolved), &ImageLayout::shared());
}

}  // namespace platform::swiftui
