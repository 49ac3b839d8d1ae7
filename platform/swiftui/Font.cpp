/*
 * Describes a font by style name, size, weight and slant, and converts it to a TextFont on
 * request. Text styles take their size and weight from UIKit's preferred fonts, and the modifiers
 * return changed copies.
 */
#include "platform/swiftui/Font.hpp"

#include "platform/uikit/UIFont.hpp"

namespace platform::swiftui {

Font Font::textStyle(std::string_view style) {
  TextFont font = UIFont::preferredFontForTextStyle(style).textFont();
  return Font(std::string(style), font.size, font.weight);
}

Font Font::largeTitle() { return textStyle(UIFontTextStyleLargeTitle); }
Font Font::title() { return textStyle(UIFontTextStyleTitle1); }
Font Font::title2() { return textStyle(UIFontTextStyleTitle2); }
Font Font::title3() { return textStyle(UIFontTextStyleTitle3); }
Font Font::headline() { return textStyle(UIFontTextStyleHeadline); }
Font Font::subheadline() { return textStyle(UIFontTextStyleSubheadline); }
Font Font::body() { return textStyle(UIFontTextStyleBody); }
Font Font::callout() { return textStyle(UIFontTextStyleCallout); }
Font Font::footnote() { return textStyle(UIFontTextStyleFootnote); }
Font Font::caption() { return textStyle(UIFontTextStyleCaption1); }
Font Font::caption2() { return textStyle(UIFontTextStyleCaption2); }

// The 400 is only a starting value that weight() replaces at once.
Font Font::system(double size, Weight weight) { return Font("", size, 400).weight(weight); }

Font Font::bold() const { return weight(Weight::bold); }

Font Font::italic() const {
  Font copy = *this;
  copy.italic_ = true;
  return copy;
}

Font Font::weight(Weight weight) const {
  // Indexed by the Weight enumerator, so both must keep the same order: semibold is index 5 and
  // gives 600.
  static constexpr int kWeights[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
  Font copy = *this;
  copy.weight_ = kWeights[static_cast<int>(weight)];
  return copy;
}

TextFont Font::resolve() const {
  // The style name isn't passed on; it matters only for equality, so two fonts that resolve alike
  // can still compare unequal.
  return TextFont{std::string(UIFontDescriptor::kSystemFontFamily), size_, weight_, italic_};
}

}  // namespace platform::swiftui
