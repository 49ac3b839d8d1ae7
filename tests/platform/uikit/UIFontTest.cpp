/*
 * Checks fonts and the descriptors they are built from, then descriptor archiving. Deriving calls
 * such as fontDescriptorWithFace and fontDescriptorWithSize are chained, and fontWithDescriptor
 * turns the result into a font at a chosen or inherited size. The coding tests write keys through
 * a secure keyed archiver and read them back with initWithCoder, telling an absent descriptor from
 * a damaged one by the unarchiver's error.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIFontDescriptor.hpp"

namespace platform {
namespace {

TEST(UIFontTest, TraitsHaveThePlatformRawValues) {
  EXPECT_EQ(UIFontDescriptorTraitItalic, 1u);
  EXPECT_EQ(UIFontDescriptorTraitBold, 2u);
}

TEST(UIFontTest, FootnoteIsTheThirteenPointSystemFont) {
  const UIFont footnote = UIFont::preferredFontForTextStyle(UIFontTextStyleFootnote);
  EXPECT_EQ(footnote.pointSize(), 13);
  EXPECT_EQ(footnote, UIFont::systemFontOfSize(13));
  EXPECT_EQ(footnote.familyName(), UIFontDescriptor::kSystemFontFamily);
  EXPECT_EQ(footnote.fontDescriptor().symbolicTraits(), 0u);
  // An unknown style name falls back to the body style instead of failing.
  EXPECT_EQ(UIFont::preferredFontForTextStyle("no such style"),
            UIFont::preferredFontForTextStyle(UIFontTextStyleBody));
}

TEST(UIFontTest, SizeZeroKeepsTheDescriptorsSize) {
  const UIFont font = UIFont::systemFontOfSize(21);
  // Size 0 means "use the descriptor's own size", so 21 survives, while a nonzero size such as 9
  // overrides it.
  EXPECT_EQ(UIFont::fontWithDescriptor(font.fontDescriptor(), 0).pointSize(), 21);
  EXPECT_EQ(UIFont::fontWithDescriptor(font.fontDescriptor(), 9).pointSize(), 9);
  // A descriptor made from a family alone carries no size, so size 0 ends at the default.
  EXPECT_EQ(
      UIFont::fontWithDescriptor(UIFontDescriptor::fontDescriptorWithFamily("X"), 0).pointSize(),
      UIFont::kDefaultPointSize);
}

TEST(UIFontTest, SymbolicTraitsReplaceEarlierTraitsAndTheFace) {
  const auto italicFace =
      UIFontDescriptor::fontDescriptorWithFamily("DejaVu Sans").fontDescriptorWithFace("Oblique");
  const auto italic = italicFace.fontDescriptorWithSymbolicTraits(UIFontDescriptorTraitItalic);
  ASSERT_TRUE(italic);
  const auto bold = italic->fontDescriptorWithSymbolicTraits(UIFontDescriptorTraitBold);
  ASSERT_TRUE(bold);
  // The new traits replace the old set rather than joining it: italic (1) then bold (2) gives 2,
  // not 3.
  EXPECT_EQ(bold->symbolicTraits(), UIFontDescriptorTraitBold);
  EXPECT_EQ(bold->face(), "");
  EXPECT_EQ(bold->family(), "DejaVu Sans");
  EXPECT_EQ(UIFont::fontWithDescriptor(*bold, 0),
            UIFont::boldSystemFontOfSize(UIFont::kDefaultPointSize));

  // Expanded and condensed contradict each other, so no descriptor comes back.
  EXPECT_FALSE(italicFace.fontDescriptorWithSymbolicTraits(UIFontDescriptorTraitExpanded |
                                                           UIFontDescriptorTraitCondensed));
}

TEST(UIFontTest, DescriptorCodingRoundTripsEveryAttribute) {
  // The face must be set after the traits, because setting traits clears the face.
  const auto descriptor =
      UIFontDescriptor::fontDescriptorWithFamily("DejaVu Serif")
          .fontDescriptorWithSymbolicTraits(UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic)
          ->fontDescriptorWithFace("Bold Italic")
          .fontDescriptorWithSize(15.5);
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  descriptor.encodeWithCoder(*archiver);
  auto unarchiver = NSKeyedUnarchiver::makeForReadingFromData(archiver->encodedData());
  ASSERT_TRUE(unarchiver);
  EXPECT_EQ(UIFontDescriptor::initWithCoder(*unarchiver), descriptor);

  // Nothing written: no descriptor, and no error either.
  auto empty = NSKeyedUnarchiver::makeForReadingFromData(
      NSKeyedArchiver::makeRequiringSecureCoding(true)->encodedData());
  EXPECT_EQ(UIFontDescriptor::initWithCoder(*empty), std::nullopt);
  EXPECT_FALSE(empty->error());
}

TEST(UIFontTest, DamagedDescriptorArchivesReadAsAbsent) {
  auto badSize = NSKeyedArchiver::makeRequiringSecureCoding(true);
  badSize->encodeObject(PlistValue("DejaVu Sans"), "UIFontDescriptorFamily");
  badSize->encodeDouble(-3, "UIFontDescriptorPointSize");
  auto badTraits = NSKeyedArchiver::makeRequiringSecureCoding(true);
  badTraits->encodeObject(PlistValue("DejaVu Sans"), "UIFontDescriptorFamily");
  // Bit 40 lies outside a 32-bit trait mask, so the value has to be rejected rather than cut down
  // to 0.
  badTraits->encodeInt64(std::int64_t{1} << 40, "UIFontDescriptorSymbolicTraits");
  auto familyNotText = NSKeyedArchiver::makeRequiringSecureCoding(true);
  familyNotText->encodeObject(PlistValue(7), "UIFontDescriptorFamily");
  for (auto* archiver : {badSize.get(), badTraits.get(), familyNotText.get()}) {
    auto unarchiver = NSKeyedUnarchiver::makeForReadingFromData(archiver->encodedData());
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(UIFontDescriptor::initWithCoder(*unarchiver), std::nullopt);
    // The error is what separates a damaged archive from an empty one, since both return no
    // descriptor.
    EXPECT_TRUE(unarchiver->error());
  }
}

}  // namespace
}  // namespace platform
