/*
 * Builds fonts from descriptors and turns them into what the text layer takes. The system-font
 * makers and the text-style lookup share one helper, which builds a descriptor and hands it to
 * fontWithDescriptor, where the point size is settled. After that a font is just its descriptor,
 * and its name and text-layer form are worked out from it on each call.
 */
#include "platform/uikit/UIFont.hpp"

#include <array>
#include <utility>

namespace platform {

namespace {

struct TextStyle {
  std::string_view name;
  double pointSize;
  UIFontDescriptorSymbolicTraits traits;
};

// Sizes at the platform's default content size.
constexpr std::array<TextStyle, 11> kTextStyles{{
    {UIFontTextStyleLargeTitle, 34, 0},
    {UIFontTextStyleTitle1, 28, 0},
    {UIFontTextStyleTitle2, 22, 0},
    {UIFontTextStyleTitle3, 20, 0},
    {UIFontTextStyleHeadline, 17, UIFontDescriptorTraitBold},
    {UIFontTextStyleSubheadline, 15, 0},
    {UIFontTextStyleBody, 17, 0},
    {UIFontTextStyleCallout, 16, 0},
    {UIFontTextStyleFootnote, 13, 0},
    {UIFontTextStyleCaption1, 12, 0},
    {UIFontTextStyleCaption2, 11, 0},
}};

// The descriptor is dereferenced unchecked, so `traits` must not contradict one another. The
// callers here pass none, bold or italic, which always yield one.
UIFont systemFont(double pointSize, UIFontDescriptorSymbolicTraits traits) {
  auto descriptor = UIFontDescriptor::fontDescriptorWithFamily(UIFontDescriptor::kSystemFontFamily)
                        .fontDescriptorWithSymbolicTraits(traits);
  return UIFont::fontWithDescriptor(*descriptor, pointSize);
}

}  // namespace

UIFont UIFont::systemFontOfSize(double pointSize) { return systemFont(pointSize, 0); }

UIFont UIFont::boldSystemFontOfSize(double pointSize) {
  return systemFont(pointSize, UIFontDescriptorTraitBold);
}

UIFont UIFont::italicSystemFontOfSize(double pointSize) {
  return systemFont(pointSize, UIFontDescriptorTraitItalic);
}

UIFont UIFont::preferredFontForTextStyle(std::string_view style) {
  for (const auto& entry : kTextStyles) {
    if (entry.name == style) return systemFont(entry.pointSize, entry.traits);
  }
  // Ends after one more call because the body style is in the table; without that row an unknown
  // style would recurse without end.
  return preferredFontForTextStyle(UIFontTextStyleBody);
}

UIFont UIFont::fontWithDescriptor(const UIFontDescriptor& descriptor, double pointSize) {
  double size = pointSize > 0 ? pointSize : descriptor.pointSize();
  // Asked for 0, a descriptor of size 15 gives 15, and one of size 0 ends up here and gives 12.
  if (!(size > 0)) size = kDefaultPointSize;
  return UIFont(descriptor.fontDescriptorWithSize(size));
}

std::string UIFont::fontName() const {
  if (descriptor_.face().empty()) return descriptor_.family();
  return descriptor_.family() + "-" + descriptor_.face();
}

TextFont UIFont::textFont() const {
  const std::string& face = descriptor_.face();
  auto traits = descriptor_.symbolicTraits();
  TextFont font;
  font.family = descriptor_.family().empty() ? std::string(UIFontDescriptor::kSystemFontFamily)
                                             : descriptor_.family();
  font.size = pointSize();
  // The face counts as well as the traits, since fontDescriptorWithFace leaves the traits
  // unchanged. The match is a case-sensitive substring: "Bold Oblique" gives 700 and italic.
  font.weight =
      (traits & UIFontDescriptorTraitBold) || face.find("Bold") != std::string::npos ? 700 : 400;
  font.italic = (traits & UIFontDescriptorTraitItalic) ||
                face.find("Italic") != std::string::npos ||
                face.find("Oblique") != std::string::npos;
  return font;
}

}  // namespace platform
