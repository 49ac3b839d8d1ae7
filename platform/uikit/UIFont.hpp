#pragma once

#include <string>
#include <string_view>

#include "platform/quartz/TextLayout.hpp"
#include "platform/uikit/UIFontDescriptor.hpp"

namespace platform {

// A font at a definite point size, made from a descriptor. A small immutable value.
class UIFont {
 public:
  // The size the platform uses when a font is asked for with size 0 and its descriptor has none.
  static constexpr double kDefaultPointSize = 12.0;

  // The platform's system font at `pointSize`.
  static UIFont systemFontOfSize(double pointSize);
  static UIFont boldSystemFontOfSize(double pointSize);
  static UIFont italicSystemFontOfSize(double pointSize);
  // The font for a text style at the default content size: the system font at the style's size
  // (footnote 13, caption 12 and 11, callout 16, body 17, headline 17 bold, subheadline 15,
  // titles 28, 22 and 20, large title 34). An unknown style gives the body font.
  static UIFont preferredFontForTextStyle(std::string_view style);
  // The font that `descriptor` describes at `pointSize`; a size of 0 (or less) keeps the
  // descriptor's own size, or the default size when the descriptor has none.
  static UIFont fontWithDescriptor(const UIFontDescriptor& descriptor, double pointSize);

  // The descriptor, carrying this font's point size.
  const UIFontDescriptor& fontDescriptor() const { return descriptor_; }
  double pointSize() const { return descriptor_.pointSize(); }
  const std::string& familyName() const { return descriptor_.family(); }
  // The family followed by "-" and the face when the descriptor names one ("DejaVu Sans-Bold").
  std::string fontName() const;
  // The font the text layer sets this font's text in: its family (the system family when it
  // names none), its size, weight 700 with the bold trait or a "Bold" face (400 otherwise) and
  // italic with the italic trait or an "Italic"/"Oblique" face.
  TextFont textFont() const;

  friend bool operator==(const UIFont&, const UIFont&) = default;

 private:
  explicit UIFont(UIFontDescriptor descriptor) : descriptor_(std::move(descriptor)) {}
  UIFontDescriptor descriptor_;
};

}  // namespace platform
