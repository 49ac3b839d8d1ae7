/*
 * Works out the facts of one code point straight from ICU's property data, keeping no state
 * between calls. codePointFactsFromIcu gets the grapheme boundary class from boundaryClassOf,
 * takes the simple lower-case form, then gathers yes/no properties into one flags byte. The
 * lower-case form has to be set first, because kLowers is decided by comparing it with the input.
 */
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "Corvane/util/CodePointFacts.hpp"
#include "platform/foundation/CharacterClasses.hpp"

namespace corvane {
namespace {

BoundaryClass boundaryClassOf(UChar32 c) {
  const auto kind =
      static_cast<UGraphemeClusterBreak>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
  switch (kind) {
    case U_GCB_OTHER:
      return BoundaryClass::Other;
    case U_GCB_CONTROL:
      return BoundaryClass::Control;
    case U_GCB_CR:
      return BoundaryClass::CarriageReturn;
    case U_GCB_LF:
      return BoundaryClass::LineFeed;
    case U_GCB_EXTEND:
      // Bengali to Sinhala: the scripts whose viramas join consonants into conjuncts.
      return c >= 0x0900 && c <= 0x0DFF ? BoundaryClass::IndicExtend : BoundaryClass::Extend;
    case U_GCB_ZWJ:
      return BoundaryClass::ZeroWidthJoiner;
    case U_GCB_SPACING_MARK:
      return BoundaryClass::SpacingMark;
    case U_GCB_PREPEND:
      return BoundaryClass::Prepend;
    case U_GCB_REGIONAL_INDICATOR:
      return BoundaryClass::RegionalIndicator;
    case U_GCB_L:
      return BoundaryClass::HangulL;
    case U_GCB_V:
      return BoundaryClass::HangulV;
    case U_GCB_T:
      return BoundaryClass::HangulT;
    case U_GCB_LV:
      return BoundaryClass::HangulLV;
    case U_GCB_LVT:
      return BoundaryClass::HangulLVT;
    // A break value without a case above becomes Unusual, so it is not mistaken for Other.
    default:
      return BoundaryClass::Unusual;
  }
}

}  // namespace

CodePointFacts codePointFactsFromIcu(char32_t codePoint) {
  constexpr char32_t kCapitalSigma = 0x03A3;
  constexpr char32_t kCapitalIWithDotAbove = 0x0130;
  const auto c = static_cast<UChar32>(codePoint);
  CodePointFacts facts;
  facts.boundaryClass = boundaryClassOf(c);
  facts.lower = static_cast<char32_t>(u_tolower(c));
  std::uint8_t flags = 0;
  if (u_hasBinaryProperty(c, UCHAR_CASED)) flags |= kCased;
  if (u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) flags |= kCaseIgnorable;
  // 'A' (0x41) lowers to 0x61 and gets the flag; 'a' maps to itself and does not.
  if (facts.lower != codePoint || codePoint == kCapitalIWithDotAbove) flags |= kLowers;
  // One stored code point cannot settle these two: capital sigma becomes U+03C2 at the end of a
  // word and U+03C3 elsewhere, and U+0130 lowers in full to 'i' plus U+0307.
  if (codePoint == kCapitalSigma || codePoint == kCapitalIWithDotAbove) flags |= kContextualLower;
  // This flag follows the platform's character class, not an ICU property.
  if (platform::isWhitespaceOrNewline(codePoint)) flags |= kWhiteSpace;
  // ICU's quick-check data says most code points are their own canonical form.
  if (u_getIntPropertyValue(c, UCHAR_NFD_QUICK_CHECK) == UNORM_YES) flags |= kOwnCanonicalForm;
  facts.flags = flags;
  return facts;
}

}  // namespace corvane
