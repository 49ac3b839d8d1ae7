#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSCoder.hpp"

namespace platform {

// Bit set of a font's stylistic traits, with the platform's raw values.
using UIFontDescriptorSymbolicTraits = std::uint32_t;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitItalic = 1u << 0;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitBold = 1u << 1;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitExpanded = 1u << 5;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitCondensed = 1u << 6;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitMonoSpace = 1u << 10;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitVertical = 1u << 11;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitUIOptimized = 1u << 12;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitTightLeading = 1u << 15;
inline constexpr UIFontDescriptorSymbolicTraits UIFontDescriptorTraitLooseLeading = 1u << 16;

// Text styles for the preferred (dynamic-type) fonts.
inline constexpr std::string_view UIFontTextStyleLargeTitle = "UICTFontTextStyleTitle0";
inline constexpr std::string_view UIFontTextStyleTitle1 = "UICTFontTextStyleTitle1";
inline constexpr std::string_view UIFontTextStyleTitle2 = "UICTFontTextStyleTitle2";
inline constexpr std::string_view UIFontTextStyleTitle3 = "UICTFontTextStyleTitle3";
inline constexpr std::string_view UIFontTextStyleHeadline = "UICTFontTextStyleHeadline";
inline constexpr std::string_view UIFontTextStyleSubheadline = "UICTFontTextStyleSubhead";
inline constexpr std::string_view UIFontTextStyleBody = "UICTFontTextStyleBody";
inline constexpr std::string_view UIFontTextStyleCallout = "UICTFontTextStyleCallout";
inline constexpr std::string_view UIFontTextStyleFootnote = "UICTFontTextStyleFootnote";
inline constexpr std::string_view UIFontTextStyleCaption1 = "UICTFontTextStyleCaption1";
inline constexpr std::string_view UIFontTextStyleCaption2 = "UICTFontTextStyleCaption2";

// An immutable description of a font: family, face, point size and symbolic traits. This is what
// the drawing backend hands to pango (family and face select the font, the traits ask for weight
// and slant, which pango synthesises when the family has no such face).
//
// The stand-in has no font catalogue, so a descriptor does not need to name an installed font;
// the backend falls back to its default family for an unknown one.
class UIFontDescriptor {
 public:
  // The family that the platform's system font uses here (the font the project installs).
  static constexpr std::string_view kSystemFontFamily = "DejaVu Sans";

  // An empty descriptor: no family, no face, point size 0, no traits.
  UIFontDescriptor() = default;

  static UIFontDescriptor fontDescriptorWithFamily(std::string_view family);

  const std::string& family() const { return family_; }
  // The face within the family ("Bold", "Oblique", ...); empty for the family's regular face.
  const std::string& face() const { return face_; }
  // 0 means "no size of its own": a font made from it with size 0 uses the platform default.
  double pointSize() const { return pointSize_; }
  UIFontDescriptorSymbolicTraits symbolicTraits() const { return symbolicTraits_; }

  // A copy with exactly `traits` as its symbolic traits (earlier traits are replaced, not added).
  // The face is dropped, since a named face would contradict the new traits. Absent when the
  // traits contradict one another (expanded with condensed, tight with loose leading), which no
  // font can satisfy.
  std::optional<UIFontDescriptor> fontDescriptorWithSymbolicTraits(
      UIFontDescriptorSymbolicTraits traits) const;
  // A copy with another point size (negative sizes are taken as 0).
  UIFontDescriptor fontDescriptorWithSize(double pointSize) const;
  // A copy with another face within the same family.
  UIFontDescriptor fontDescriptorWithFace(std::string_view face) const;

  // Secure coding: writes family, face, point size and symbolic traits under the coder's current
  // scope (for a root-less archive, the archive's top level).
  void encodeWithCoder(NSCoder& coder) const;
  // Reads what encodeWithCoder wrote; absent when the coder holds no descriptor (no family), or a
  // key holds a value of the wrong type, or the size is negative or not finite.
  static std::optional<UIFontDescriptor> initWithCoder(NSCoder& coder);
  // The class name under which archives record the descriptor.
  static constexpr std::string_view kClassName = "UIFontDescriptor";

  friend bool operator==(const UIFontDescriptor&, const UIFontDescriptor&) = default;

 private:
  std::string family_;
  std::string face_;
  double pointSize_ = 0;
  UIFontDescriptorSymbolicTraits symbolicTraits_ = 0;
};

}  // namespace platform
