/*
 * Makes changed copies of font descriptors and moves them to and from an archive. Each copying
 * method starts from the whole descriptor and replaces one part, so calls can be chained without
 * touching the original. Encoding and decoding share one set of keys, and decoding checks the
 * numbers before it builds anything, so a damaged archive yields no half-filled descriptor.
 */
#include "platform/uikit/UIFontDescriptor.hpp"

#include <cmath>
#include <limits>

#include "platform/uikit/UIFont.hpp"

namespace platform {

namespace {

// These keys are the archive format: after a change to one, archives already written no longer
// yield that value.
constexpr std::string_view kFamilyKey = "UIFontDescriptorFamily";
constexpr std::string_view kFaceKey = "UIFontDescriptorFace";
constexpr std::string_view kSizeKey = "UIFontDescriptorPointSize";
constexpr std::string_view kTraitsKey = "UIFontDescriptorSymbolicTraits";

// A pair clashes only when both bits are set: expanded (32) with condensed (64), 96 in all, is
// refused, while 32 alone passes.
bool contradicts(UIFontDescriptorSymbolicTraits traits) {
  auto both = [traits](UIFontDescriptorSymbolicTraits a, UIFontDescriptorSymbolicTraits b) {
    return (traits & a) && (traits & b);
  };
  return both(UIFontDescriptorTraitExpanded, UIFontDescriptorTraitCondensed) ||
         both(UIFontDescriptorTraitTightLeading, UIFontDescriptorTraitLooseLeading);
}

// NaN and the infinities become 0 as well as negative sizes, so a copy's size is either a finite
// positive number or "no size".
double validSize(double pointSize) {
  return std::isfinite(pointSize) && pointSize > 0 ? pointSize : 0;
}

}  // namespace

UIFontDescriptor UIFontDescriptor::fontDescriptorWithFamily(std::string_view family) {
  UIFontDescriptor descriptor;
  descriptor.family_ = std::string(family);
  return descriptor;
}

std::optional<UIFontDescriptor> UIFontDescriptor::fontDescriptorWithSymbolicTraits(
    UIFontDescriptorSymbolicTraits traits) const {
  if (contradicts(traits)) return std::nullopt;
  UIFontDescriptor copy = *this;
  copy.symbolicTraits_ = traits;
  copy.face_.clear();
  return copy;
}

UIFontDescriptor UIFontDescriptor::fontDescriptorWithSize(double pointSize) const {
  UIFontDescriptor copy = *this;
  copy.pointSize_ = validSize(pointSize);
  return copy;
}

UIFontDescriptor UIFontDescriptor::fontDescriptorWithFace(std::string_view face) const {
  UIFontDescriptor copy = *this;
  copy.face_ = std::string(face);
  return copy;
}

void UIFontDescriptor::encodeWithCoder(NSCoder& coder) const {
  // Written even when empty, because a missing family reads back as no descriptor at all. An empty
  // face can be left out, since decoding turns a missing face into an empty one.
  coder.encodeObject(PlistValue(family_), kFamilyKey);
  if (!face_.empty()) coder.encodeObject(PlistValue(face_), kFaceKey);
  coder.encodeDouble(pointSize_, kSizeKey);
  coder.encodeInt64(symbolicTraits_, kTraitsKey);
}

std::optional<UIFontDescriptor> UIFontDescriptor::initWithCoder(NSCoder& coder) {
  // An archive written from no descriptor has no family: that reads as no descriptor.
  auto family = coder.decodeStringForKey(kFamilyKey);
  // Returns without reporting a failure to the coder, as having no descriptor is a valid archive.
  if (!family) return std::nullopt;
  auto face = coder.decodeStringForKey(kFaceKey);
  const double pointSize = coder.decodeDoubleForKey(kSizeKey);
  const std::int64_t traits = coder.decodeInt64ForKey(kTraitsKey);
  if (coder.error()) return std::nullopt;
  // The traits are read as 64 bits and must be range-checked before the cast to 32, which would
  // turn 4294967296 into 0. A size of 0 passes, as it means no size.
  if (!std::isfinite(pointSize) || pointSize < 0 || traits < 0 ||
      traits > std::numeric_limits<UIFontDescriptorSymbolicTraits>::max()) {
    coder.failWithError({NSCoderErrorCode::ReadCorrupt, "the font descriptor is damaged"});
    return std::nullopt;
  }
  UIFontDescriptor descriptor;
  descriptor.family_ = std::move(*family);
  descriptor.face_ = face.value_or("");
  descriptor.pointSize_ = pointSize;
  descriptor.symbolicTraits_ = static_cast<UIFontDescriptorSymbolicTraits>(traits);
  return descriptor;
}

}  // namespace platform
