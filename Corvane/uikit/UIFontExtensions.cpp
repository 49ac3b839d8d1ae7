/*
 * Derives a font by asking its descriptor for a variant with the given symbolic traits; bold and
 * italic both go through withTraits with one trait, so chaining them keeps just the last one.
 */
#include "Corvane/uikit/UIFontExtensions.hpp"

namespace corvane {

platform::UIFont withTraits(const platform::UIFont& font,
                            platform::UIFontDescriptorSymbolicTraits traits) {
  auto descriptor = font.fontDescriptor().fontDescriptorWithSymbolicTraits(traits);
  if (!descriptor) return font;
  return platform::UIFont::fontWithDescriptor(*descriptor, 0);
}

platform::UIFont bold(const platform::UIFont& font) {
  return withTraits(font, platform::UIFontDescriptorTraitBold);
}

platform::UIFont italic(const platform::UIFont& font) {
  return withTraits(font, platform::UIFontDescriptorTraitItalic);
}

}  // namespace corvane
