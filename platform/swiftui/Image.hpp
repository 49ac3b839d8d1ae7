#pragma once

#include <memory>
#include <string>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/Edge.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform {
class UIImage;
}

namespace platform::swiftui {

// An image: a system symbol drawn as a vector shape sized to the font and coloured with the
// foreground style, or a bitmap (Image(uiImage:)) at its own size unless made resizable.
//
// Symbols come from quartz's SymbolShapes, the table UIKit's system images draw from too. Any
// other name draws nothing, in the size of a symbol.
class Image final : public ViewBase<Image> {
 public:
  // Image(systemName:).
  static Image systemName(std::string name);
  // Image(uiImage:); a null image shows nothing and has size zero.
  explicit Image(std::shared_ptr<UIImage> image);

  // resizable(capInsets:resizingMode:): the image fills the space offered; the corners inside
  // the cap insets (in points) keep their size, the edges between them stretch (or repeat, with
  // tile) along themselves, the middle both ways.
  Image resizable(EdgeInsets capInsets = {},
                  ImageResizingMode resizingMode = ImageResizingMode::stretch) const;

  const std::string& symbolName() const { return symbol_; }
  const std::shared_ptr<UIImage>& uiImage() const { return image_; }
  bool isResizable() const { return resizable_; }
  const EdgeInsets& capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  // Resolved by evaluation: the font the symbol is sized to and the colour it is drawn in.
  const TextFont& symbolFont() const { return font_; }
  const Color& foreground() const { return color_; }

  // The size of the symbol's box for `font`.
  static CGSize symbolSize(const std::string& name, const TextFont& font);

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "Image"; }

 private:
  Image() = default;

  std::string symbol_;
  std::shared_ptr<UIImage> image_;
  bool resizable_ = false;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::stretch;
  TextFont font_;
  Color color_ = Color::primary();
};

}  // namespace platform::swiftui
